#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <atomic>
#include <sstream>

#include "vthandles.h"
#include "vtsearch.h"
#include "vttesttree.h"

namespace {

// Hits relative to the root, sorted (the walk's order is the file system's).
std::vector<std::string> Rel(const TVtTestTree& t, std::vector<std::string> paths) {
  for (auto& p : paths) p = p.substr(t.Root().size() + 1);
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<std::string> Search(const TVtTestTree& t, const TVtSearchOptions& o, int32_t max = 100000) {
  std::vector<std::string> r;
  const int32_t n = VtSearchFiles(t.Root(), o, &r, max);
  EXPECT_EQ(n, int32_t(r.size()));
  return Rel(t, r);
}

// Sorted output lines of a shell command, relative to the root.
std::vector<std::string> Oracle(const TVtTestTree& t, const std::string& cmd) {
  std::string out;
  EXPECT_NE(VtTestShell(cmd, &out), 2) << cmd;
  std::vector<std::string> r;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return Rel(t, r);
}

TVtSearchOptions Opts(const std::string& mask, bool recurse = true, bool dirs = false, bool hidden = false) {
  return VtSearchOptionsFrom(mask, "", recurse, hidden, dirs);
}

const std::vector<std::string> kTree = {
    "a.txt=x",      "b.pas=x",  "c.TXT=x",      "noext=x",  "sub/d.txt=x",     "sub/deep/e.txt=x", "sub/f.pas=x",
    ".hid/g.txt=x", ".h.txt=x", "dirlink->sub", "sub.txt/", "sub.txt/h.dat=x", "broken->nowhere"};

struct NameCase {
  const char* Label;
  TVtSearchOptions Options;
  std::vector<std::string> Expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Label; }

class NameSearch : public testing::TestWithParam<NameCase> {};
TEST_P(NameSearch, FindsExactlyTheseHits) {
  TVtTestTree t(kTree);
  EXPECT_EQ(Search(t, GetParam().Options), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, NameSearch,
    testing::Values(NameCase{"two_groups_trimmed",
                             Opts(" *.txt ; *.pas "),
                             {".h.txt", ".hid/g.txt", "a.txt", "b.pas", "c.TXT", "sub/d.txt", "sub/deep/e.txt",
                              "sub/f.pas"}},
                    NameCase{"empty_mask_finds_all_but_dirs",
                             Opts(""),
                             {".h.txt", ".hid/g.txt", "a.txt", "b.pas", "broken", "c.TXT", "dirlink", "noext",
                              "sub.txt/h.dat", "sub/d.txt", "sub/deep/e.txt", "sub/f.pas"}},
                    NameCase{"trailing_semicolon_matches_all_names",
                             Opts("*.pas;"),
                             {".h.txt", ".hid/g.txt", "a.txt", "b.pas", "broken", "c.TXT", "dirlink", "noext",
                              "sub.txt/h.dat", "sub/d.txt", "sub/deep/e.txt", "sub/f.pas"}},
                    NameCase{"no_recursion", Opts("*.txt", false), {".h.txt", "a.txt", "c.TXT"}},
                    // The link to a directory is an entry like a file and is never followed.
                    NameCase{"link_to_dir_is_a_file", Opts("dir*"), {"dirlink"}},
                    NameCase{"dirs_when_asked", Opts("sub*", true, true), {"sub", "sub.txt"}},
                    NameCase{"alternatives", Opts("a.*|*.pas"), {"a.txt", "b.pas", "sub/f.pas"}},
                    NameCase{"hidden_dir_skipped_with_subtree",
                             Opts("*.txt", true, false, true),
                             {"a.txt", "c.TXT", "sub/d.txt", "sub/deep/e.txt"}}),
    [](const auto& row) { return std::string(row.param.Label); });

TEST(Search, OptionsFromTheWindowFields) {
  TVtSearchOptions o = VtSearchOptionsFrom(" *.a ;*.b;  ", "  Wort ", false, true, true);
  EXPECT_EQ(o.Mask, "*.a;*.b;");
  EXPECT_EQ(o.Content, "Wort");
  EXPECT_FALSE(o.Recurse);
  EXPECT_TRUE(o.SkipHidden);
  EXPECT_TRUE(o.IncludeDirs);
  TVtSearchOptions d = VtDefaultSearchOptions();
  EXPECT_EQ(d.Mask, "");
  EXPECT_TRUE(d.Recurse);
  EXPECT_FALSE(d.IncludeDirs || d.SkipHidden || d.CaseSensitive);
}

TEST(Search, NoListOrNoDirectoryGivesNothing) {
  TVtTestTree t({"a.txt=x"});
  std::vector<std::string> r;
  EXPECT_EQ(VtSearchFiles(t.Root(), {}, nullptr, 10), 0);
  EXPECT_EQ(VtSearchFiles(t.Path("missing"), {}, &r, 10), 0);
  EXPECT_EQ(VtSearchFiles(t.Path("a.txt"), {}, &r, 10), 0);
  EXPECT_TRUE(r.empty());
  // A trailing slash on the root is normalised away.
  EXPECT_EQ(VtSearchFiles(t.Root() + "/", {}, &r, 10), 1);
  EXPECT_EQ(r, std::vector<std::string>{t.Path("a.txt")});
}

TEST(Search, NameSearchEqualsFindIname) {
  TVtTestTree t;
  std::string made;
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) +
                        " && for d in 0 1 2 3 4 5 6 7; do mkdir -p d$d/x$d; for f in 0 1 2 3 4 5 6 7 8 9; do "
                        ": > d$d/F$f.Txt; : > d$d/x$d/f$f.dat; : > d$d/f$f$d.txt; done; done"),
            0);
  for (const char* mask : {"*.txt", "f?7*", "*.DAT", "f*"}) {
    EXPECT_EQ(Search(t, Opts(mask)),
              Oracle(t, "find " + VtTestQuote(t.Root()) + " -mindepth 1 ! -type d -iname " + VtTestQuote(mask)))
        << mask;
  }
}

