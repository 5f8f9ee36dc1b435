/*
 * Finds out which application a file belongs to and starts it, or starts the file itself when it
 * is a program. Type and default application are both read from one text answer of
 * VtGioMimeOutput, with the extension table behind it for the type. Desktop ids are resolved to
 * files through FindDesktopFile, parsed into TVtAppInfo, and the Exec template is split into an
 * argument vector for a detached start. VtOpenWithDefault normally leaves the choice to the
 * desktop's launcher and steps in only when the default needs a terminal that is not there. The
 * alias folder and its counter are the only state kept between calls.
 */
#include "vtlaunch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "vtfilestream.h"
#include "vtgio.h"
#include "vtmask.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtsafesave.h"
#include "vtshell.h"
#include "vtterminal.h"
#include "vtstrings.h"
#include "vttrash.h"
#include "vthandles.h"

namespace {
// An unset HOME becomes "", which callers test before they append a folder to it; otherwise the
// result would be a path under the root.
std::string Home() {
  const char* h = std::getenv("HOME");
  return h ? h : "";
}

// Strips blanks and control characters at the end only.
std::string TrimRight(const std::string& s) {
  // The cast matters: where char is signed, the bytes of a UTF-8 letter are negative and would be
  // stripped as if they were control characters.
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(0, e);
}

// The file a desktop id names: a path as it is, else the first default folder
// that holds it.
std::string FindDesktopFile(const std::string& id) {
  if (VtIsFile(id)) return id;
  for (const std::string& dir : VtDefaultAppDirs())
    if (VtIsFile(VtJoinPath(dir, id))) return VtJoinPath(dir, id);
  return "";
}

// A program the kernel itself can run; anything else must not be executed,
// even with the x bit (every file on ntfs-3g, cifs and many vfat mounts has it).
bool LooksLikeProgram(const std::string& path) {
  TVtFileReader in;
  std::string err;
  char head[4] = {};
  if (!in.Open(path, err)) return false;
  const int64_t got = in.Read(head, sizeof head);
  // The literal is split because a hex escape takes every hex digit that follows, and the E of
  // "ELF" is one. The count is tested before the bytes, so a file shorter than the mark does not
  // match.
  if (got >= 4 && std::memcmp(head,
                              "\x7f"
                              "ELF",
                              4) == 0)
    return true;
  return got >= 2 && head[0] == '#' && head[1] == '!';
}
}  // namespace

std::string VtAppIdShort(const std::string& AId) {
  // ".desktop" has 8 characters: "xed.desktop" (11) keeps its first 3. A name that is nothing but
  // ".desktop" stays whole instead of becoming empty.
  return AId.size() > 8 && VtEndsWithText(AId, ".desktop") ? AId.substr(0, AId.size() - 8) : AId;
}

// The order is a priority: searches go from first to last, so an entry in the user's own folder
// wins over a system one with the same id.
std::vector<std::string> VtDefaultAppDirs() {
  std::vector<std::string> dirs;
  const std::string home = Home();
  if (!home.empty()) dirs.push_back(home + "/.local/share/applications");
  dirs.push_back("/usr/share/applications");
  dirs.push_back("/var/lib/snapd/desktop/applications");
  return dirs;
}

std::string VtUserMimeAppsFile() {
  const std::string home = Home();
  return home.empty() ? "" : home + "/.config/mimeapps.list";
}

