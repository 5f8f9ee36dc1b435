#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <random>

#include "vtlister.h"
#include "vtquickview.h"
#include "vttesttree.h"

namespace {
// The C library's "%.1f" in the C locale: the oracle for the size texts.
std::string PrintfSize(double value, const char* suffix) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f%s", value, suffix);
  return buf;
}

std::string Head(const std::string& path) {
  std::string out;
  VtTestShell("head -c 65536 " + VtTestQuote(path), &out);
  return out;
}

int FindCount(const std::string& dir, const std::string& what) {
  std::string out;
  VtTestShell("find " + VtTestQuote(dir) + " -mindepth 1 " + what + " | wc -l", &out);
  return std::stoi(out);
}
}  // namespace

TEST(QuickView, FormatSizeCases) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.2 KB"},  // a tie goes to even
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {1073741823, "1024.0 MB"},
      {1073741824, "1.0 GB"},
      {int64_t(5) << 40, "5120.0 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(VtQuickViewFormatSize(bytes), text) << bytes;
  // Whatever the value, the same digits as printf gives in the C locale.
  std::mt19937_64 rnd(7);
  for (int i = 0; i < 2000; ++i) {
    const int64_t v = int64_t(rnd() % (uint64_t(1) << (10 + i % 33)));
    const char* suffix = v >= (1 << 30) ? " GB" : v >= (1 << 20) ? " MB" : " KB";
    const double unit = v >= (1 << 30) ? 1073741824.0 : v >= (1 << 20) ? 1048576.0 : 1024.0;
    if (v < 1024) continue;
    EXPECT_EQ(VtQuickViewFormatSize(v), PrintfSize(double(v) / unit, suffix)) << v;
  }
}

// A German number locale (built with localedef into a temporary folder) must
// not turn the point into a comma.
TEST(QuickView, FormatSizeIgnoresTheLocale) {
  TVtTestTree t;
  if (VtTestShell("localedef -i de_DE -f UTF-8 " + VtTestQuote(t.Path("de_DE.UTF-8")) + " 2>/dev/null") > 1)
    GTEST_SKIP() << "localedef not available";
  setenv("LOCPATH", t.Root().c_str(), 1);
  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  EXPECT_EQ(PrintfSize(1.0, " KB"), "1,0 KB");  // the locale is really in force
  EXPECT_EQ(VtQuickViewFormatSize(1024), "1.0 KB");
  EXPECT_EQ(VtQuickViewFormatSize(1572864), "1.5 MB");
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

TEST(QuickView, TrimTrailingAndCaption) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/", "/home/u"}, {"/", "/"}, {"///", "/"}, {"a\\\\", "a"}, {"x/\\/", "x"}, {"", ""}, {"ab", "ab"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(VtTrimTrailing(in), out) << in;
  EXPECT_EQ(VtQuickViewCaption("a.txt", false), "*a.txt");
  EXPECT_EQ(VtQuickViewCaption("dir", true), "*dir");
}

// head -c 65536 is the oracle for the bytes; only regular files are read.
TEST(QuickView, ReadGivesTheHeadOfRegularFilesOnly) {
  TVtTestTree t({"ten=0123456789", "big#200000", "empty=", "dir/", "ln->big", "dangling->nowhere"});
  EXPECT_EQ(VtQuickViewRead(t.Path("ten"), 0), "0123456789");
  EXPECT_EQ(VtQuickViewRead(t.Path("ten"), -5), "0123456789");
  EXPECT_EQ(VtQuickViewRead(t.Path("ten"), 4), "0123");
  EXPECT_EQ(VtQuickViewRead(t.Path("big"), 65536), Head(t.Path("big")));
  EXPECT_EQ(VtQuickViewRead(t.Path("ln"), 0), Head(t.Path("big")));
  for (const char* name : {"empty", "dir", "dangling", "missing"})
    EXPECT_EQ(VtQuickViewRead(t.Path(name), 0), "") << name;
  EXPECT_EQ(VtQuickViewRead("", 0), "");
  EXPECT_EQ(VtQuickViewRead("/dev/zero", 0), "");  // a device is not opened
  // A FIFO nobody writes to: the alarm turns a hang into a failure.
  ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0600), 0);
  alarm(10);
  EXPECT_EQ(VtQuickViewRead(t.Path("fifo"), 0), "");
  TVtQuickViewCache cache;
  TVtPreviewKind kind = pkHex;
  EXPECT_EQ(cache.PreviewText(t.Path("fifo"), VtQuickViewBytes, kind), "");
  alarm(0);
  EXPECT_EQ(kind, pkText);
}

TEST(QuickView, TextOfBufKeepsTextAndDumpsBinary) {
  TVtPreviewKind kind = pkHex;
  EXPECT_EQ(VtQuickViewTextOfBuf("hallo\nwelt", kind), "hallo\nwelt");
  EXPECT_EQ(kind, pkText);
  const std::string bin("ab\0cdefghijklmnopq", 18);
  EXPECT_EQ(VtQuickViewTextOfBuf(bin, kind), VtHexDump(bin, 0)[0] + "\n" + VtHexDump(bin, 0)[1] + "\n");
  EXPECT_EQ(kind, pkHex);
  TVtTestTree t({"b.bin#40"});
  std::string viaPath = VtQuickViewPreview(t.Path("b.bin"), 0, kind);
  EXPECT_EQ(viaPath, VtQuickViewTextOfBuf(VtTestReadFile(t.Path("b.bin")), kind));
}