TEST(Search, ContentSearchEqualsGrep) {
  // No links and no file near the 30 % control-byte border here: grep's own
  // binary guess differs from ours there (tested separately below).
  TVtTestTree t({"a.txt=eins\nzwei Nadel drei\n", "b.txt=NADELSTREIFEN", "c.txt=nadl", "sub/d.md=x\nnAdEl",
                 "sub/e.bin=Nadel\nmore", "f.txt=Na\ndel", "g.txt=\xc3\xa4Nadel\xc3\xa4", "h.txt="});
  VtTestWriteFile(t.Path("sub/e.bin"), std::string("Nadel\0x", 7));
  TVtSearchOptions o = VtSearchOptionsFrom("", "nadel", true, false, false);
  const std::string root = VtTestQuote(t.Root());
  EXPECT_EQ(Search(t, o), Oracle(t, "LC_ALL=C grep -rliF -I nadel " + root));
  EXPECT_EQ(Search(t, o), (std::vector<std::string>{"a.txt", "b.txt", "g.txt", "sub/d.md"}));
  o.CaseSensitive = true;
  o.Content = "Nadel";
  EXPECT_EQ(Search(t, o), Oracle(t, "LC_ALL=C grep -rlF -I Nadel " + root));
  EXPECT_EQ(Search(t, o), (std::vector<std::string>{"a.txt", "g.txt"}));
}

TEST(Search, ContentTestLimits) {
  TVtTestTree t({"small.txt=ein Wort", "sub/"});
  // A text file just over the limit is skipped; at the limit it is read.
  std::string big(size_t(ContentMaxBytes), 'a');
  big.replace(big.size() - 4, 4, "Wort");
  VtTestWriteFile(t.Path("limit.txt"), big);
  VtTestWriteFile(t.Path("over.txt"), big + "\n");
  // A NUL anywhere, even after the needle, makes the file binary.
  VtTestWriteFile(t.Path("nul.txt"), std::string("Wort hier\0", 10));
  // 30 control bytes of 100 are still text, 31 are binary.
  std::string c30 = "Wort" + std::string(30, '\x01') + std::string(66, 'x');
  std::string c31 = "Wort" + std::string(31, '\x01') + std::string(65, 'x');
  VtTestWriteFile(t.Path("c30.txt"), c30);
  VtTestWriteFile(t.Path("c31.txt"), c31);
  EXPECT_TRUE(FileContains(t.Path("small.txt"), "WORT"));
  EXPECT_TRUE(FileContains(t.Path("small.txt"), ""));
  EXPECT_TRUE(FileContains(t.Path("missing"), ""));
  EXPECT_FALSE(FileContains(t.Path("missing"), "x"));
  EXPECT_FALSE(FileContains(t.Path("sub"), "x"));
  EXPECT_TRUE(FileContains(t.Path("limit.txt"), "wort"));
  EXPECT_FALSE(FileContains(t.Path("over.txt"), "wort"));
  EXPECT_FALSE(FileContains(t.Path("nul.txt"), "wort"));
  EXPECT_TRUE(FileContains(t.Path("c30.txt"), "wort"));
  EXPECT_FALSE(FileContains(t.Path("c31.txt"), "wort"));
  // Only ASCII letters fold: an upper-case umlaut is another byte sequence.
  VtTestWriteFile(t.Path("umlaut.txt"), "\xc3\xa4pfel");
  EXPECT_TRUE(FileContains(t.Path("umlaut.txt"), "\xc3\xa4PFEL"));
  EXPECT_FALSE(FileContains(t.Path("umlaut.txt"), "\xc3\x84pfel"));
  EXPECT_FALSE(FileContains(t.Path("small.txt"), "WORT", true));
}