std::string VtExtMimeFallback(const std::string& AExt) {
  std::string ext = VtLowerCase(AExt);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  // Each extension has a blank on both sides, and the search text gets them too, so "jp" cannot
  // match inside "jpg". A new row must keep the leading and trailing blank.
  static const struct {
    const char* Exts;
    const char* Mime;
  } kTable[] = {
      {" jpg jpeg jpe ", "image/jpeg"},
      {" png ", "image/png"},
      {" gif ", "image/gif"},
      {" bmp ", "image/bmp"},
      {" webp ", "image/webp"},
      {" svg ", "image/svg+xml"},
      {" tif tiff ", "image/tiff"},
      {" txt md log csv ini conf ", "text/plain"},
      {" pdf ", "application/pdf"},
      {" zip ", "application/zip"},
      {" gz tgz ", "application/gzip"},
      {" tar ", "application/x-tar"},
      {" 7z ", "application/x-7z-compressed"},
      {" rar ", "application/vnd.rar"},
      {" mp3 ", "audio/mpeg"},
      {" ogg oga ", "audio/ogg"},
      {" flac ", "audio/flac"},
      {" wav ", "audio/x-wav"},
      {" mp4 m4v ", "video/mp4"},
      {" mkv ", "video/x-matroska"},
      {" avi ", "video/x-msvideo"},
      {" webm ", "video/webm"},
      {" mpg mpeg ", "video/mpeg"},
      {" doc docx ", "application/msword"},
      {" xls xlsx ", "application/vnd.ms-excel"},
      {" ppt pptx ", "application/vnd.ms-powerpoint"},
      {" html htm ", "text/html"},
      {" exe msi ", "application/x-dosexec"},
      {" iso ", "application/x-iso9660-image"},
  };
  // An extension with a blank could match across two words: "jpg jpeg" would be found in the first
  // row.
  if (!ext.empty() && ext.find(' ') == std::string::npos)
    for (const auto& row : kTable)
      if (std::strstr(row.Exts, (" " + ext + " ").c_str())) return row.Mime;
  return "application/octet-stream";
}

bool VtParseDesktopFile(const std::string& AFile, TVtAppInfo& AInfo) {
  // Resets a reused structure, so nothing from an earlier file survives. The id is set before the
  // file is opened and is therefore there even when opening fails.
  AInfo = TVtAppInfo{};
  AInfo.DesktopFile = VtLastPathPart(AFile);
  TVtFileReader in;
  std::string err, raw;
  if (!in.Open(AFile, err)) return false;
  bool inEntry = false;
  while (in.ReadLine(raw)) {
    const std::string line = TrimRight(raw);
    if (line.empty()) continue;
    if (line[0] == '[') {
      // Any other group header switches reading off. Groups such as "[Desktop Action ...]" have
      // Name and Exec lines of their own, which would otherwise replace those of the application.
      inEntry = VtTrim(line) == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq < 1) continue;
    const std::string key = VtTrim(line.substr(0, eq));
    const std::string value = VtTrim(line.substr(eq + 1));
    // Keys are compared whole, so a translated "Name[de]" is passed over and the plain name is
    // used.
    if (key == "Name") {
      if (AInfo.Name.empty()) AInfo.Name = value;
    } else if (key == "Exec") {
      AInfo.Exec = value;
    } else if (key == "MimeType") {
      AInfo.MimeTypes = value;
    } else if (key == "NoDisplay") {
      AInfo.NoDisplay = VtSameText(value, "true");
    } else if (key == "Terminal") {
      AInfo.Terminal = VtSameText(value, "true");
    }
  }
  if (AInfo.Name.empty()) AInfo.Name = VtBaseOf(AInfo.DesktopFile);
  // False still leaves the other fields filled in; only the command is missing.
  return !AInfo.Exec.empty();
}

std::string VtBuildExecLine(const std::string& AExec, const std::string& APath) {
  std::string out;
  for (size_t i = 0; i < AExec.size(); ++i) {
    // A percent sign at the very end has no code after it and is kept as it stands.
    if (AExec[i] != '%' || i + 1 == AExec.size()) {
      out += AExec[i];
      continue;
    }
    const char code = AExec[++i];
    // "%%" gives "%", a display-only code such as "%i" gives nothing, and a letter that is not
    // listed, as in "%x", leaves just "%".
    if (code == '%') out += '%';
    else if (code == 'f' || code == 'F') out += VtQuoteShell(APath);
    else if (code == 'u' || code == 'U') out += VtQuoteShell("file://" + APath);
    else if (std::strchr("cdDikmMnNvV", code) == nullptr) out += '%';
  }
  return out;
}

// The trash writes its paths with the same encoding.
std::string VtFileUri(const std::string& APath) { return "file://" + VtTrashEncodePath(APath); }

