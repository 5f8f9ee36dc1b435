/*
 * Follows the way from a file to a running application: finding its MIME type, finding the
 * applications for that type, turning an Exec line into an argument vector, and starting the
 * program. Most tests build a private tree and pass its paths in; those that go through the user's
 * own settings first move HOME there. The applications are small scripts that record their
 * arguments in a file. As these starts do not wait, the tests poll for that file before they read
 * it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "vtgio.h"
#include "vtlaunch.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtshell.h"
#include "vttestenv.h"
#include "vttesttree.h"

namespace {
// Points HOME (and the XDG folders the desktop tools read) at a private tree
// for one test and restores everything afterwards.
class TPrivateHome {
 public:
  explicit TPrivateHome(const std::string& home) {
    // With XDG_CONFIG_HOME and XDG_DATA_HOME unset, the XDG defaults apply: .config and
    // .local/share below HOME, thus inside the private tree. An unset XDG_DATA_DIRS means the
    // system folders, so the machine's own applications can still be found.
    for (const char* n : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "DISPLAY"}) {
      const char* v = std::getenv(n);
      // nullopt keeps a variable that was not set apart from one set to an empty string. The value
      // is copied because the pointer from getenv need not outlive the unsetenv below.
      FSaved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(n);
    }
    setenv("HOME", home.c_str(), 1);
  }
  ~TPrivateHome() {
    // This also undoes what a test sets for these names later, such as DISPLAY. PATH and TERMINAL
    // are not among them, so tests that change those restore them themselves.
    for (const auto& [n, v] : FSaved) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// A "#!/bin/sh" application that writes its arguments, one per line, to `out`.
std::string RecorderScript(const std::string& out) {
  // The lines go to a .part file that is renamed at the end, so `out` appears only when it is
  // complete and can be read as soon as it exists. The script needs mv on its PATH, which matters
  // to the tests that replace PATH.
  return "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + VtShellQuote(out) + ".part && mv " +
         VtShellQuote(out) + ".part " + VtShellQuote(out) + "\n";
}

// Looks every 20 ms, so the default of 5000 ms gives 250 looks, the first one without a delay.
bool WaitForFile(const std::string& path, int ms = 5000) {
  for (int i = 0; i < ms / 20; ++i) {
    if (VtTestExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The body belongs to the [Desktop Entry] group until it opens a group of its own.
std::string Desktop(const std::string& body) { return "[Desktop Entry]\nType=Application\n" + body; }
}  // namespace

TEST(Launch, QuoteShell) {
  // Nothing can be escaped inside single quotes, so the quoting ends, an escaped quote follows and
  // the quoting starts again. An empty string needs its pair of quotes, or the argument would
  // vanish.
  EXPECT_EQ(VtQuoteShell("it's"), "'it'\\''s'");
  EXPECT_EQ(VtQuoteShell(""), "''");
}

struct ExtCase {
  const char* Ext;
  const char* Mime;
};
class ExtFallback : public ::testing::TestWithParam<ExtCase> {};
TEST_P(ExtFallback, MapsTheExtension) { EXPECT_EQ(VtExtMimeFallback(GetParam().Ext), GetParam().Mime); }
INSTANTIATE_TEST_SUITE_P(
    Table, ExtFallback,
    ::testing::Values(ExtCase{".JPG", "image/jpeg"}, ExtCase{"jpe", "image/jpeg"}, ExtCase{"svg", "image/svg+xml"},
                      ExtCase{"conf", "text/plain"}, ExtCase{"tgz", "application/gzip"},
                      ExtCase{"rar", "application/vnd.rar"}, ExtCase{"docx", "application/msword"},
                      ExtCase{"HTM", "text/html"}, ExtCase{"msi", "application/x-dosexec"},
                      ExtCase{"iso", "application/x-iso9660-image"}, ExtCase{"", "application/octet-stream"},
                      ExtCase{"jp", "application/octet-stream"}, ExtCase{"..jpg", "application/octet-stream"},
                      ExtCase{"jpg png", "application/octet-stream"}));

// Other programs hand files over as URIs: every byte of a name survives the
// way there and back; other schemes and hosts name no local file.
TEST(Launch, FileUrisRoundTrip) {
  // Besides a blank and the characters with a meaning in URIs, the names hold a control byte and
  // \xff, which is never valid UTF-8, so the conversion has to work on bytes and not on
  // characters.
  for (const std::string& path : {std::string("/tmp/a b/ä%#?.txt"), std::string("/x/\xff\x01name"), std::string("/")}) {
    EXPECT_EQ(VtPathFromFileUri(VtFileUri(path)), path) << VtFileUri(path);
  }
  // An empty host and localhost both mean this machine, and the scheme is compared without regard
  // to case.
  EXPECT_EQ(VtPathFromFileUri("file://localhost/etc/hosts"), "/etc/hosts");
  EXPECT_EQ(VtPathFromFileUri("FILE:///tmp/x%20y"), "/tmp/x y");
  for (const char* other : {"http://host/x", "file://server/share/x", "file:relative", "", "/plain/path"})
    EXPECT_EQ(VtPathFromFileUri(other), "") << other;
}

TEST(Launch, ParseDesktopFile) {
  TVtTestTree t;
  // Name[de] does not count as Name, so the name is taken from the file name without its .desktop
  // ending.
  VtTestWriteFile(t.Path("loc.desktop"), Desktop("Name[de]=Bilder\nExec=viewer %f\n"));
  // Repeated keys follow two rules: the first Name is kept, but the last Exec wins, with its
  // trailing blanks cut. TRUE counts as true, and the line without a key and the commented Exec
  // change nothing.
  VtTestWriteFile(t.Path("two.desktop"),
                  "# comment\n[Desktop Entry]\nName=Erster\nName=Zweiter\nExec=one\nExec=two %U   \n"
                  "MimeType=text/plain;\nNoDisplay=TRUE\n=junk\n#Exec=three\n");
  // The only Exec line belongs to an action's group, so the entry itself has none and parsing
  // reports failure.
  VtTestWriteFile(t.Path("action.desktop"), Desktop("Name=A\n[Desktop Action new]\nExec=act %f\n"));
  TVtAppInfo info;
  ASSERT_TRUE(VtParseDesktopFile(t.Path("loc.desktop"), info));
  EXPECT_EQ(info.Name, "loc");
  EXPECT_EQ(info.DesktopFile, "loc.desktop");
  ASSERT_TRUE(VtParseDesktopFile(t.Path("two.desktop"), info));
  EXPECT_EQ(info.Name, "Erster");
  EXPECT_EQ(info.Exec, "two %U");
  EXPECT_EQ(info.MimeTypes, "text/plain;");
  EXPECT_TRUE(info.NoDisplay);
  EXPECT_FALSE(VtParseDesktopFile(t.Path("action.desktop"), info));
  // info is used for several files in a row, so this also shows that "two %U" from the file before
  // was cleared.
  EXPECT_EQ(info.Exec, "");
  EXPECT_FALSE(VtParseDesktopFile(t.Path("missing.desktop"), info));
  // The file name is filled in even when the file cannot be read, so a caller can still name it in
  // a message.
  EXPECT_EQ(info.DesktopFile, "missing.desktop");
}

// One template with two expected results: Line is the text VtBuildExecLine gives, with the path
// quoted for a shell, and Args is the vector VtBuildExecArgs gives. The two may differ on purpose,
// as Args can hold an alias where Line holds the path.
struct ExecCase {
  const char* Name;
  const char* Exec;
  const char* Path;
  const char* Line;
  std::vector<std::string> Args;
};
class ExecExpand : public ::testing::TestWithParam<ExecCase> {};
// The private alias of a file, written "<alias>" (its folder and number vary).
std::vector<std::string> WithoutAlias(std::vector<std::string> args) {
  // Matches the alias folder with its six varying characters and the number that serves as file
  // name. An ending after the number is left over, hence the expected "<alias>.txt".
  static const std::regex alias("/(?:[A-Za-z0-9._-]+/)*vt-alias-[A-Za-z0-9]{6}/[0-9]+");
  for (auto& a : args) a = std::regex_replace(a, alias, "<alias>");
  return args;
}

// In these rows a field code that is a word of its own passes the real path, as in "app %F".
// Inside a longer word, such as --uri=%u or a quoted script, it passes an alias whose name has no
// character that a shell or URI would interpret.
TEST_P(ExecExpand, ExpandsFieldCodes) {
  EXPECT_EQ(VtBuildExecLine(GetParam().Exec, GetParam().Path), GetParam().Line);
  EXPECT_EQ(WithoutAlias(VtBuildExecArgs(GetParam().Exec, GetParam().Path)), GetParam().Args);
}
// %% becomes a single percent sign, and a lone one at the end stays. %i, %c, %k and %x expand to
// nothing here and leave no argument, while a literal "" in the template does stay as an empty
// argument. A # starts no comment.
INSTANTIATE_TEST_SUITE_P(
    Templates, ExecExpand,
    ::testing::Values(ExecCase{"FileAndIcon", "app %F %i", "/t/a b", "app '/t/a b' ", {"app", "/t/a b"}},
                      ExecCase{"Uri",
                               "app --uri=%u",
                               "/t/a b#1%.txt",
                               "app --uri='file:///t/a b#1%.txt'",
                               {"app", "--uri=file://<alias>.txt"}},
                      ExecCase{"Codes", "app %% %c %k %x 100%", "/p", "app %   % 100%", {"app", "%", "%", "100%"}},
                      ExecCase{"QuotedScript",
                               "sh -c \"tool %f\"",
                               "/t/$(x)'q",
                               "sh -c \"tool '/t/$(x)'\\''q'\"",
                               {"sh", "-c", "tool <alias>"}},
                      ExecCase{"EscapesAndEmpty",
                               "prog \"a \\\"b\\\" \\$c\" \"\" x\\ y",
                               "/p",
                               "prog \"a \\\"b\\\" \\$c\" \"\" x\\ y",
                               {"prog", "a \"b\" $c", "", "x y"}},
                      ExecCase{"CommentTextStaysAnArgument",
                               "app %f # not a comment",
                               "/p",
                               "app '/p' # not a comment",
                               {"app", "/p", "#", "not", "a", "comment"}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Exec lines that put the file into a shell script in every quoting form run
// for real with hostile names: no command hidden in a name runs, and the
// script still reads the file.
TEST(Launch, FieldCodesInsideShellScriptsNeverRunNames) {
  TVtTestTree t({"out/"});
  // %OUT% is replaced in the loop, before the field codes are expanded. The last template writes
  // %%s because the expansion turns it into the %s that printf needs.
  const std::vector<std::string> execs = {"sh -c \"cat '%f' > %OUT%\"", "sh -c \"cat \\\"%f\\\" > %OUT%\"",
                                          "sh -c cat\\ %f\\ >\\ %OUT%", "sh -c \"cat %f > %OUT%\"",
                                          "sh -c \"cat $(printf %%s %f) > %OUT%\""};
  // Command substitution in both spellings, quotes of both kinds followed by a semicolon, and a
  // backslash in front of a quote, which upsets escaping that handles only the quote.
  const std::vector<std::string> names = {"$(touch PWNED)", "`touch PWNED`", "a'b\"c; touch PWNED",
                                          "x\\\"$(touch PWNED)"};
  int run = 0;
  for (const std::string& name : names) {
    const std::string file = t.Path(name);
    VtTestWriteFile(file, "content of " + name);
    // Taken by copy, since the replacement below uses up the placeholder that the next name needs
    // again.
    for (std::string exec : execs) {
      // Four names times five templates give 20 runs, each with an output file of its own, so no
      // run can pass on the result of another.
      const std::string out = t.Path("out/" + std::to_string(++run));
      exec.replace(exec.find("%OUT%"), 5, out);
      const std::vector<std::string> argv = VtBuildExecArgs(exec, file);
      ASSERT_FALSE(argv.empty()) << exec;
      // The names call touch with a relative path, so PWNED would appear in the working folder.
      // That folder and the tree's root are both checked after the loop.
      TVtTestCwd cwd(t.Path("out"));
      TVtProcessResult r = VtRunProcess(argv);
      EXPECT_TRUE(r.Started) << exec;
      EXPECT_EQ(VtTestReadFile(out), "content of " + name) << exec << " with " << name;
    }
  }
  EXPECT_FALSE(VtTestExists(t.Path("out/PWNED")));
  EXPECT_FALSE(VtTestExists(t.Path("PWNED")));
  // The seed that showed it: an escaped blank outside quotes.
  TVtAppInfo info;
  ASSERT_TRUE(VtParseDesktopFile(std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/desktop/viewer.desktop", info));
  const std::vector<std::string> argv = VtBuildExecArgs(info.Exec, "/x/$(touch PWNED)");
  // Has to stop the test, because index 2 is read next.
  ASSERT_EQ(argv.size(), 3u);
  EXPECT_EQ(WithoutAlias(argv)[2], "view <alias>");
}

TEST(Launch, MimeFromGioAndFallback) {
  // A usable type from gio beats the extension, .bin here, and is put in lower case.
  EXPECT_EQ(VtMimeFromGioOutput("Text/Plain\nxdg:ed.desktop\n", "/x/a.bin"), "text/plain");
  EXPECT_EQ(VtMimeFromGioOutput("", "/x/a.JPG"), "image/jpeg");
  // application/octet-stream counts as no answer, so the extension decides: .png gives image/png.
  // It remains the result only where the extension offers nothing better.
  EXPECT_EQ(VtMimeFromGioOutput("application/octet-stream\n", "/x/a.png"), "image/png");
  EXPECT_EQ(VtMimeFromGioOutput("application/octet-stream\n", "/x/noext"), "application/octet-stream");
  // The output has to have the form of a type. A sentence, a slash with nothing before it or a
  // non-ASCII blank inside the word sends the decision to the extension.
  EXPECT_EQ(VtMimeFromGioOutput("No default applications\n", "/x/noext"), "application/octet-stream");
  EXPECT_EQ(VtMimeFromGioOutput("/leading\n", "/x/a.txt"), "text/plain");
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the "a" of "ain" would become part of \xa0.
  EXPECT_EQ(VtMimeFromGioOutput("text/pl\xc2\xa0"
                                "ain\n",
                                "/x/a.pdf"),
            "application/pdf");
  // The desktop name ends at the first blank, so "more" is not part of it.
  EXPECT_EQ(VtDefaultAppFromGioOutput("text/plain\nxdg:org.ed.desktop more\n"), "org.ed.desktop");
  EXPECT_EQ(VtDefaultAppFromGioOutput("text/plain\n"), "");
}

TEST(Launch, AppHandlesMime) {
  // Entries are separated by semicolons, trimmed and compared without regard to case; a trailing
  // separator adds no entry.
  EXPECT_TRUE(VtAppHandlesMime(" text/plain ; Image/* ;", "IMAGE/PNG"));
  EXPECT_TRUE(VtAppHandlesMime("image/*", "image/png"));
  EXPECT_FALSE(VtAppHandlesMime("image/*", "imagex/png"));
  EXPECT_FALSE(VtAppHandlesMime("image/png;;", "image/pn"));
  EXPECT_FALSE(VtAppHandlesMime("", "text/plain"));
  EXPECT_FALSE(VtAppHandlesMime("text/plain", ""));
}

TEST(Launch, ListAppsUserCopyShadowsSystemCopy) {
  TVtTestTree t({"user/", "sys/", "empty/"});
  const std::string type = "application/x-vt-test";
  // For a.desktop both copies handle the type and the folder listed first wins, so it is reported
  // once, as User A.
  VtTestWriteFile(t.Path("user/a.desktop"), Desktop("Name=User A\nExec=a %f\nMimeType=" + type + ";\n"));
  VtTestWriteFile(t.Path("sys/a.desktop"), Desktop("Name=System A\nExec=a %f\nMimeType=" + type + ";\n"));
  VtTestWriteFile(t.Path("user/b.desktop"), Desktop("Name=User B\nExec=b\nMimeType=text/plain;\n"));
  VtTestWriteFile(t.Path("sys/b.desktop"), Desktop("Name=System B\nExec=b\nMimeType=application/*;\n"));
  // The next three are left out for one reason each: NoDisplay is set, Exec is missing, or the
  // file name does not end in .desktop.
  VtTestWriteFile(t.Path("sys/hidden.desktop"), Desktop("Exec=h\nNoDisplay=true\nMimeType=" + type + "\n"));
  VtTestWriteFile(t.Path("sys/noexec.desktop"), Desktop("Name=N\nMimeType=" + type + "\n"));
  VtTestWriteFile(t.Path("sys/other.txt"), Desktop("Exec=o\nMimeType=" + type + "\n"));
  // The old entry has to be gone afterwards, which shows that the list is replaced and not
  // extended.
  std::vector<std::string> out{"stale"};
  EXPECT_EQ(VtListAppsForMime(type, &out, {t.Path("user"), t.Path("missing"), t.Path("sys")}), 2);
  // Sorted first, so the test does not depend on the order in which applications are found.
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"a.desktop\tUser A", "b.desktop\tSystem B"}));
  // Without a list to fill the count is 0, even though sys holds matching applications.
  EXPECT_EQ(VtListAppsForMime(type, nullptr, {t.Path("sys")}), 0);
  // The default folders start in HOME: a private HOME shows only its own type.
  TPrivateHome home(t.Root());
  VtTestShell("mkdir -p " + VtTestQuote(t.Path(".local/share/applications")) + " && cp " +
              VtTestQuote(t.Path("user/a.desktop")) + " " + VtTestQuote(t.Path(".local/share/applications/")));
  EXPECT_EQ(VtListAppsForMime(type, &out), 1);
  EXPECT_EQ(out, std::vector<std::string>{"a.desktop\tUser A"});
}

TEST(Launch, SetDefaultAppKeepsTheRest) {
  TVtTestTree t;
  const std::string f = t.Path("m.list");
  // Holds what a rewrite could damage: a comment, a blank line, the same keys in other groups, and
  // a key with capitals and blanks around the equals sign.
  VtTestWriteFile(f,
                  "# mine\n[Added Associations]\ntext/plain=x.desktop;\n\n[Default Applications]\n"
                  "image/png=old.desktop;other.desktop;\nText/Plain = prev.desktop;\n[Other]\nimage/png=z;\n");
  // text/plain already has a line in the default group, found despite its capitals, and that line
  // is replaced where it stands. image/gif has none, so its line goes directly below the group's
  // heading. Equal keys in other groups stay as they are.
  ASSERT_TRUE(VtSetDefaultApp("text/plain", "ed.desktop", f));
  ASSERT_TRUE(VtSetDefaultApp("image/gif", "gif.desktop", f));
  EXPECT_EQ(VtTestReadFile(f),
            "# mine\n[Added Associations]\ntext/plain=x.desktop;\n\n[Default Applications]\n"
            "image/gif=gif.desktop;\nimage/png=old.desktop;other.desktop;\ntext/plain=ed.desktop;\n[Other]\n"
            "image/png=z;\n");
  const std::string g = t.Path("nogroup.list");
  VtTestWriteFile(g, "[Added Associations]\n");
  // The group is missing, so it is added at the end after a blank line, with what was there before
  // kept.
  ASSERT_TRUE(VtSetDefaultApp("text/plain", "ed.desktop", g));
  EXPECT_EQ(VtTestReadFile(g), "[Added Associations]\n\n[Default Applications]\ntext/plain=ed.desktop;\n");
  EXPECT_FALSE(VtSetDefaultApp("", "ed.desktop", g));
  EXPECT_FALSE(VtSetDefaultApp("text/plain", "", g));
  // An unreadable file is left alone (root reads everything: a folder stands in).
  EXPECT_FALSE(VtSetDefaultApp("text/plain", "ed.desktop", t.Root()));
}

TEST(Launch, SetDefaultAppInTheUsersFileReadByXdgMimeAndGio) {
  TVtTestTree t({"real/", "dot/"});
  // Declared after the tree, so it is destroyed first and the environment points back to the real
  // HOME before the tree goes.
  TPrivateHome home(t.Root());
  // Without a third argument the target is .config/mimeapps.list below HOME. The tree has no
  // .config folder, so the call has to create it as well.
  ASSERT_TRUE(VtSetDefaultApp("text/x-vt-test", "vt-editor.desktop"));
  EXPECT_EQ(VtTestReadFile(t.Path(".config/mimeapps.list")),
            "[Default Applications]\ntext/x-vt-test=vt-editor.desktop;\n");
  // A symlinked dotfile stays a link, with the mode of its target.
  VtTestWriteFile(t.Path("real/mimeapps.list"), "[Default Applications]\n");
  // With the usual umask of 022 a newly created file would get 0644, so 0640 shows whether the
  // mode was carried over.
  chmod(t.Path("real/mimeapps.list").c_str(), 0640);
  unlink(t.Path(".config/mimeapps.list").c_str());
  ASSERT_EQ(symlink(t.Path("real/mimeapps.list").c_str(), t.Path(".config/mimeapps.list").c_str()), 0);
  ASSERT_TRUE(VtSetDefaultApp("text/plain", "vt-editor.desktop"));
  struct stat st;
  // lstat looks at the link itself and stat at its target, so the pair shows that the link was not
  // replaced by a plain file.
  ASSERT_EQ(lstat(t.Path(".config/mimeapps.list").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(t.Path("real/mimeapps.list").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Two independent readers of what was written.
  t.Add(".local/share/applications/vt-editor.desktop=" + Desktop("Name=VT\nExec=true %f\nMimeType=text/plain;\n"));
  std::string out;
  if (VtTestHaveProgram("xdg-mime")) {
    VtTestShell("xdg-mime query default text/plain", &out);
    EXPECT_EQ(out, "vt-editor.desktop\n");
  }
  if (VtTestHaveProgram("gio")) {
    VtTestWriteFile(t.Path("a.txt"), "hello\n");
    EXPECT_EQ(VtDefaultAppForFile(t.Path("a.txt")), "vt-editor.desktop");
    EXPECT_EQ(VtMimeForFile(t.Path("a.txt")), "text/plain");
  }
}

TEST(Launch, CaptureCommandUsesNoShell) {
  // $(b) comes back as text and the two arguments are joined by echo alone, so no shell has seen
  // them.
  EXPECT_EQ(VtCaptureCommand("/bin/echo", {"a $(b)", "c"}), "a $(b) c\n");
  // Standard error is collected along with standard output, and the exit status 3 does not discard
  // the text. A missing final newline is added, so "xy" becomes "xy\n", while the one echo writes
  // is not doubled.
  EXPECT_EQ(VtCaptureCommand("/bin/sh", {"-c", "printf x; printf y >&2; exit 3"}), "xy\n");
  EXPECT_EQ(VtCaptureCommand("/nonexistent/prog", {}), "");
}

TEST(Launch, OpenWithAppRunsTheRecorder) {
  TVtTestTree t({"apps/"});
  const std::string rec = t.Path("apps/rec.sh"), out = t.Path("args.txt");
  VtTestWriteFile(rec, RecorderScript(out));
  chmod(rec.c_str(), 0755);
  // Covers the field codes as words of their own, where the real path or its URI is expected, and
  // %f inside a quoted word, where the alias is. %i adds nothing, as the entry names no icon.
  VtTestWriteFile(t.Path("apps/rec.desktop"), Desktop("Name=Rec\nExec=" + rec + " --file %f --uri %u %i \"sh %f\"\n"));
  const std::string file = t.Path("a b$(touch x)#1.txt");
  VtTestWriteFile(file, "data");
  std::string err;
  ASSERT_TRUE(VtOpenWithApp(t.Path("apps/rec.desktop"), file, err)) << err;
  ASSERT_TRUE(WaitForFile(out));
  // WithoutAlias takes a vector, so the whole recorded text is wrapped as its single element.
  EXPECT_EQ(WithoutAlias({VtTestReadFile(out)})[0],
            "--file\n" + file + "\n--uri\n" + VtFileUri(file) + "\nsh <alias>.txt\n");
  EXPECT_FALSE(VtTestExists(t.Path("x")));
  EXPECT_FALSE(VtOpenWithApp("no-such-app.desktop", file, err));
  EXPECT_EQ(err, "App nicht gefunden: no-such-app.desktop");
  // The entry exists but has nothing to run, which gives a different message from an entry that
  // cannot be found.
  VtTestWriteFile(t.Path("apps/noexec.desktop"), Desktop("Name=N\n"));
  EXPECT_FALSE(VtOpenWithApp(t.Path("apps/noexec.desktop"), file, err));
  EXPECT_EQ(err, "Kein Exec-Feld in noexec.desktop");
}

TEST(Launch, OpenWithDefaultThroughGioAndXdgOpen) {
  TVtTestTree t({"bin/", ".local/share/applications/"});
  TPrivateHome home(t.Root());
  std::string err;
  EXPECT_FALSE(VtOpenWithDefault(t.Path("missing"), err));
  EXPECT_EQ(err, "Datei nicht gefunden: " + t.Path("missing"));
  const std::string rec = t.Path("bin/rec.sh"), out = t.Path("args.txt");
  VtTestWriteFile(rec, RecorderScript(out));
  chmod(rec.c_str(), 0755);
  VtTestWriteFile(t.Path(".local/share/applications/vt-rec.desktop"),
                  Desktop("Name=Rec\nExec=" + rec + " %f\nMimeType=text/x-vt-rec;\n"));
  // The recorder lists only text/x-vt-rec as its type, so it can receive a text/plain file only
  // through the default entered here.
  ASSERT_TRUE(VtSetDefaultApp("text/plain", "vt-rec.desktop"));
  const std::string file = t.Path("a b$(x).txt");
  VtTestWriteFile(file, "plain text\n");
  const char* oldPath = std::getenv("PATH");
  // Copied, because the string getenv points to may be gone after the setenv calls below.
  const std::string savedPath = oldPath ? oldPath : "";
  if (VtTestHaveProgram("gio")) {
    ASSERT_TRUE(VtOpenWithDefault(file, err)) << err;
    ASSERT_TRUE(WaitForFile(out, 10000));
    EXPECT_EQ(VtTestReadFile(out), file + "\n");
    // Otherwise the wait after the xdg-open run would find the file this run left.
    unlink(out.c_str());
  }
  // xdg-open alone (gio hidden): a private PATH with links to what it needs.
  if (VtTestHaveProgram("xdg-open")) {
    // xdg-open is a shell script and needs the shell and common tools on its PATH; mv also serves
    // the recorder. Tools the machine lacks are passed over, and gio is left out on purpose so
    // that the other way is taken.
    for (const char* p : {"xdg-open", "xdg-mime", "sh",       "grep",  "sed", "cut",   "head",   "tr", "awk", "cat",
                          "basename", "dirname",  "readlink", "mkdir", "env", "which", "printf", "rm", "mv",  "egrep"})
      if (std::string where = VtFindExecutable(p); !where.empty())
        symlink(where.c_str(), t.Path(std::string("bin/") + p).c_str());
    setenv("PATH", t.Path("bin").c_str(), 1);
    setenv("DISPLAY", ":999", 1);
    // The result is kept and PATH restored before it is asserted, since a failing ASSERT leaves
    // the function at once and would hand the private PATH on to later tests.
    const bool ok = VtOpenWithDefault(file, err);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(ok) << err;
    EXPECT_TRUE(WaitForFile(out, 10000));
  }
  // A folder that does not exist holds neither gio nor xdg-open, so the call ends with the advice
  // to install them.
  setenv("PATH", t.Path("nothing").c_str(), 1);
  EXPECT_FALSE(VtOpenWithDefault(file, err));
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(err, "Kein gio/xdg-open gefunden \xe2\x80\x94 bitte gvfs bzw. xdg-utils installieren.");
}

// A default application that runs in a terminal (a console editor for
// text), on a desktop without any terminal: gio alone fails with its own
// English words; the file goes to another application for the type instead,
// and with none the reason is German.
TEST(Launch, OpenWithDefaultSkipsATerminalApplicationWithoutATerminal) {
  if (!VtTestHaveProgram("gio")) GTEST_SKIP() << "gio not installed";
  TVtTestTree t({"bin/", ".local/share/applications/"});
  TPrivateHome home(t.Root());
  const std::string console = t.Path("bin/console.sh"), gui = t.Path("bin/gui.sh");
  const std::string consoleOut = t.Path("console.txt"), guiOut = t.Path("gui.txt");
  VtTestWriteFile(console, RecorderScript(consoleOut));
  VtTestWriteFile(gui, RecorderScript(guiOut));
  chmod(console.c_str(), 0755);
  chmod(gui.c_str(), 0755);
  const std::string apps = t.Path(".local/share/applications/");
  VtTestWriteFile(apps + "vt-console.desktop",
                  Desktop("Name=Konsoleneditor\nExec=" + console + " %f\nTerminal=true\nMimeType=text/plain;\n"));
  ASSERT_TRUE(VtSetDefaultApp("text/plain", "vt-console.desktop"));
  // Shows that the parser reports Terminal=true, the property that sets this application apart
  // from the window editor added later.
  TVtAppInfo info;
  ASSERT_TRUE(VtParseDesktopFile(apps + "vt-console.desktop", info));
  EXPECT_TRUE(info.Terminal);
  const std::string file = t.Path("notiz.txt");
  VtTestWriteFile(file, "plain text\n");
  // Only gio and the applications on the search path: no terminal at all.
  symlink(VtGioProgram().c_str(), t.Path("bin/gio").c_str());
  symlink(VtFindExecutable("mv").c_str(), t.Path("bin/mv").c_str());  // for the recorder
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  const char* oldTerminal = std::getenv("TERMINAL");
  const std::string savedTerminal = oldTerminal ? oldTerminal : "";
  // A terminal named in this variable would spoil the setting of a desktop that has none.
  unsetenv("TERMINAL");
  setenv("PATH", t.Path("bin").c_str(), 1);
  setenv("DISPLAY", ":999", 1);
  std::string err;
  // From here to the point where PATH is restored, results are only collected. The checks follow
  // afterwards, so a failing ASSERT cannot leave the private PATH in place.
  const bool gioAlone = VtGioOpen(file, err);
  const std::string gioSaid = err;
  // Another application for text that needs no terminal is there only on
  // some machines; the case without one is checked where there is none.
  const bool otherInstalled = !VtWindowedAppForMime("text/plain", "vt-console.desktop").empty();
  const bool withoutOther = VtOpenWithDefault(file, err);
  const std::string withoutOtherSaid = err;
  // Written only after the call before it, so that the same request is tried once without and once
  // with a window application of the test's own.
  VtTestWriteFile(apps + "vt-gui.desktop", Desktop("Name=Fenstereditor\nExec=" + gui + " %f\nMimeType=text/plain;\n"));
  const bool withOther = VtOpenWithDefault(file, err);
  setenv("PATH", savedPath.c_str(), 1);
  if (oldTerminal) setenv("TERMINAL", savedTerminal.c_str(), 1);
  EXPECT_FALSE(gioAlone);
  EXPECT_EQ(gioSaid, "Die Standardanwendung laeuft nur in einem Terminal, und es ist keines installiert.");
  if (!otherInstalled) {
    EXPECT_FALSE(withoutOther);
    EXPECT_EQ(withoutOtherSaid,
              "Die Standardanwendung fuer text/plain (Konsoleneditor) laeuft nur in einem Terminal, und es ist keines "
              "installiert.");
  }
  // Holds on machines with other text editors too, so the user's folder has to be searched ahead
  // of the system's. The result is the full path of the desktop file, not just its name.
  EXPECT_EQ(VtWindowedAppForMime("text/plain", "vt-console.desktop"), apps + "vt-gui.desktop");
  ASSERT_TRUE(withOther) << err;
  ASSERT_TRUE(WaitForFile(guiOut, 10000));
  EXPECT_EQ(VtTestReadFile(guiOut), file + "\n");
  // None of the three attempts may have started the console editor.
  EXPECT_FALSE(VtTestExists(consoleOut));
}

// Started and ErrEmpty together tell three outcomes apart: started, not a program at all (false
// with no message), and a program that could not be started (false with a message).
struct ExecKindCase {
  const char* Name;
  const char* Line;  // test-tree line for "f"
  bool Started;
  bool ErrEmpty;
};
class RunExecutable : public ::testing::TestWithParam<ExecKindCase> {};
TEST_P(RunExecutable, StartsOnlyPrograms) {
  TVtTestTree t({GetParam().Line});
  // Every candidate, if run by a shell, would leave a trace.
  std::string err;
  // The third argument is the folder the program runs in. The scripts create "ran" by a relative
  // name, so it shows up in the tree only if that folder was used.
  EXPECT_EQ(VtRunExecutable(t.Path("f"), err, t.Root()), GetParam().Started);
  EXPECT_EQ(err.empty(), GetParam().ErrEmpty) << err;
  if (GetParam().Started) EXPECT_TRUE(WaitForFile(t.Path("ran")));
  else {
    // A file that must not appear cannot be waited for, so a wrongly started program gets 200 ms
    // to leave its trace.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(VtTestExists(t.Path("ran")));
  }
}
// XBitDataFile has the execute bit but no #! line. execvp would hand such a file to a shell, which
// would create "ran", so the row shows that this does not happen here. MissingInterpreter is the
// one row with a message, as its file looks like a script but its interpreter does not exist.
INSTANTIATE_TEST_SUITE_P(Kinds, RunExecutable,
                         ::testing::Values(ExecKindCase{"Script", "f=#!/bin/sh\ntouch ran\n@0755", true, true},
                                           ExecKindCase{"XBitDataFile", "f=touch ran\n@0755", false, true},
                                           ExecKindCase{"NoXBit", "f=#!/bin/sh\ntouch ran\n@0644", false, true},
                                           ExecKindCase{"Directory", "f/@0755", false, true},
                                           ExecKindCase{"MissingInterpreter", "f=#!/nonexistent/sh\ntouch ran\n@0755",
                                                        false, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(Launch, RunExecutableElfAndMissing) {
  std::string err;
  // A missing file does get a message, unlike a file that exists but is no program.
  EXPECT_FALSE(VtRunExecutable("/nonexistent/f", err));
  EXPECT_EQ(err, "Nicht gefunden: /nonexistent/f");
  // Both calls leave out the working folder, so it is optional.
  EXPECT_TRUE(VtRunExecutable("/bin/true", err)) << err;
}