TEST(Search, FifoAndDeviceLinksDoNotBlockTheContentTest) {
  // Each would block or read forever if the content test opened it as it is.
  TVtTestTree t({"zero.txt->/dev/zero", "tty.txt->/dev/tty", "ok.txt=Wort"});
  ASSERT_EQ(mkfifo(t.Path("fifo.txt").c_str(), 0600), 0);
  TVtSearchOptions o = VtSearchOptionsFrom("*.txt", "wort", true, false, false);
  EXPECT_EQ(Search(t, o), std::vector<std::string>{"ok.txt"});
  // Without a content test they are ordinary matching entries.
  o.Content.clear();
  EXPECT_EQ(Search(t, o), (std::vector<std::string>{"fifo.txt", "ok.txt", "tty.txt", "zero.txt"}));
}

TEST(Search, StopsAtTheResultCap) {
  TVtTestTree t({"d/"});
  VtTestMakeFlatFiles(t.Path("d"), 20001);
  std::vector<std::string> r;
  EXPECT_EQ(VtSearchFiles(t.Root(), {}, &r, 20000), 20000);
  EXPECT_EQ(r.size(), 20000u);
  r.clear();
  // A cap below 1 is raised to 1.
  EXPECT_EQ(VtSearchFiles(t.Root(), {}, &r, 0), 1);
  EXPECT_EQ(r.size(), 1u);
  // Directories that count as hits fill the cap too.
  r.clear();
  EXPECT_EQ(VtSearchFiles(t.Root(), Opts("", true, true), &r, 1), 1);
  EXPECT_EQ(r, std::vector<std::string>{t.Path("d")});
}

TEST(Search, CancelStopsTheWalkEarly) {
  TVtTestTree t({"d/"});
  VtTestMakeFlatFiles(t.Path("d"), 500);
  std::atomic<int> polls{0};
  std::vector<std::string> r;
  int32_t n = VtSearchFiles(t.Root(), {}, &r, 100000, [&] { return ++polls > 10; });
  EXPECT_LT(n, 11);
  EXPECT_EQ(polls.load(), 11);
}

TEST(Search, NamesThatAreNotUtf8) {
  TVtTestTree t({"caf\xe9.txt=Wort", "ok.txt=x"});
  std::vector<std::string> r;
  ASSERT_EQ(VtSearchFiles(t.Root(), VtSearchOptionsFrom("caf?.txt", "WORT", true, false, false), &r, 10), 1);
  EXPECT_EQ(r[0], t.Path("caf\xe9.txt"));
}

}  // namespace