std::string VtPathFromFileUri(std::string_view AUri) {
  constexpr std::string_view scheme = "file://";
  if (AUri.size() < scheme.size() || VtLowerCase(AUri.substr(0, scheme.size())) != scheme) return {};
  std::string_view rest = AUri.substr(scheme.size());
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  if (rest.empty() || rest[0] != '/') return {};
  return VtTrashDecodePath(std::string(rest));
}

namespace {
bool SafeForEveryQuoting(std::string_view AText) {
  for (const char c : AText)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-", c)) return false;
  return !AText.empty();
}

// A second name for the file that means the same in every quoting context:
// a link in a private folder whose path holds only letters, digits, "/",
// ".", "-" and "_" (the extension is kept when it is that plain, for
// applications that go by it). Empty when none can be made.
std::string SafeAlias(const std::string& APath) {
  // One folder serves the whole process. The lock covers the folder and the counter, so two
  // threads can neither create two folders nor use the same link name.
  static std::mutex lock;
  static std::string folder;
  static unsigned counter = 0;
  const std::lock_guard<std::mutex> guard(lock);
  // The folder is checked on each call because temporary folders may be cleared while the program
  // runs; then a new one is made.
  if (folder.empty() || !VtIsDir(folder)) {
    const char* t = std::getenv("TMPDIR");
    std::string base = t && *t ? t : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The base becomes part of the alias, so a TMPDIR with a blank or a quote in it would spoil
    // every name below it.
    if (!SafeForEveryQuoting(base)) base = "/tmp";
    std::string dir = base + "/vt-alias-XXXXXX";
    // mkdtemp replaces the six X in place and creates the folder with access for its owner only.
    if (!mkdtemp(dir.data())) return "";
    folder = dir;
  }
  std::string ext = VtFileExtOf(APath);
  if (ext.size() > 16 || !SafeForEveryQuoting(ext)) ext.clear();
  const std::string alias = folder + "/" + std::to_string(++counter) + ext;
  // A relative link target is resolved from the folder of the link, not from the current one, so
  // the path has to be made absolute first.
  const std::string target = APath.empty() || APath[0] == '/' ? APath : VtJoinPath(VtCurrentDir(), APath);
  if (symlink(target.c_str(), alias.c_str()) != 0) return "";
  return alias;
}
}  // namespace

// Walks the template once, collecting characters in cur and closing an argument at each blank
// outside quotes. Single quotes are ordinary characters here: sh -c "cat '%f'" gives three
// arguments, the last being cat '<alias>', and only the shell reads the inner quotes. An empty
// result means nothing may be started.
std::vector<std::string> VtBuildExecArgs(const std::string& AExec, const std::string& APath) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false;     // something (a character or a quote) belongs to cur
  bool inQuotes = false;  // between double quotes
  std::string alias;      // made once, when a field code needs it
  auto finish = [&] {
    // inArg, not the length of cur, decides whether there is an argument: "" in the template is a
    // real, empty one, while several blanks in a row add none.
    if (inArg) args.push_back(cur);
    cur.clear();
    inArg = false;
  };
  for (size_t i = 0; i < AExec.size(); ++i) {
    const char c = AExec[i];
    if (!inQuotes && (c == ' ' || c == '\t')) {
      finish();
      continue;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      inArg = true;
      continue;
    }
    if (c == '\\' && i + 1 < AExec.size()) {
      // Inside quotes only ", `, $ and \ are escaped; outside, any character.
      const char n = AExec[i + 1];
      // Inside quotes a backslash before any other character is kept, and that character is then
      // read normally in the next round.
      if (!inQuotes || std::strchr("\"`$\\", n)) {
        cur += n;
        ++i;
      } else {
        cur += c;
      }
      inArg = true;
      continue;
    }
    if (c == '%' && i + 1 < AExec.size()) {
      const char code = AExec[++i];
      const bool file = code == 'f' || code == 'F', uri = code == 'u' || code == 'U';
      std::string value;
      if (code == '%') value = "%";
      else if (std::strchr("cdDikmMnNvV", code) == nullptr && !file && !uri) value = "%";
      // A field code that is a whole argument of its own is the file, byte
      // for byte. Inside a larger argument it may end up in a shell script
      // ("sh -c \"cat '%f'\"", "sh -c view\\ %f"), whose quoting no form of
      // the name survives in every case: the file is handed over by its
      // plain alias instead.
      const bool whole = !inArg && !inQuotes && (i + 1 == AExec.size() || AExec[i + 1] == ' ' || AExec[i + 1] == '\t');
      // The alias is made at the first field code that needs it and reused for later ones, so a
      // template with only whole-argument codes creates no link. Failure gives up the whole
      // command instead of falling back to the real name.
      if ((file || uri) && !whole && alias.empty() && (alias = SafeAlias(APath)).empty()) return {};
      const std::string& path = whole ? APath : alias;
      if (file) value = path;
      if (uri) value = VtFileUri(path);
      // A removed code such as a lone "%i" leaves inArg unset, so it disappears instead of passing
      // an empty argument to the program.
      if (!value.empty()) inArg = true;
      cur += value;
      continue;
    }
    cur += c;
    inArg = true;
  }
  // The last argument has no blank behind it and is closed here, as is a quote left open.
  finish();
  return args;
}