// Same path: one read, whatever the limit or the file's new content, until
// another path is read or the cache is invalidated.
TEST(QuickView, CacheReadsEachPathOnce) {
  TVtTestTree t({"a=first", "b=second"});
  TVtQuickViewCache c;
  TVtPreviewKind kind;
  EXPECT_EQ(c.PreviewBuf(t.Path("a"), 65536, kind), "first");
  VtTestWriteFile(t.Path("a"), "changed");
  EXPECT_EQ(c.PreviewBuf(t.Path("a"), 3, kind), "first");
  EXPECT_EQ(c.ReadCount(), 1);
  EXPECT_EQ(c.PreviewBuf(t.Path("b"), 65536, kind), "second");
  EXPECT_EQ(c.PreviewBuf(t.Path("a"), 65536, kind), "changed");
  EXPECT_EQ(c.ReadCount(), 3);
  c.Invalidate();
  EXPECT_EQ(c.PreviewText(t.Path("a"), 65536, kind), "changed");
  EXPECT_EQ(c.ReadCount(), 4);
  // An empty result is a result too.
  c.PreviewBuf(t.Path("missing"), 65536, kind);
  c.PreviewBuf(t.Path("missing"), 65536, kind);
  EXPECT_EQ(c.ReadCount(), 5);
}

// find is the oracle for the totals; a file added between calls shows
// whether the summary was computed again.
TEST(QuickView, DirHeaderAndItsFiveSeconds) {
  TVtTestTree t({"top/a#1000", "top/s/b#2000", "top/s/t/c#48", "top/e/"});
  const std::string top = t.Path("top");
  const int files = FindCount(top, "! -type d"), dirs = FindCount(top, "-type d");
  const std::string expected = "Ordner: top — Platzbedarf: 3.0 KB in " + std::to_string(files) + " Dateien, " +
                               std::to_string(dirs) + " Unterordnern";
  EXPECT_EQ(VtQuickViewDirHeader(top), expected);
  EXPECT_EQ(VtQuickViewDirHeader(top + "/"), expected);
  EXPECT_EQ(VtQuickViewDirHeader(t.Path("gone")), "Ordner: gone — Platzbedarf: 0 B in 0 Dateien, 0 Unterordnern");

  TVtQuickViewCache c;
  c.SetNowMsForTest(1000);
  EXPECT_EQ(c.NowMs(), 1000);
  EXPECT_EQ(c.DirHeaderOf(top), expected);
  t.Add("top/d#1");
  c.SetNowMsForTest(5999);
  EXPECT_EQ(c.DirHeaderOf(top), expected);
  c.SetNowMsForTest(6000);
  EXPECT_NE(c.DirHeaderOf(top), expected);
  const std::string now = c.DirHeaderOf(top);
  t.Add("top/e/f#1");
  c.Invalidate();
  EXPECT_NE(c.DirHeaderOf(top), now);
  c.SetNowMsForTest(0);
  EXPECT_GT(c.NowMs(), 0);
}

// A walk stopped by its cancel check keeps the format and says it is cut.
TEST(QuickView, CutSummaryIsMarked) {
  TVtTestTree t({"top/a#10", "top/b#10", "top/c#10"});
  EXPECT_EQ(VtQuickViewDirHeader(t.Path("top"), [] { return true; }),
            "Ordner: top — Platzbedarf: 0 B in 0 Dateien, 0 Unterordnern (unvollstaendig)");
  int calls = 0;
  const std::string part = VtQuickViewDirHeader(t.Path("top"), [&] { return ++calls > 2; });
  EXPECT_NE(part.find(" in 1 Dateien"), std::string::npos) << part;
  EXPECT_EQ(part.substr(part.size() - 17), " (unvollstaendig)");
  EXPECT_EQ(VtQuickViewDirHeader(t.Path("top"), [] { return false; }).find("unvollstaendig"), std::string::npos);
  // A folder summed within the deadline is complete.
  TVtQuickViewCache c;
  EXPECT_EQ(c.DirHeaderOf(t.Path("top"), 60000), VtQuickViewDirHeader(t.Path("top")));
  // 10,000 files take far longer than a millisecond to sum: the pane's
  // summary is cut, and the cut one is kept for its five seconds.
  t.Add("many/");
  VtTestMakeFlatFiles(t.Path("many"), 10000);
  c.SetNowMsForTest(1000);
  const std::string cut = c.DirHeaderOf(t.Path("many"), 1);
  EXPECT_EQ(cut.substr(cut.size() - 17), " (unvollstaendig)") << cut;
  EXPECT_EQ(c.DirHeaderOf(t.Path("many"), 60000), cut);
  c.SetNowMsForTest(6000);
  EXPECT_EQ(c.DirHeaderOf(t.Path("many"), 60000), "Ordner: many — Platzbedarf: 0 B in 10000 Dateien, 0 Unterordnern");
}
