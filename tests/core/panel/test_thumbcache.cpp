// The shared thumbnail cache, checked against the desktop's own tools: gio
// for the spelling of URIs, md5sum for the file names, netpbm's PNG encoder
// and decoder for the text chunks other programs write and read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>

#include "vtpngtext.h"
#include "vttestenv.h"
#include "vttesttree.h"
#include "vtthumbcache.h"

namespace {

// A small green PNG from netpbm, with text chunks from a "key value" file
// when given (zTXt when compressed).
std::string NetpbmPng(TVtTestTree& t, const std::string& AKeys = "", bool ACompressed = false) {
  // The shell returns the status of the last command in the pipe, so the check below sees directly
  // whether pnmtopng succeeded.
  std::string cmd = "ppmmake rgb:10/80/20 6 4 | pnmtopng";
  if (!AKeys.empty()) {
    // The key file lies at the top of the test tree and is overwritten by each call with keys, so
    // it does not disturb the entry counts of the cache folders.
    VtTestWriteFile(t.Path("keys.txt"), AKeys);
    cmd += (ACompressed ? " -ztxt " : " -text ") + VtTestQuote(t.Path("keys.txt"));
  }
  std::string png;
  EXPECT_EQ(VtTestShell(cmd + " 2>/dev/null", &png), 0);
  return png;
}

// The text chunks as netpbm's decoder reads them: "key value" per line.
std::string NetpbmText(TVtTestTree& t, const std::string& APngFile) {
  std::string out;
  // The decoder writes the text chunks to text.out and its picture is thrown away. tr squeezes
  // runs of blanks to one, so padding between key and value does not matter to the caller; a value
  // with double blanks would be squeezed too.
  EXPECT_EQ(VtTestShell("pngtopnm -text " + VtTestQuote(t.Path("text.out")) + " " + VtTestQuote(APngFile) +
                            " >/dev/null 2>&1 && tr -s ' ' < " + VtTestQuote(t.Path("text.out")),
                        &out),
            0);
  return out;
}

mode_t ModeOf(const std::string& APath) {
  struct stat st {};
  EXPECT_EQ(stat(APath.c_str(), &st), 0) << APath;
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky, so
  // the result compares directly with values such as 0600.
  return st.st_mode & 07777;
}

size_t EntriesIn(const std::string& ADir) {
  size_t n = 0;
  // A folder that cannot be opened counts as 0 entries, which makes a test that expects 1 fail
  // instead of crash.
  if (DIR* d = opendir(ADir.c_str())) {
    while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
  }
  return n;
}

struct stat StatOf(const std::string& APath) {
  struct stat st {};
  // ASSERT cannot be used in a function that returns a value. After a failed stat the caller goes
  // on with a zeroed struct.
  EXPECT_EQ(stat(APath.c_str(), &st), 0) << APath;
  return st;
}

// gio needs the file to exist, so each name is created on disk before both spellings are compared.
// The names cover URI punctuation, blanks, UTF-8, bytes that are not valid UTF-8, and control
// characters.
TEST(ThumbUri, SpelledAsGioSpellsIt) {
  if (!VtTestHaveProgram("gio")) GTEST_SKIP() << "gio is not installed";
  TVtTestTree t({"d/"});
  const std::vector<std::string> names = {"plain-name_1.0~x.jpg",      "a b;c#d?e%f&g=h+i,j!k$l'm(n)o*p:q@r.png",
                                          "[s]t{u}v^w`x|y\\z\"<>.gif", "\xc3\xa4ml\xc3\xa4ut.png",
                                          "latin1 \xe4\xff.png",       "tab\there\x01.bmp",
                                          "dir.jpg/inner.jpg"};
  for (const std::string& name : names) {
    const std::string path = t.Path("d/" + name);
    // The last name holds a slash, so its folder has to be there before the file can be written
    // into it.
    if (name.find('/') != std::string::npos) t.Add("d/dir.jpg/");
    VtTestWriteFile(path, "x");
    std::string out;
    ASSERT_EQ(VtTestShell("gio info -a standard::name " + VtTestQuote(path) + " | sed -n 's/^uri: //p'", &out), 0);
    // sed ends its output with a newline, which is added to our side as well.
    EXPECT_EQ(VtThumbUri(path) + "\n", out) << name;
  }
  // A URI needs an absolute path; a relative or empty one yields the empty string, not a guess
  // based on the working directory.
  EXPECT_EQ(VtThumbUri("relative/x.png"), "");
  EXPECT_EQ(VtThumbUri(""), "");
}

TEST(ThumbCache, FolderFollowsXdgCacheHomeThenHome) {
  {
    TVtTestEnv cache("XDG_CACHE_HOME", "/x/cache");
    TVtTestHome home("/home/u");
    EXPECT_EQ(VtThumbCacheDir(), "/x/cache/thumbnails");
  }
  {
    // A relative value is to be ignored.
    TVtTestEnv cache("XDG_CACHE_HOME", "rel/cache");
    TVtTestHome home("/home/u");
    EXPECT_EQ(VtThumbCacheDir(), "/home/u/.cache/thumbnails");
  }
  {
    TVtTestEnv cache("XDG_CACHE_HOME", std::nullopt);
    TVtTestEnv home("HOME", std::nullopt);
    // With neither variable set there is no cache folder, and then even an absolute path outside
    // any cache is not covered.
    EXPECT_EQ(VtThumbCacheDir(), "");
    EXPECT_FALSE(TVtThumbCache().Covers("/pics/a.png"));
  }
}

TEST(ThumbCache, StoredThumbnailIsNamedAndMarkedForOtherPrograms) {
  if (!VtTestHaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm is not installed";
  TVtTestTree t({"pics/", "home/"});
  const std::string pic = t.Path("pics/Urlaub 1.jpg");
  VtTestWriteFile(pic, "picture bytes");
  // The folder does not exist yet and is given with a trailing slash. Store has to create the
  // levels down to "normal", and the slash must not be doubled in the file name compared below.
  const TVtThumbCache cache(t.Path("home/cache/thumbnails/"));
  ASSERT_TRUE(cache.Store(pic, StatOf(pic), NetpbmPng(t)));

  const std::string uri = VtThumbUri(pic);
  std::string md5;
  // printf %s writes the URI without a newline, which would change the sum, and takes it as an
  // argument, so its percent escapes are not read as format codes.
  ASSERT_EQ(VtTestShell("printf %s " + VtTestQuote(uri) + " | md5sum | cut -c1-32", &md5), 0);
  // Only the 32 hex digits are used, without the newline that cut leaves behind them.
  const std::string file = t.Path("home/cache/thumbnails/normal/" + md5.substr(0, 32) + ".png");
  EXPECT_EQ(cache.FileOf(uri, "normal"), file);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(t.Path("home/cache/thumbnails")), 0700u);
  EXPECT_EQ(ModeOf(t.Path("home/cache/thumbnails/normal")), 0700u);
  EXPECT_EQ(EntriesIn(t.Path("home/cache/thumbnails/normal")), 1u);  // no temporary file left

  const struct stat st = StatOf(pic);
  // The comparison covers the order of the chunks as well as their values. The size is 13 because
  // "picture bytes" has 13 characters.
  EXPECT_EQ(NetpbmText(t, file), "Thumb::URI " + uri + "\nThumb::MTime " + std::to_string(st.st_mtime) +
                                     "\nThumb::Size 13\nSoftware Veltrane\n");
  std::string png;
  // Find hands back the stored file byte for byte, text chunks included.
  EXPECT_TRUE(cache.Find(pic, st, png));
  EXPECT_EQ(png, VtTestReadFile(file));
  std::string out;
  EXPECT_EQ(VtTestShell("pngtopnm " + VtTestQuote(file) + " | head -c 2", &out), 0);
  EXPECT_EQ(out, "P6");  // the picture data is intact

  // Stored again: replaced in place, still one file.
  ASSERT_TRUE(cache.Store(pic, st, NetpbmPng(t)));
  EXPECT_EQ(EntriesIn(t.Path("home/cache/thumbnails/normal")), 1u);
}

TEST(ThumbCache, OnlyAThumbnailOfTheFileAsItIsNowIsFound) {
  if (!VtTestHaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm is not installed";
  TVtTestTree t({"pics/", "cache/"});
  const std::string pic = t.Path("pics/a.png");
  VtTestWriteFile(pic, "0123456789");
  const TVtThumbCache cache(t.Path("cache"));
  struct stat st = StatOf(pic);
  const std::string uri = VtThumbUri(pic), mtime = std::to_string(st.st_mtime);
  struct Case {
    const char* Name;
    const char* Size;  // folder
    std::string Keys;
    bool Compressed;
    bool Found;
  };
  // The rows show which keys decide. The URI must be equal, so one added "x" is a miss. The time
  // is required and its fraction is ignored: mtime + ".25" still matches, one second less does
  // not. The size may be absent, but if given it must match the 10 bytes of the picture: 10 is
  // found, 11 is not.
  const std::vector<Case> cases = {
      {"tEXt from another program", "normal", "Thumb::URI " + uri + "\nThumb::MTime " + mtime + "\n", false, true},
      {"zTXt, large size", "large", "Thumb::URI " + uri + "\nThumb::MTime " + mtime + "\nThumb::Size 10\n", true, true},
      {"fractional time", "normal", "Thumb::URI " + uri + "\nThumb::MTime " + mtime + ".25\n", false, true},
      {"older time", "normal", "Thumb::URI " + uri + "\nThumb::MTime " + std::to_string(st.st_mtime - 1) + "\n", false,
       false},
      {"other size", "normal", "Thumb::URI " + uri + "\nThumb::MTime " + mtime + "\nThumb::Size 11\n", false, false},
      {"other file", "normal", "Thumb::URI " + uri + "x\nThumb::MTime " + mtime + "\n", false, false},
      {"no time", "normal", "Thumb::URI " + uri + "\n", false, false},
      {"no keys", "normal", "", false, false},
  };
  for (const Case& c : cases) {
    t.Add("cache/normal/");
    t.Add("cache/large/");
    // Find looks in more than one size folder, so the file left in "large" by the second row would
    // turn the later misses into hits. The pattern stands outside the quotes so that the shell
    // expands it.
    VtTestShell("rm -f " + VtTestQuote(t.Path("cache")) + "/*/*.png");
    VtTestWriteFile(cache.FileOf(uri, c.Size), NetpbmPng(t, c.Keys, c.Compressed));
    // The old content proves that a miss empties the result; it must not survive the call.
    std::string png = "stale";
    EXPECT_EQ(cache.Find(pic, st, png), c.Found) << c.Name;
    EXPECT_EQ(png.empty(), !c.Found) << c.Name;
  }
  // Damaged or foreign bytes under the name are no thumbnail.
  VtTestWriteFile(cache.FileOf(uri, "normal"), "\x89PNG\r\n\x1a\n garbage");
  std::string png;
  EXPECT_FALSE(cache.Find(pic, st, png));
}

TEST(ThumbCache, TheCacheFolderAndRelativePathsAreNotCovered) {
  const TVtThumbCache cache("/home/u/.cache/thumbnails");
  EXPECT_TRUE(cache.Covers("/home/u/pics/a.png"));
  // The name begins with the cache folder's own path but is a sibling. A plain prefix comparison
  // would wrongly refuse it; the match has to end at a slash or at the end of the path.
  EXPECT_TRUE(cache.Covers("/home/u/.cache/thumbnails-old/a.png"));
  EXPECT_FALSE(cache.Covers("/home/u/.cache/thumbnails/normal/0123.png"));
  EXPECT_FALSE(cache.Covers("/home/u/.cache/thumbnails"));
  EXPECT_FALSE(cache.Covers("pics/a.png"));
  TVtTestTree t({"cache/normal/"});
  const TVtThumbCache real(t.Path("cache"));
  const std::string inside = t.Path("cache/normal/x.png");
  VtTestWriteFile(inside, "x");
  EXPECT_FALSE(real.Store(inside, StatOf(inside), "\x89PNG"));
  // The one entry is x.png itself, so the refused Store has added nothing.
  EXPECT_EQ(EntriesIn(t.Path("cache/normal")), 1u);
}

TEST(PngText, WrittenChunksReadBackAndBadInputIsRefused) {
  if (!VtTestHaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm is not installed";
  TVtTestTree t;
  const std::string plain = NetpbmPng(t);
  // A value of 300 bytes needs more than the lowest byte of the chunk's length field.
  const std::string png = VtPngWithText(plain, {{"A", "1"}, {"Long::Key", std::string(300, 'v')}});
  ASSERT_FALSE(png.empty());
  const TVtPngText text = VtPngTextOf(png);
  ASSERT_EQ(text.size(), 2u);
  // Chunks come back in the order in which they were given.
  EXPECT_EQ(text[1], (std::pair<std::string, std::string>("Long::Key", std::string(300, 'v'))));
  std::string v;
  EXPECT_TRUE(VtPngTextValue(text, "A", v));
  EXPECT_EQ(v, "1");
  EXPECT_FALSE(VtPngTextValue(text, "B", v));

  EXPECT_EQ(VtPngWithText("not a png", {{"A", "1"}}), "");
  // A PNG keyword has 1 to 79 bytes, so 80 and the empty one below are refused.
  EXPECT_EQ(VtPngWithText(plain, {{std::string(80, 'k'), "1"}}), "");
  EXPECT_EQ(VtPngWithText(plain, {{"", "1"}}), "");
  // The length is passed because a C string would end at the NUL. In a text chunk NUL separates
  // key and value, so a value cannot hold one.
  EXPECT_EQ(VtPngWithText(plain, {{"A", std::string("a\0b", 3)}}), "");
  EXPECT_TRUE(VtPngTextOf("GIF89a").empty());
  // A chunk whose check sum is wrong is skipped; a cut file ends the reading.
  std::string bad = png;
  // 8 + 25 + 8 = 41 is the offset of the key "A". Flipping one bit there breaks only this chunk's
  // check sum, so the second chunk is still read.
  bad[8 + 25 + 8] ^= 1;  // the first text chunk's data, behind signature, header chunk, length and type
  EXPECT_EQ(VtPngTextOf(bad).size(), 1u);
  // As plain text the first chunk runs from byte 33 to 48: 4 length, 4 type, 3 data ("A", NUL,
  // "1") and 4 check sum. A cut at 50 leaves it whole and only two bytes of the next.
  EXPECT_EQ(VtPngTextOf(png.substr(0, 50)).size(), 1u);
}

}  // namespace