std::string VtCaptureCommand(const std::string& AProg, const std::vector<std::string>& AArgs) {
  std::vector<std::string> argv = {AProg};
  argv.insert(argv.end(), AArgs.begin(), AArgs.end());
  TVtProcessResult r = VtRunProcess(argv);
  // A program that could not be started gives "", the same as one that printed nothing.
  if (!r.Started) return "";
  std::string out = std::move(r.Output);
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string VtMimeFromGioOutput(const std::string& AGioOutput, const std::string& APath) {
  std::string mime;
  if (!AGioOutput.empty()) {
    const std::string first = VtTrim(AGioOutput.substr(0, AGioOutput.find('\n')));
    const size_t slash = first.find('/');
    // The first line counts as a type only with a slash that has text before it and with no blank.
    // The 0xC2 byte, which begins some UTF-8 characters such as the no-break space, rules a line
    // out too.
    if (slash != std::string::npos && slash >= 1 && first.find(' ') == std::string::npos &&
        first.find('\xc2') == std::string::npos)
      mime = VtLowerCase(first);
  }
  const std::string fallback = VtExtMimeFallback(VtTrim(VtExtOf(VtLastPathPart(APath))));
  // "application/octet-stream" only says that the content is unknown, so a more exact table entry
  // wins: for "a.mkv" the result is "video/x-matroska".
  if (mime.empty() || (mime == "application/octet-stream" && fallback != mime)) return fallback;
  return mime;
}

std::string VtDefaultAppFromGioOutput(const std::string& AGioOutput) {
  // From "text/plain", a line feed and "xdg:xed.desktop" the id "xed.desktop" is cut out; the
  // search does not depend on the line it stands on.
  const size_t p = AGioOutput.find("xdg:");
  if (p == std::string::npos) return "";
  std::string rest = AGioOutput.substr(p + 4);
  rest = rest.substr(0, rest.find(' '));
  rest = rest.substr(0, rest.find('\n'));
  return VtTrim(rest);
}

// Each of these two asks gio again. Code that needs both the type and the application should fetch
// the answer once and pass it to both parsers, as OpenWithoutTerminal does.
std::string VtMimeForFile(const std::string& APath) { return VtMimeFromGioOutput(VtGioMimeOutput(APath), APath); }

std::string VtDefaultAppForFile(const std::string& APath) { return VtDefaultAppFromGioOutput(VtGioMimeOutput(APath)); }

bool VtAppHandlesMime(const std::string& AAppMimeTypes, const std::string& AMime) {
  if (AAppMimeTypes.empty() || AMime.empty()) return false;
  const std::string want = VtLowerCase(AMime);
  for (const std::string& raw : VtSplit(AAppMimeTypes, ';')) {
    const std::string piece = VtLowerCase(VtTrim(raw));
    if (piece.empty()) continue;
    if (piece == want) return true;
    if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "/*") == 0) {
      const size_t media = piece.size() - 1;  // up to and including the "/"
      if (want.size() >= media && want.compare(0, media, piece, 0, media) == 0) return true;
    }
  }
  return false;
}

