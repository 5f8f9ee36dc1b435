/*
 * Gives the fuzz harnesses one scratch folder per process, ways to cut the input into fields or
 * lines, and checks that abort with a readable message. A harness empties the folder with
 * VtFuzzFresh, writes its input there and runs the code under test. VtFuzzCheckContained then
 * compares the folder's listing with the names that may be there, so leftovers from an earlier run
 * would count as escaped files.
 */
#include "vtfuzz.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vtarchivefs.h"

namespace {

std::string& ScratchRoot() {
  static std::string root = [] {
    std::string dir = VtArchMakeTempDir("", "vt-fuzz-");
    if (dir.empty()) {
      std::fprintf(stderr, "no scratch folder\n");
      std::abort();
    }
    std::atexit([] { VtArchRemoveTree(ScratchRoot()); });
    return dir;
  }();
  return root;
}

// Uses lstat, so a link to a folder is listed as a plain name and never followed. Folders end in
// "/", and one that cannot be opened adds no names of its own.
void Walk(const std::string& dir, const std::string& rel, bool deep, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string path = dir + "/" + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      out.push_back(rel + n + "/");
      if (deep) Walk(path, rel + n + "/", deep, out);
    } else {
      out.push_back(rel + n);
    }
  }
  closedir(d);
}

}  // namespace

std::string VtFuzzFresh() {
  const std::string& root = ScratchRoot();
  // Folders an archive made unreadable or unwritable must still go.
  std::error_code ec;
  // A folder is visited before the iterator descends into it, so the chmod comes in time to open
  // it. Links are skipped because chmod would follow them out of the scratch folder.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
    if (!e.is_symlink() && e.is_directory()) chmod(e.path().c_str(), 0700);
  for (const std::string& n : VtFuzzTree(root, false)) VtArchRemoveTree(root + "/" + n);
  return root;
}

std::string VtFuzzWrite(const std::string& name, std::string_view data) {
  std::string path = ScratchRoot() + "/" + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
  // Closing flushes the buffer, so a late write error still shows in the stream state tested next.
  f.close();
  VtFuzzCheck(bool(f), "scratch file not written", path);
  return path;
}

// A file that cannot be opened reads as empty, the same as an empty one.
std::string VtFuzzRead(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> VtFuzzTree(const std::string& dir, bool deep) {
  std::vector<std::string> out;
  Walk(dir, "", deep, out);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> VtFuzzFields(std::string_view data, size_t count) {
  std::vector<std::string> out;
  // The last field takes the rest, NULs included: "a\0b\0c" with count 2 gives "a" and "b\0c".
  // Missing fields become empty strings, so callers may index up to count - 1.
  while (out.size() + 1 < count) {
    size_t nul = data.find('\0');
    if (nul == std::string_view::npos) break;
    out.emplace_back(data.substr(0, nul));
    data.remove_prefix(nul + 1);
  }
  out.emplace_back(data);
  out.resize(count);
  return out;
}

std::vector<std::string> VtFuzzLines(std::string_view text) {
  std::vector<std::string> lines;
  // With <= a final newline yields one more empty line: "a\n" gives "a" and "", and empty text
  // gives one empty line.
  for (size_t pos = 0; pos <= text.size();) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    lines.emplace_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

std::string VtFuzzShow(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped too, as \x5C, so a shown escape cannot be mistaken for literal
    // input.
    if (c >= 32 && c < 127 && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

void VtFuzzCheck(bool ok, const char* what, std::string_view detail, std::string_view detail2) {
  if (ok) return;
  std::fprintf(stderr, "\n*** check failed: %s\n", what);
  if (!detail.empty()) std::fprintf(stderr, "    %s\n", VtFuzzShow(detail).c_str());
  if (!detail2.empty()) std::fprintf(stderr, "    %s\n", VtFuzzShow(detail2).c_str());
  std::abort();
}

void VtFuzzCheckContained(const std::vector<std::string>& keep, bool (*extract)(const std::string& dest, void* ctx),
                          void* ctx) {
  const std::string root = ScratchRoot();
  const std::string box = root + "/box";
  mkdir(box.c_str(), 0700);
  // The result is ignored, since damaged input may fail. With the target two levels down, "../x"
  // lands in box and "../../x" in the root, and both are listed below.
  extract(box + "/out", ctx);
  std::vector<std::string> expect = {"box/"};
  for (const std::string& k : keep) expect.push_back(k);
  std::sort(expect.begin(), expect.end());
  std::vector<std::string> top = VtFuzzTree(root, false);
  std::string shown;
  for (const std::string& n : top) shown += n + " ";
  VtFuzzCheck(top == expect, "extraction wrote beside its target folder", shown);
  std::vector<std::string> inBox = VtFuzzTree(box, false);
  shown.clear();
  for (const std::string& n : inBox) shown += n + " ";
  VtFuzzCheck(inBox.empty() || inBox == std::vector<std::string>{"out/"}, "extraction wrote beside its target folder",
              shown);
}