namespace {
// A tree deeper than PATH_MAX (and deeper than the folders a walk keeps
// open) is searched to the bottom, by name and by content; the hits carry
// their whole path.
TEST(Search, TreesDeeperThanPathMaxAreComplete) {
  TVtTestTree t({"top/"});
  const std::string part(200, 'd');
  TVtFd fd(open(t.Path("top").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string path = t.Path("top");
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(mkdirat(fd.Get(), part.c_str(), 0755), 0);
    fd.Reset(openat(fd.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(bool(fd));
    path += "/" + part;
  }
  TVtFd file(openat(fd.Get(), "needle.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  ASSERT_TRUE(bool(file));
  ASSERT_EQ(write(file.Get(), "hay and a needle\n", 17), 17);
  file.Reset();
  ASSERT_GT(path.size(), size_t(PATH_MAX));
  std::vector<std::string> hits;
  VtSearchFiles(t.Path("top"), VtSearchOptionsFrom("needle*", "", true, false, false), &hits, 10);
  EXPECT_EQ(hits, std::vector<std::string>{path + "/needle.txt"});
  hits.clear();
  VtSearchFiles(t.Path("top"), VtSearchOptionsFrom("*", "NEEDLE", true, false, false), &hits, 10);
  EXPECT_EQ(hits, std::vector<std::string>{path + "/needle.txt"});
  // The tree fixture removes it again (its removal works at any depth).
}
}  // namespace

namespace {

// Every hit, sorted, one per line.
std::string SortedLines(std::vector<std::string> AHits) {
  std::sort(AHits.begin(), AHits.end());
  std::string r;
  for (const auto& h : AHits) r += h + "\n";
  return r;
}

// The pool gives exactly the hits of a walk on one thread, for every kind of
// search, on a tree with links (to files, folders, in loops, dangling),
// FIFOs, unreadable folders and files, a folder large enough to be shared out
// in chunks, and hidden entries. The searches run as an unprivileged user,
// for whom the mode-000 entries are closed.
TEST(Search, ThePoolFindsExactlyTheHitsOfOneThread) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  TVtTestTree t({"a.txt=eine Nadel", "sub/b.txt=NADEL", "sub/deep/c.md=nadelstreifen\nZeile", "sub/deep/d.txt=nichts",
                 ".hid/e.txt=Nadel", ".f.txt=nadel", "bin.txt#300", "closed/x.txt=Nadel@0", "shut.txt=Nadel@000",
                 "sub/open/y.txt=Nadel", "link.txt->a.txt", "dirlink->sub", "loop1->loop2", "loop2->loop1",
                 "self->self", "sub/up->..", "dangling.txt->nowhere", "wide/"});
  ASSERT_EQ(chmod(t.Path("closed").c_str(), 0), 0);
  ASSERT_EQ(chmod(t.Path("shut.txt").c_str(), 0), 0);
  ASSERT_EQ(mkfifo(t.Path("sub/fifo.txt").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo(t.Path("wide/pipe.txt").c_str(), 0666), 0);
  for (int i = 0; i < 2500; ++i)
    VtTestWriteFile(t.Path("wide/w" + std::to_string(i) + (i % 3 ? ".txt" : ".dat")),
                    i % 7 ? "kein Treffer" : "mit Nadel " + std::to_string(i));
  for (const char* p : {"", "/sub", "/sub/deep", "/sub/open", "/wide", "/.hid"}) chmod((t.Root() + p).c_str(), 0755);
  struct TRow {
    const char* Label;
    TVtSearchOptions Options;
  };
  auto opts = [](const char* mask, const char* content, bool recurse, bool hidden, bool dirs, bool regex = false) {
    TVtSearchOptions o = VtSearchOptionsFrom(mask, content, recurse, hidden, dirs);
    o.Regex = regex;
    return o;
  };
  const TRow rows[] = {
      {"names", opts("*", "", true, false, false)},
      {"names_and_dirs", opts("*", "", true, false, true)},
      {"mask", opts("*.txt;w1*", "", true, false, false)},
      {"no_hidden", opts("*", "", true, true, true)},
      {"flat", opts("*", "", false, false, true)},
      {"content", opts("*", "nadel", true, false, false)},
      {"content_mask", opts("*.txt", "NADEL", true, true, false)},
      {"regex", opts("*", "^(eine|mit) Nadel( 1[0-9]+)?$", true, false, false, true)},
  };
  for (const TRow& row : rows) {
    std::string expected[2];
    for (int pass = 0; pass < 2; ++pass) {
      TVtSearchOptions o = row.Options;
      o.Workers = pass == 0 ? 1 : 8;
      const std::optional<std::string> got = VtTestAsNobody([&] {
        std::vector<std::string> hits;
        VtSearchFiles(t.Root(), o, &hits, 100000);
        return SortedLines(Rel(t, hits));
      });
      ASSERT_TRUE(got) << row.Label;
      expected[pass] = *got;
    }
    EXPECT_EQ(expected[1], expected[0]) << row.Label;
    EXPECT_EQ(expected[0].find("closed/x.txt"), std::string::npos) << row.Label;
    if (row.Options.Mask == "*" && row.Options.Content.empty()) {
      EXPECT_NE(expected[0].find("loop1\n"), std::string::npos) << row.Label;
    } else if (!row.Options.Content.empty()) {
      // Neither the FIFOs, the link loops nor the closed file are hits, and
      // the folder of 2,500 files gives each of its hits once.
      EXPECT_EQ(expected[0].find("fifo"), std::string::npos) << row.Label;
      EXPECT_EQ(expected[0].find("loop"), std::string::npos) << row.Label;
      EXPECT_EQ(expected[0].find("shut.txt"), std::string::npos) << row.Label;
    }
  }
  // As root the closed folder and file are read like any other.
  std::vector<std::string> hits;
  VtSearchFiles(t.Root(), opts("*", "nadel", true, false, false), &hits, 100000);
  const std::vector<std::string> rel = Rel(t, hits);
  EXPECT_EQ(std::count_if(rel.begin(), rel.end(), [](const std::string& h) { return h.rfind("wide/", 0) == 0; }),
            2500 / 7 + 1);
  for (const char* h :
       {"a.txt", "link.txt", "closed/x.txt", "shut.txt", "sub/b.txt", "sub/deep/c.md", "sub/open/y.txt"})
    EXPECT_TRUE(std::binary_search(rel.begin(), rel.end(), h)) << h;
  hits.clear();
  VtSearchFiles(t.Path("wide"), opts("w*;pipe*", "", true, false, false), &hits, 100000);
  EXPECT_EQ(hits.size(), 2501u);
}

// The content may be a regular expression: "^" and "$" hold at every line,
// ASCII letters fold unless case counts, a binary file is still no hit, and
// an expression that does not compile finds nothing.
TEST(Search, ContentAsRegularExpression) {
  TVtTestTree t({"a.txt=erste Zeile\nNadel 42 hier\n", "b.txt=keine nadel", "c.txt=NADEL 7", "d.txt=\xc3\x84pfel\n"});
  VtTestWriteFile(t.Path("bin.txt"), std::string("Nadel 1\0", 8));
  struct TRow {
    const char* Pattern;
    bool CaseSensitive;
    std::vector<std::string> Expected;
  };
  const TRow rows[] = {
      {"^nadel [0-9]+", false, {"a.txt", "c.txt"}},
      {"^Nadel [0-9]+ hier$", true, {"a.txt"}},
      {"nadel$", true, {"b.txt"}},
      {"n.del", false, {"a.txt", "b.txt", "c.txt"}},
      {"\xc3\xa4pfel", false, {}},  // only ASCII letters fold
      {"^\xc3\x84", true, {"d.txt"}},
      {"(unclosed", false, {}},
  };
  for (const TRow& row : rows) {
    TVtSearchOptions o = VtSearchOptionsFrom("*", row.Pattern, true, false, false);
    o.Regex = true;
    o.CaseSensitive = row.CaseSensitive;
    EXPECT_EQ(Search(t, o), row.Expected) << row.Pattern;
  }
}

// A walk stopped by its hit cap or its cancel check ends with the hits
// found up to then, on every worker.
TEST(Search, ThePoolStopsAtTheCapAndOnCancel) {
  TVtTestTree t;
  for (int d = 0; d < 40; ++d) {
    t.Add("d" + std::to_string(d) + "/");
    VtTestMakeFlatFiles(t.Path("d" + std::to_string(d)), 200);
  }
  TVtSearchOptions o;
  o.Workers = 8;
  std::vector<std::string> r;
  EXPECT_EQ(VtSearchFiles(t.Root(), o, &r, 777), 777);
  EXPECT_EQ(r.size(), 777u);
  std::sort(r.begin(), r.end());
  EXPECT_EQ(std::unique(r.begin(), r.end()), r.end());
  std::atomic<int> polls{0};
  r.clear();
  EXPECT_LT(VtSearchFiles(t.Root(), o, &r, 100000, [&] { return ++polls > 100; }), 101);
  EXPECT_EQ(polls.load(), 101);
  // Batches arrive one at a time and add up to the hits counted.
  size_t batched = 0, batches = 0;
  EXPECT_EQ(VtSearchFilesInBatches(
                t.Root(), o,
                [&](std::vector<std::string>&& AHits) {
                  batched += AHits.size();
                  ++batches;
                },
                100000),
            8000);
  EXPECT_EQ(batched, 8000u);
  EXPECT_GE(batches, 40u);
}

}  // namespace

namespace {
// Folders contain no text of their own: asked to list folders too, a
// content search lists none, not even one whose name matches.
TEST(Search, FoldersAreNoContentHits) {
  TVtTestTree t({"nadel/a.txt=Nadel", "b.txt=keine", "nadel.d/"});
  TVtSearchOptions o = VtSearchOptionsFrom("nadel*;*.txt", "nadel", true, false, true);
  EXPECT_EQ(Search(t, o), std::vector<std::string>{"nadel/a.txt"});
  o.Content.clear();
  EXPECT_EQ(Search(t, o), (std::vector<std::string>{"b.txt", "nadel", "nadel.d", "nadel/a.txt"}));
}
}  // namespace