int32_t VtListAppsForMime(const std::string& AMime, std::vector<std::string>* AOut,
                          const std::vector<std::string>& ADirs) {
  if (!AOut) return 0;
  AOut->clear();
  std::set<std::string> taken;
  for (const std::string& dir : ADirs.empty() ? VtDefaultAppDirs() : ADirs) {
    TVtDirPtr d(opendir(dir.c_str()));
    // A folder that does not exist or cannot be read is skipped; the others still count.
    if (!d) continue;
    // readdir returns names in no sorted order, so within one folder the order of the list, and
    // with it the first match, depends on the file system.
    while (const dirent* e = readdir(d.get())) {
      const std::string name = e->d_name;
      if (name.size() <= 8 || name.compare(name.size() - 8, 8, ".desktop") != 0 || taken.count(name)) continue;
      TVtAppInfo info;
      if (!VtParseDesktopFile(VtJoinPath(dir, name), info) || info.NoDisplay ||
          !VtAppHandlesMime(info.MimeTypes, AMime))
        continue;
      taken.insert(name);
      // VtWindowedAppForMime cuts the id off at the first tab, so the id must stay in front.
      AOut->push_back(name + "\t" + info.Name);
    }
  }
  return int32_t(AOut->size());
}

bool VtSetDefaultApp(const std::string& AMime, const std::string& ADesktopFile, const std::string& ADestFile) {
  if (AMime.empty() || ADesktopFile.empty()) return false;
  std::string dest = ADestFile;
  if (dest.empty()) {
    dest = VtUserMimeAppsFile();
    // The folder is created only for the user's own file; for a given ADestFile it has to exist
    // already.
    if (dest.empty() || !VtMakeDirs(VtParentDir(dest))) return false;
  }
  std::vector<std::string> lines;
  struct stat st;
  if (stat(dest.c_str(), &st) == 0) {
    // An existing file that cannot be read is never replaced by one that
    // holds only the new group.
    TVtFileReader in;
    std::string err, line;
    if (!in.Open(dest, err)) return false;
    while (in.ReadLine(line)) lines.push_back(line);
    // A read error ends the loop just like the end of the file. Saving then would drop the lines
    // that were not read.
    if (!in.Error().empty()) return false;
  }
  // lines.size() stands for "no such group"; the group is then appended, after a blank line when
  // the file has other content.
  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (VtTrim(lines[i]) == "[Default Applications]") {
      header = i;
      break;
    }
  if (header == lines.size()) {
    if (!lines.empty()) lines.emplace_back();
    header = lines.size();
    lines.emplace_back("[Default Applications]");
  }
  const std::string entry = AMime + "=" + ADesktopFile + ";";
  const std::string want = VtLowerCase(AMime);
  bool replaced = false;
  for (size_t i = header + 1; i < lines.size(); ++i) {
    const std::string t = VtTrim(lines[i]);
    // The search ends at the next group, since others such as "[Added Associations]" can hold the
    // same type as a key and must stay untouched.
    if (!t.empty() && t[0] == '[') break;
    const size_t eq = lines[i].find('=');
    if (eq == std::string::npos || eq < 1) continue;
    if (VtLowerCase(VtTrim(lines[i].substr(0, eq))) == want) {
      // The whole line is replaced, so a list of several applications for the type shrinks to the
      // new one.
      lines[i] = entry;
      replaced = true;
      break;
    }
  }
  // A new entry goes directly below the header, which keeps it inside the group whatever follows.
  if (!replaced) lines.insert(lines.begin() + std::ptrdiff_t(header) + 1, entry);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  TVtSafeSaveOptions options;
  options.NewMode = 0644;
  TVtSafeSaveError error;
  return VtSaveFileSafely(dest, text, options, error);
}

std::string VtWindowedAppForMime(const std::string& AMime, const std::string& AExcept) {
  std::vector<std::string> lines;
  VtListAppsForMime(AMime, &lines);
  for (const std::string& line : lines) {
    const std::string id = line.substr(0, line.find('\t'));
    TVtAppInfo info;
    const std::string file = FindDesktopFile(id);
    // Returns the full path, not the id. VtOpenWithApp takes either, because FindDesktopFile
    // returns an existing path unchanged.
    if (id != AExcept && !file.empty() && VtParseDesktopFile(file, info) && !info.Terminal) return file;
  }
  return "";
}

