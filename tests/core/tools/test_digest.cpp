/*
 * Checks how checksum files are written and verified, with the coreutils as the second opinion.
 * The tests on files build a temporary tree, write a list of digests, check it and compare the
 * outcome. Stored names are relative to the root given to VtWriteDigestFile, so the shell commands
 * change into that root first. VtVerifyDigestFile gives back three things that have to be read
 * together: the number of lines it dealt with, the ok flag and the report; err explains a failure
 * of the whole call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vtdigest.h"
#include "vttesttree.h"

TEST(Digest, RelAndExt) {
  EXPECT_EQ(VtRel("/a/b/", "/a/b/c/d.txt"), "c/d.txt");
  // The root has to end at a path separator: "/a/b" is a prefix of the text "/a/bc/d" but not a
  // parent folder, so the path comes back whole.
  EXPECT_EQ(VtRel("/a/b", "/a/bc/d"), "/a/bc/d");
  EXPECT_EQ(VtRel("", "/x"), "/x");
  EXPECT_EQ(VtDigestFileExt(dgMd5), ".md5");
  EXPECT_EQ(VtDigestFileExt(dgSha1), ".sha1");
  EXPECT_EQ(VtDigestFileExt(dgSha256), ".sha256");
  EXPECT_EQ(VtDigestFileExt(dgSha512), ".sha512");
  TVtDigestKind k = dgMd5;
  EXPECT_TRUE(VtDigestKindOfFile("/x/SUMS.SHA512", k));
  EXPECT_EQ(k, dgSha512);
  EXPECT_TRUE(VtDigestKindOfFile("a.sha256", k));
  EXPECT_EQ(k, dgSha256);
  // SHA256SUMS has no extension, so the name says nothing about the kind; verifying such a list
  // relies on the digest length instead.
  EXPECT_FALSE(VtDigestKindOfFile("SHA256SUMS", k));
  EXPECT_FALSE(VtDigestKindOfFile("a.sha", k));
}

// Each kind written by Veltrane passes the matching coreutils check, and what
// the coreutils write verifies here, all four mixed in one file too.
TEST(Digest, AllFourKindsBothWays) {
  TVtTestTree t({"a.txt=alpha", "sub/b bin#70000"});
  const std::vector<std::string> files = {t.Path("a.txt"), t.Path("sub/b bin")};
  const std::string root = VtTestQuote(t.Root());
  std::string err, mixed;
  for (auto [kind, tool] : {std::pair{dgMd5, "md5sum"}, std::pair{dgSha1, "sha1sum"}, std::pair{dgSha256, "sha256sum"},
                            std::pair{dgSha512, "sha512sum"}}) {
    const std::string name = "sums" + VtDigestFileExt(kind);
    ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path(name), kind, err)) << err;
    EXPECT_EQ(VtTestShell("cd " + root + " && " + tool + " -c --status " + name), 0) << tool;
    const std::string theirs = std::string("their-") + tool;
    // Names such as their-md5sum have no known extension, so the kind has to come from the digests
    // themselves.
    ASSERT_EQ(VtTestShell("cd " + root + " && " + tool + " a.txt 'sub/b bin' > " + theirs), 0);
    mixed += VtTestReadFile(t.Path(theirs));
    std::vector<std::string> report;
    bool ok = false;
    EXPECT_EQ(VtVerifyDigestFile(t.Path(theirs), &report, ok, err), 2) << tool;
    EXPECT_TRUE(ok) << tool << err;
  }
  // Ten hex digits fit none of the four kinds, which take 32, 40, 64 and 128. The bad line counts
  // as the ninth and fails alone, without stopping the check of the others.
  VtTestWriteFile(t.Path("MIXED"), mixed + "0123456789  a.txt\n");
  std::vector<std::string> report;
  bool ok = true;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("MIXED"), &report, ok, err), 9);
  EXPECT_FALSE(ok);
  ASSERT_EQ(report.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(report[i].substr(0, 3), "OK ") << report[i];
  EXPECT_EQ(report[8], "FALSCH a.txt (unbekannte Pruefsummenlaenge)");
  // One changed byte is found by every kind.
  VtTestWriteFile(t.Path("a.txt"), "alphb");
  // The count covers lines checked, not lines that matched, so it stays 2. The new content is as
  // long as the old, so a comparison of sizes would miss the change.
  EXPECT_EQ(VtVerifyDigestFile(t.Path("their-sha512sum"), &report, ok, err), 2);
  EXPECT_EQ(report, (std::vector<std::string>{"FALSCH a.txt", "OK sub/b bin"}));
}

// md5sum -c and sha1sum -c accept what Veltrane writes.
TEST(Digest, WrittenFilesPassCoreutilsCheck) {
  TVtTestTree t({"a.txt=alpha", "sub/b bin#70000", "dir/"});
  std::vector<std::string> files = {t.Path("a.txt"), t.Path("dir"), t.Path("sub/b bin")};
  std::string err;
  ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path("sums.md5"), dgMd5, err)) << err;
  std::string text = VtTestReadFile(t.Path("sums.md5"));
  EXPECT_EQ(text.find("dir"), std::string::npos);  // directories are skipped
  // The asterisk after the blank is md5sum's mark for binary mode, and the name after it is
  // relative to the root.
  EXPECT_NE(text.find(" *a.txt\n"), std::string::npos);
  EXPECT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && md5sum -c --status sums.md5"), 0);
  ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path("sums.sha1"), dgSha1, err)) << err;
  EXPECT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && sha1sum -c --status sums.sha1"), 0);

  EXPECT_FALSE(VtWriteDigestFile({}, t.Root(), t.Path("x.md5"), dgMd5, err));
  EXPECT_EQ(err, "Keine Dateien ausgewaehlt.");
  // One unreadable file fails the whole call, even though a.txt could be hashed, and the message
  // gives the full path.
  EXPECT_FALSE(VtWriteDigestFile({t.Path("a.txt"), t.Path("gone")}, t.Root(), t.Path("y.md5"), dgMd5, err));
  EXPECT_EQ(err, "Nicht lesbar: " + t.Path("gone"));
}

// Files written by md5sum/sha1sum in text mode (two blanks) and binary mode (" *") verify.
TEST(Digest, VerifiesCoreutilsOutputAndReportsEachFile) {
  TVtTestTree t({"one=1", "two=22", "three#100000", "sub/four=4444"});
  std::string root = VtTestQuote(t.Root());
  ASSERT_EQ(VtTestShell("cd " + root + " && md5sum one two > t.md5 && md5sum -b three sub/four >> t.md5"), 0);
  ASSERT_EQ(VtTestShell("cd " + root + " && sha1sum one two three > t.sha1 && cp t.sha1 SHA1SUMS"), 0);
  std::vector<std::string> report;
  bool ok = false;
  std::string err;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("t.md5"), &report, ok, err), 4);
  EXPECT_TRUE(ok) << err;
  EXPECT_EQ(report, (std::vector<std::string>{"OK one", "OK two", "OK three", "OK sub/four"}));
  EXPECT_EQ(VtVerifyDigestFile(t.Path("t.sha1"), &report, ok, err), 3);
  EXPECT_TRUE(ok);
  EXPECT_EQ(VtVerifyDigestFile(t.Path("SHA1SUMS"), &report, ok, err), 3);  // kind from the digest length
  EXPECT_TRUE(ok);

  // Changed and missing files get different words, FALSCH and FEHLT. Both still count, so the
  // result stays 4 and the report keeps the order of the list.
  VtTestWriteFile(t.Path("two"), "23");
  ASSERT_EQ(VtTestShell("rm " + VtTestQuote(t.Path("one"))), 0);
  EXPECT_EQ(VtVerifyDigestFile(t.Path("t.md5"), &report, ok, err), 4);
  EXPECT_FALSE(ok);
  EXPECT_EQ(report, (std::vector<std::string>{"FEHLT one", "FALSCH two", "OK three", "OK sub/four"}));
}

TEST(Digest, VerifyErrors) {
  // Empty lines, a line of blanks and a word without a separator are no checksum lines. A list
  // with nothing else is an error, not a success with zero files.
  TVtTestTree t({"blank.md5=\n\n  \nnoblank\n"});
  std::vector<std::string> report;
  bool ok = true;
  std::string err;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("none.md5"), &report, ok, err), 0);
  EXPECT_EQ(err, "Datei nicht gefunden: " + t.Path("none.md5"));
  EXPECT_EQ(VtVerifyDigestFile(t.Path("blank.md5"), &report, ok, err), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "Keine Pruefsummen-Zeilen gefunden.");
}

// A name with a line break or a backslash is escaped as md5sum does, so it
// cannot forge a second line, and md5sum -c and the verifier both read it back.
TEST(Digest, NamesWithLineBreaksAreEscaped) {
  TVtTestTree t({"plain=p"});
  // After the line break the name looks just like an md5sum line for "plain": 32 hex digits, a
  // blank, an asterisk and a name. Written as is, it would be read as an entry of its own; the
  // count of 2 below rules that out.
  VtTestWriteFile(t.Path("a\n0123456789abcdef0123456789abcdef *plain"), "x");
  VtTestWriteFile(t.Path("back\\slash"), "y");
  std::vector<std::string> files = {t.Path("a\n0123456789abcdef0123456789abcdef *plain"), t.Path("back\\slash")};
  std::string err;
  ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path("sums.md5"), dgMd5, err)) << err;
  EXPECT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && md5sum -c --status sums.md5"), 0);
  std::vector<std::string> report;
  bool ok = false;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("sums.md5"), &report, ok, err), 2);
  EXPECT_TRUE(ok) << err;
  EXPECT_EQ(report, (std::vector<std::string>{"OK a\n0123456789abcdef0123456789abcdef *plain", "OK back\\slash"}));
}

// Blanks and control characters at the ends of a name belong to it, as for
// md5sum; a CR LF line end does not, and a CR inside a name is escaped.
TEST(Digest, NamesKeepTheirOuterBlanks) {
  TVtTestTree t({"plain=p"});
  // The lone byte 0xCF is not valid UTF-8, so names have to pass through as plain bytes.
  const std::vector<std::string> names = {" lead", "trail ", "ctl\x11", "\xCF", "cr\rx"};
  std::vector<std::string> files;
  for (const std::string& n : names) {
    VtTestWriteFile(t.Path(n), n);
    files.push_back(t.Path(n));
  }
  std::string err;
  ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path("sums.md5"), dgMd5, err)) << err;
  EXPECT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && md5sum -c --status sums.md5"), 0);
  std::vector<std::string> report;
  bool ok = false;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("sums.md5"), &report, ok, err), 5);
  EXPECT_TRUE(ok) << (report.empty() ? err : report[0]);
  // sed puts a CR before each LF. The verifier has to drop that one character and still keep the
  // blank that ends "trail ".
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && md5sum ' lead' 'trail ' | sed 's/$/\\r/' > crlf.md5"), 0);
  EXPECT_EQ(VtVerifyDigestFile(t.Path("crlf.md5"), &report, ok, err), 2);
  EXPECT_EQ(report, (std::vector<std::string>{"OK  lead", "OK trail "}));
}

// Only plain files are hashed: devices, FIFOs and the endless files of /proc
// are reported at once; long names are cut in the report.
TEST(Digest, VerifyHashesRegularFilesOnlyAndCutsLongNames) {
  TVtTestTree t({"zero->/dev/zero", "pagemap->/proc/self/pagemap", "dir/"});
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
  // file type has to be known before such an open.
  mkfifo(t.Path("fifo").c_str(), 0644);
  std::string longName(5000, 'n');
  VtTestWriteFile(t.Path("list.md5"),
                  "d41d8cd98f00b204e9800998ecf8427e  zero\n"
                  "d41d8cd98f00b204e9800998ecf8427e  pagemap\n"
                  "d41d8cd98f00b204e9800998ecf8427e  fifo\n"
                  "d41d8cd98f00b204e9800998ecf8427e  dir\n"
                  "d41d8cd98f00b204e9800998ecf8427e  " +
                      longName + "\n");
  std::vector<std::string> report;
  bool ok = true;
  std::string err;
  EXPECT_EQ(VtVerifyDigestFile(t.Path("list.md5"), &report, ok, err), 5);
  EXPECT_FALSE(ok);
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[0], "FALSCH zero (keine regulaere Datei)");
  EXPECT_EQ(report[1], "FALSCH pagemap (keine regulaere Datei)");
  EXPECT_EQ(report[2], "FALSCH fifo (keine regulaere Datei)");
  EXPECT_EQ(report[3], "FALSCH dir (keine regulaere Datei)");
  // 5000 characters are more than a file name may have on Linux, so the file counts as missing;
  // the report keeps the first 300 and adds three dots.
  EXPECT_EQ(report[4], "FEHLT " + std::string(300, 'n') + "...");
}

// Cancelled inside a large file: writing leaves no checksum file, checking
// says so instead of a verdict.
TEST(Digest, CancelInsideAFile) {
  TVtTestTree t({"big#3000000", "small=x"});
  const std::vector<std::string> files = {t.Path("small"), t.Path("big")};
  std::string err;
  // The counter lives in the lambda, so each cancelAt call starts afresh. cancelAt(3) answers no
  // to the first three questions and yes from the fourth on.
  auto cancelAt = [](int AAfter) { return TVtJobCancel([calls = 0, AAfter]() mutable { return calls++ >= AAfter; }); };
  EXPECT_FALSE(VtWriteDigestFile(files, t.Root(), t.Path("s.md5"), dgMd5, err, {}, cancelAt(3)));
  EXPECT_EQ(err, "Abgebrochen.");
  EXPECT_FALSE(VtTestExists(t.Path("s.md5")));
  ASSERT_TRUE(VtWriteDigestFile(files, t.Root(), t.Path("s.md5"), dgMd5, err)) << err;
  std::vector<std::string> report;
  bool ok = true;
  // The check of small was finished and that of big was not, so the count is 1 and big gets no
  // line at all, neither OK nor FALSCH.
  EXPECT_EQ(VtVerifyDigestFile(t.Path("s.md5"), &report, ok, err, {}, cancelAt(3)), 1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "Abgebrochen.");
  EXPECT_EQ(report, (std::vector<std::string>{"OK small"}));
}