namespace {

// Where no terminal is installed: when the file's default application needs
// one, the file goes to the first application for its type that does not
// (AHandled true, with the outcome); otherwise AHandled stays false and the
// default application is left to the desktop.
bool OpenWithoutTerminal(const std::string& APath, std::string& AErr, bool& AHandled) {
  const std::string answer = VtGioMimeOutput(APath);
  const std::string id = VtDefaultAppFromGioOutput(answer);
  const std::string file = id.empty() ? "" : FindDesktopFile(id);
  TVtAppInfo app;
  // AHandled is not touched on this way out, so the caller has to set it to false beforehand.
  if (file.empty() || !VtParseDesktopFile(file, app) || !app.Terminal) return false;
  AHandled = true;
  const std::string mime = VtMimeFromGioOutput(answer, APath);
  if (const std::string other = VtWindowedAppForMime(mime, id); !other.empty())
    return VtOpenWithApp(other, APath, AErr);
  AErr = VtFormat("Die Standardanwendung fuer %s (%s) laeuft nur in einem Terminal, und es ist keines installiert.",
                  mime.c_str(), app.Name.c_str());
  return false;
}

}  // namespace

bool VtOpenWithDefault(const std::string& APath, std::string& AErr) {
  AErr.clear();
  if (!VtIsFile(APath) && !VtIsDir(APath)) {
    AErr = "Datei nicht gefunden: " + APath;
    return false;
  }
  // Both wait for the hand-over, so a file no application takes is reported
  // with the launcher's reason instead of as opened.
  if (!VtGioProgram().empty()) {
    // Folders skip this check and go straight to gio.
    if (VtIsFile(APath) && VtDetectTerminal("").Cmd.empty()) {
      bool handled = false;
      const bool ok = OpenWithoutTerminal(APath, AErr, handled);
      // The result alone is not enough: false can mean a failed start or a default application
      // that needs no terminal. Only handled tells whether to go on to gio.
      if (handled) return ok;
    }
    return VtGioOpen(APath, AErr);
  }
  // xdg-open is used only where gio is not installed, not as a second try after gio has failed.
  if (!VtFindExecutable("xdg-open").empty()) return VtXdgOpen(APath, AErr);
  AErr = "Kein gio/xdg-open gefunden \xe2\x80\x94 bitte gvfs bzw. xdg-utils installieren.";
  return false;
}

bool VtOpenWithApp(const std::string& ADesktopFile, const std::string& APath, std::string& AErr) {
  AErr.clear();
  const std::string file = FindDesktopFile(ADesktopFile);
  if (file.empty()) {
    AErr = "App nicht gefunden: " + ADesktopFile;
    return false;
  }
  TVtAppInfo info;
  if (!VtParseDesktopFile(file, info)) {
    AErr = "Kein Exec-Feld in " + VtLastPathPart(file);
    return false;
  }
  std::vector<std::string> argv = VtBuildExecArgs(info.Exec, APath);
  if (argv.empty()) {
    // An Exec line of nothing but blanks and a link that could not be made both end in an empty
    // list; the text of Exec tells which message fits.
    AErr = VtTrim(info.Exec).empty() ? "Kein Exec-Feld in " + VtLastPathPart(file)
                                     : "Datei nicht sicher uebergebbar: " + APath;
    return false;
  }
  return VtRunDetachedArgs(argv, "", &AErr);
}

bool VtRunExecutable(const std::string& APath, std::string& AErr, const std::string& AWorkDir) {
  // Clearing comes first because callers read an empty AErr together with false as "not a
  // program"; an old message would look like a failed start.
  AErr.clear();
  struct stat st;
  if (stat(APath.c_str(), &st) != 0) {
    AErr = "Nicht gefunden: " + APath;
    return false;
  }
  // The execute right alone is not enough, as some mounts grant it to every file, so the first
  // bytes are read as well. stat follows links, so a link to a program is accepted.
  if (!S_ISREG(st.st_mode) || access(APath.c_str(), X_OK) != 0 || !LooksLikeProgram(APath)) return false;
  return VtRunDetachedArgs({APath}, AWorkDir, &AErr);
}
