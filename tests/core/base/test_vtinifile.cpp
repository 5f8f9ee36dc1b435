/*
 * Checks the INI class from text to sections and back: parsing, quoting, typed getters and
 * setters, lookups, and loading and saving real files. Names match without regard to case, while
 * order and first spelling are kept. Many tests save, load the result again and compare the two
 * AsString texts, because whatever is written must read back as the same keys. A failed load
 * leaves the contents in memory as they were, and a failed save leaves the file on disk as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "vtinifile.h"
#include "vttesttree.h"

namespace {

// One trip through text. The result equals the input only if the written form is stable.
std::string Reloaded(const TVtIniFile& ini) {
  TVtIniFile again;
  again.LoadFromString(ini.AsString());
  return again.AsString();
}

// Uses lstat, so for a link it would give the mode of the link and not of its target.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(IniParse, SectionsMergeAndKeepFirstSpelling) {
  TVtIniFile ini;
  // The input mixes line ends: a CR alone also ends a line, otherwise the comment after it would
  // become part of the ForeColor value.
  ini.LoadFromString(
      "# comment\n"
      "[Colors]\r\n"
      "  ForeColor  =  $000000   \r"
      "; another comment\n"
      "\n"
      "[other]\n"
      "x=1\n"
      "[colors]\n"
      "BACKCOLOR=$ffffff\n"
      "forecolor=$0000ff\n");
  // "[colors]" reopens the first section instead of adding a third. Its "forecolor" replaces the
  // value of ForeColor, and BACKCOLOR comes second.
  ASSERT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(ini.SectionName(0), "Colors");
  EXPECT_TRUE(ini.SectionExists("COLORS"));
  EXPECT_EQ(ini.KeyCount("colors"), 2);
  EXPECT_EQ(ini.KeyName("Colors", 0), "ForeColor");  // last value, first spelling and place
  EXPECT_EQ(ini.GetString("Colors", "FORECOLOR"), "$0000ff");
  EXPECT_EQ(ini.KeyName("Colors", 1), "BACKCOLOR");
  // An index past the end and an unknown section both give an empty name, not an error.
  EXPECT_EQ(ini.KeyName("Colors", 2), "");
  EXPECT_EQ(ini.KeyName("Missing", 0), "");
  EXPECT_EQ(ini.AsString(), "[Colors]\nForeColor=$0000ff\nBACKCOLOR=$ffffff\n\n[other]\nx=1\n\n");
}

TEST(IniParse, OddLines) {
  TVtIniFile ini;
  ini.LoadFromString(
      "loose line before any header\n"
      "top=1\n"
      "[ Spaced]\n"
      "bare word\n"
      "=no key\n"
      "a=b=c\n"
      "semi=x;y # not a comment\n"
      "[]\n"
      "late=2\n");
  // The line without "=" above the first header is dropped and so is "=no key", but inside a
  // section "bare word" becomes a key with an empty value. "[]" leads back to the unnamed section,
  // so "late" joins "top" and no third section appears.
  EXPECT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(ini.SectionName(0), "");
  EXPECT_EQ(ini.GetString("", "top"), "1");
  EXPECT_EQ(ini.GetString("", "late"), "2");
  // The blank inside the brackets belongs to the name; section names are not trimmed.
  EXPECT_EQ(ini.SectionName(1), " Spaced");
  EXPECT_TRUE(ini.KeyExists(" spaced", "bare word"));
  // The key exists with an empty value, so the default is not used.
  EXPECT_EQ(ini.GetString(" Spaced", "bare word", "dflt"), "");
  // Only the first "=" separates; later ones belong to the value.
  EXPECT_EQ(ini.GetString(" Spaced", "a"), "b=c");
  EXPECT_EQ(ini.GetString(" Spaced", "semi"), "x;y # not a comment");
  EXPECT_EQ(ini.KeyCount(" Spaced"), 3);
  // The keys without a header are written first, so they come back where they were.
  EXPECT_EQ(ini.AsString(), "top=1\nlate=2\n[ Spaced]\nbare word=\na=b=c\nsemi=x;y # not a comment\n\n");
  EXPECT_EQ(Reloaded(ini), ini.AsString());
}

TEST(IniParse, UnnamedSectionWrittenLaterStillSavesFirst) {
  TVtIniFile ini;
  ini.SetString("Left", "path", "/tmp");
  ini.SetString("", "loose", "v");
  // Keys of the unnamed section have no header of their own. Written after "[Left]", "loose" would
  // load back as a key of Left.
  EXPECT_EQ(ini.AsString(), "loose=v\n[Left]\npath=/tmp\n\n");
}

// Each pair holds a value and the exact line expected in the file.
class IniQuoting : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(IniQuoting, ValueSurvivesSaveAndLoad) {
  const auto [value, line] = GetParam();
  TVtIniFile ini;
  ini.SetString("S", "k", value);
  EXPECT_EQ(ini.AsString(), std::string("[S]\n") + line + "\n\n");
  TVtIniFile again;
  again.LoadFromString(ini.AsString());
  EXPECT_EQ(again.GetString("S", "k", "dflt"), value);
}

// Quotes are added where loading would change the value: blanks or control characters at either
// end, or a quote at the front. Inner quotes are not escaped, since loading takes off just one
// outer pair: "q" with its quotes is stored with two on each side and comes back with one. A quote
// at the end alone, as in close", needs no protection.
INSTANTIATE_TEST_SUITE_P(Values, IniQuoting,
                         testing::Values(std::pair{"", "k="}, std::pair{" lead", "k=\" lead\""},
                                         std::pair{"trail ", "k=\"trail \""}, std::pair{"\"q\"", "k=\"\"q\"\""},
                                         std::pair{"\"open", "k=\"\"open\""}, std::pair{"close\"", "k=close\""},
                                         std::pair{"\"", "k=\"\"\""}, std::pair{"in ner", "k=in ner"},
                                         std::pair{"tab\t", "k=\"tab\t\""}, std::pair{"\x01ctl", "k=\"\x01ctl\""},
                                         std::pair{"cr\x1f", "k=\"cr\x1f\""}));

TEST(IniQuote, FreeRoutines) {
  EXPECT_EQ(VtUnquote("\"a\"b\""), "a\"b");
  // A single quote character is not a pair, so it stays.
  EXPECT_EQ(VtUnquote("\""), "\"");
  EXPECT_EQ(VtMaybeQuote("\ttab"), "\"\ttab\"");  // loading would trim the TAB
  EXPECT_EQ(VtBoolToStr(true), "1");
  EXPECT_EQ(VtBoolToStr(false), "0");
}

struct TypedCase {
  const char* stored;  // nullptr: key absent
  int64_t integer;     // with default 99
  // A default stored in the row could not tell a fallback from a parsed value, so -1 stands for
  // whichever default the call passes.
  int bool_;           // with default false / true: -1 means "the default"
  int32_t color;       // with default 0x123456
};

class IniTyped : public testing::TestWithParam<TypedCase> {};

TEST_P(IniTyped, GettersFallBackToDefault) {
  const TypedCase c = GetParam();
  TVtIniFile ini;
  // With a null pointer nothing is loaded, so even the section is missing.
  if (c.stored) ini.LoadFromString(std::string("[S]\nk=") + c.stored + "\n");
  EXPECT_EQ(ini.GetInteger("S", "k", 99), c.integer);
  // Asked with both defaults: a getter that merely returned false for unknown text would pass this
  // line and fail the next.
  EXPECT_EQ(ini.GetBool("S", "k", false), c.bool_ == -1 ? false : bool(c.bool_));
  EXPECT_EQ(ini.GetBool("S", "k", true), c.bool_ == -1 ? true : bool(c.bool_));
  EXPECT_EQ(ini.GetColor("S", "k", 0x123456), c.color);
}

// "$" introduces hexadecimal. A colour needs it: "16711680" equals $FF0000 as a number but gives
// the default colour. Of a longer colour the low 24 bits count, so $1FF0000 becomes 0xFF0000. For
// a bool, "1" and "-1" are true and "2" is not understood. Text that is not wholly a number, such
// as "12ab", gives the default, and so does 9223372036854775808, one more than int64_t can hold,
// while its negative still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTyped,
    testing::Values(TypedCase{nullptr, 99, -1, 0x123456}, TypedCase{"", 99, -1, 0x123456},
                    TypedCase{"-5", -5, -1, 0x123456}, TypedCase{"1", 1, 1, 0x123456}, TypedCase{"-1", -1, 1, 0x123456},
                    TypedCase{"0", 0, 0, 0x123456}, TypedCase{"2", 2, -1, 0x123456}, TypedCase{"Ja", 99, 1, 0x123456},
                    TypedCase{"ON", 99, 1, 0x123456}, TypedCase{"nein", 99, -1, 0x123456},
                    TypedCase{"y", 99, -1, 0x123456}, TypedCase{"off", 99, 0, 0x123456}, TypedCase{"$10", 16, -1, 0x10},
                    TypedCase{"-$10", -16, -1, 0x123456}, TypedCase{"12ab", 99, -1, 0x123456},
                    TypedCase{"16711680", 16711680, -1, 0x123456}, TypedCase{"$FF0000", 0xFF0000, -1, 0xFF0000},
                    TypedCase{"$1FF0000", 0x1FF0000, -1, 0xFF0000}, TypedCase{"$", 99, -1, 0x123456},
                    TypedCase{"$12G", 99, -1, 0x123456}, TypedCase{"9223372036854775808", 99, -1, 0x123456},
                    TypedCase{"-9223372036854775808", INT64_MIN, -1, 0x123456}));

TEST(IniTypedSet, StoredForms) {
  TVtIniFile ini;
  EXPECT_TRUE(ini.SetInteger("S", "i", -5));
  EXPECT_TRUE(ini.SetBool("S", "b", true));
  EXPECT_TRUE(ini.SetColor("S", "red", 255));
  // Colours are written as six hex digits, so only the low 24 bits of 0x7FFFFFFF remain.
  EXPECT_TRUE(ini.SetColor("S", "white", 0x7FFFFFFF));
  EXPECT_EQ(ini.AsString(), "[S]\ni=-5\nb=1\nred=$0000ff\nwhite=$ffffff\n\n");
}

TEST(IniSet, RefusesWhatTheFormatCannotHold) {
  TVtIniFile ini;
  ini.SetString("Left", "path", "/home");
  const std::string before = ini.AsString();
  // Written as it stands, this value would load back as three lines: the path, a new section
  // header and a key inside it. A lone CR in the next case would do the same, since it ends a line
  // too.
  EXPECT_FALSE(ini.SetString("Left", "path", "/x\n[Configuration]\nEditor=evil"));
  EXPECT_FALSE(ini.SetString("Left", "path", "/x\rEditor=evil"));
  EXPECT_FALSE(ini.SetString("Le\nft", "path", "/x"));
  EXPECT_FALSE(ini.SetString("Left", "pa\rth", "/x"));
  // The line "a=b=/x" would load as key "a" with the value "b=/x".
  EXPECT_FALSE(ini.SetString("Left", "a=b", "/x"));
  EXPECT_FALSE(ini.SetString("Left", "", "/x"));
  // Names that would load back as a section header, a comment or another key.
  for (const char* key : {"[x", "#note", ";note", " sortorder", "path ", "\tk", "k\x01"})
    EXPECT_FALSE(ini.SetString("Left", key, "y]")) << key;
  EXPECT_FALSE(ini.SetInteger("New\n", "k", 1));
  // A refused call must leave no trace, not even an empty section made before the key or value was
  // checked.
  EXPECT_EQ(ini.AsString(), before);
  EXPECT_FALSE(ini.SectionExists("New\n"));
}

TEST(IniKeys, DeleteAndCase) {
  TVtIniFile ini;
  ini.SetString("Sec", "Key", "1");
  // Another spelling finds the same section and key: the value changes and the first spelling
  // stays.
  ini.SetString("SEC", "KEY", "2");
  ini.SetString("sec", "other", "3");
  EXPECT_EQ(ini.AsString(), "[Sec]\nKey=2\nother=3\n\n");
  ini.DeleteKey("sec", "key");
  // Deleting something absent does nothing.
  ini.DeleteKey("none", "key");
  EXPECT_FALSE(ini.KeyExists("Sec", "Key"));
  EXPECT_EQ(ini.KeyCount("Sec"), 1);
  ini.DeleteSection("SEC");
  ini.DeleteSection("none");
  EXPECT_EQ(ini.SectionCount(), 0);
  EXPECT_EQ(ini.GetString("Sec", "other", "d"), "d");
  EXPECT_EQ(ini.SectionCount(), 0);  // getters create nothing
}

TEST(IniEncoding, ByteOrderMarksAreReadAndNeverWritten) {
  // "[S]\nk=Ä😀\n" in UTF-16, plus a trailing odd byte that is ignored.
  const std::string le("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xC4\0\x3D\xD8\x00\xDE\n\0\x01", 23);
  // The length is given because the text holds NUL bytes. D83D DE00 is a surrogate pair for the
  // single code point U+1F600, so it must become one four-byte UTF-8 sequence and not two of three
  // bytes.
  const std::string be("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0\xC4\xD8\x3D\xDE\x00\0\n", 22);
  const std::string utf8bom = "\xEF\xBB\xBF[S]\nk=\xC3\x84\xF0\x9F\x98\x80\n";
  for (const std::string& bytes : {le, be, utf8bom}) {
    TVtTestTree tree;
    const std::string path = tree.Path("zarodo.ini");
    VtTestWriteFile(path, bytes);
    TVtIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path));
    EXPECT_EQ(ini.GetString("S", "k"), "\xC3\x84\xF0\x9F\x98\x80");
    // Saving over the same path replaces the UTF-16 or marked file with plain UTF-8.
    ASSERT_TRUE(ini.SaveToFile(path));
    EXPECT_EQ(VtTestReadFile(path), "[S]\nk=\xC3\x84\xF0\x9F\x98\x80\n\n");
  }
  // Streams go through the same detection of the encoding as files.
  std::istringstream in(le);
  TVtIniFile fromStream;
  ASSERT_TRUE(fromStream.LoadFromStream(in));
  EXPECT_EQ(fromStream.GetString("S", "k"), "\xC3\x84\xF0\x9F\x98\x80");
  std::ostringstream out;
  EXPECT_TRUE(fromStream.SaveToStream(out));
  EXPECT_EQ(out.str(), "[S]\nk=\xC3\x84\xF0\x9F\x98\x80\n\n");
}

TEST(IniFile, MissingFileKeepsContentsAndRecordsPath) {
  TVtTestTree tree;
  TVtIniFile ini;
  ini.SetString("S", "k", "v");
  // A file that does not exist yet counts as success: the settings in memory stay, and the path is
  // remembered.
  EXPECT_TRUE(ini.LoadFromFile(tree.Path("absent.ini")));
  EXPECT_EQ(ini.FileName(), tree.Path("absent.ini"));
  EXPECT_EQ(ini.GetString("S", "k"), "v");
  // ClearSections empties the contents but keeps the path, while Clear forgets both.
  ini.ClearSections();
  EXPECT_EQ(ini.FileName(), tree.Path("absent.ini"));
  ini.Clear();
  EXPECT_EQ(ini.FileName(), "");
}

TEST(IniFile, UnreadableFileIsReportedAndContentsStay) {
  TVtTestTree tree({"conf.ini/"});
  TVtIniFile ini;
  ini.SetString("S", "k", "v");
  EXPECT_FALSE(ini.LoadFromFile(tree.Path("conf.ini")));  // a directory
  EXPECT_NE(ini.LastError().find("keine normale Datei"), std::string::npos) << ini.LastError();
  EXPECT_EQ(ini.GetString("S", "k"), "v");
  chmod(tree.Path("conf.ini").c_str(), 0);
  VtTestWriteFile(tree.Path("locked.ini"), "[S]\nk=x\n");
  chmod(tree.Path("locked.ini").c_str(), 0);
  // Root may read a file whatever its mode, so the refusal shows only for other users.
  if (getuid() != 0) {
    EXPECT_FALSE(ini.LoadFromFile(tree.Path("locked.ini")));
    EXPECT_NE(ini.LastError().find("kann nicht gelesen werden"), std::string::npos);
  }
}

// Only regular files of a sane size are read: a FIFO would block the start,
// /dev/zero would fill the memory.
TEST(IniFile, SpecialAndHugeFilesAreRefused) {
  TVtTestTree tree;
  ASSERT_EQ(mkfifo(tree.Path("fifo.ini").c_str(), 0644), 0);
  VtTestWriteFile(tree.Path("huge.ini"), "[S]\n");
  // truncate makes a sparse file, so one byte over the limit costs hardly any disk space.
  ASSERT_EQ(truncate(tree.Path("huge.ini").c_str(), TVtIniFile::kMaxFileSize + 1), 0);
  for (const std::string& path : {tree.Path("fifo.ini"), std::string("/dev/zero"), tree.Path("huge.ini")}) {
    TVtIniFile ini;
    ini.SetString("S", "k", "v");
    EXPECT_FALSE(ini.LoadFromFile(path)) << path;
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(ini.GetString("S", "k"), "v");
  }
}

// Many keys: found without case, kept in file order with their first
// spelling, and still right after deletions in the middle.
TEST(IniKeys, LargeSectionsKeepOrderCaseAndLookups) {
  std::string text = "[Big]\n";
  for (int i = 0; i < 20000; ++i) text += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  // "KEY5" gives Key5 a new value in its old place, and "[big]" continues the same section. Only
  // "extra" is new, which makes 20001 keys with "extra" at index 20000.
  text += "KEY5=again\n[big]\nextra=1\n";
  TVtIniFile ini;
  ini.LoadFromString(text);
  EXPECT_EQ(ini.SectionCount(), 1);
  EXPECT_EQ(ini.KeyCount("BIG"), 20001);
  EXPECT_EQ(ini.GetString("big", "key19999"), "v19999");
  EXPECT_EQ(ini.GetString("Big", "Key5"), "again");
  EXPECT_EQ(ini.KeyName("Big", 5), "Key5");
  EXPECT_EQ(ini.KeyName("Big", 20000), "extra");
  ini.DeleteKey("big", "KEY100");
  EXPECT_FALSE(ini.KeyExists("Big", "Key100"));
  // Everything behind the deleted key moves up by one, so Key101 is now at index 100. A lookup
  // that remembers positions has to follow, which the next lines check by reading and writing
  // Key101.
  EXPECT_EQ(ini.KeyName("Big", 100), "Key101");
  EXPECT_EQ(ini.GetString("Big", "key101"), "v101");
  ini.SetString("BIG", "key101", "new");
  EXPECT_EQ(ini.KeyName("Big", 100), "Key101");
  EXPECT_EQ(ini.GetString("Big", "Key101"), "new");
  // The unnamed section goes in at the front and moves Big from index 0 to 1. Deleting it again
  // moves the others back, and lookups by name must hold both times.
  ini.SetString("", "top", "1");  // the unnamed section goes first
  ini.SetString("Tail", "t", "2");
  EXPECT_EQ(ini.SectionName(0), "");
  EXPECT_EQ(ini.GetString("big", "key7"), "v7");
  EXPECT_EQ(ini.GetString("tail", "T"), "2");
  ini.DeleteSection("");
  EXPECT_EQ(ini.GetString("TAIL", "t"), "2");
  EXPECT_EQ(ini.SectionName(0), "Big");
}

TEST(IniSave, ReplacesAtomicallyKeepingModeAndDroppingComments) {
  TVtTestTree tree({"zarodo.ini=# mine\n[A]\n\nx = 1 \n@0640"});
  const std::string path = tree.Path("zarodo.ini");
  TVtIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path));
  ini.SetString("B", "y", "2");
  ASSERT_TRUE(ini.SaveToFile(path)) << ini.LastError();
  // Saving writes what was parsed, so the comment, the blank line and the spaces around "=" are
  // gone.
  EXPECT_EQ(VtTestReadFile(path), "[A]\nx=1\n\n[B]\ny=2\n\n");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_FALSE(VtTestExists(path + ".tmp"));

  const std::string fresh = tree.Path("new.ini");
  ASSERT_TRUE(ini.SaveToFile(fresh));
  // A new settings file is readable and writable for its owner alone; an existing one keeps its
  // mode, as 0640 above.
  EXPECT_EQ(ModeOf(fresh), 0600u);
  // A successful save makes its target the current file name.
  EXPECT_EQ(ini.FileName(), fresh);
}

// Another instance's temporary file (or a link planted under such a name) is
// never removed, replaced or followed by a save.
TEST(IniSave, TemporaryFilesOfOtherInstancesAreLeftAlone) {
  TVtTestTree tree({"victim=precious", "zarodo.ini.tmp->victim", "stale.ini.tmp=half written"});
  TVtIniFile ini;
  ini.SetString("S", "k", "v");
  // The name "zarodo.ini.tmp" is already taken by a link, so writing through that fixed name would
  // overwrite "victim".
  ASSERT_TRUE(ini.SaveToFile(tree.Path("zarodo.ini"))) << ini.LastError();
  ASSERT_TRUE(ini.SaveToFile(tree.Path("stale.ini"))) << ini.LastError();
  EXPECT_EQ(VtTestReadFile(tree.Path("victim")), "precious");
  EXPECT_EQ(VtTestReadFile(tree.Path("zarodo.ini")), "[S]\nk=v\n\n");
  EXPECT_EQ(VtTestReadFile(tree.Path("stale.ini")), "[S]\nk=v\n\n");
  EXPECT_EQ(VtTestReadFile(tree.Path("stale.ini.tmp")), "half written");
  EXPECT_TRUE(VtTestExists(tree.Path("zarodo.ini.tmp")));
}

// Keys that begin with byte-order-mark bytes (the fuzzing seeds that showed
// it, and one of each mark) save and load back to the same sections.
TEST(IniEncoding, KeysLookingLikeByteOrderMarksSurviveSaving) {
  std::vector<std::string> inputs = {"\xFF\xFEk=1\n[S]\na=b\n", "\xFE\xFFk=1\n[S]\na=b\n",
                                     "\xEF\xBB\xBFk=1\n[S]\na=b\n"};
  // Every fuzzing seed is added as it stands, so a new seed is covered here without a change to
  // the test.
  for (const auto& e : std::filesystem::directory_iterator(std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/ini"))
    inputs.push_back(VtTestReadFile(e.path().string()));
  TVtTestTree tree;
  for (const std::string& input : inputs) {
    TVtIniFile first;
    // LoadFromString takes the leading bytes as part of the key, while LoadFromFile reads them as
    // an encoding mark. The saved file therefore must not begin with the bare key.
    first.LoadFromString(input);
    ASSERT_TRUE(first.SaveToFile(tree.Path("a.ini")));
    TVtIniFile second;
    ASSERT_TRUE(second.LoadFromFile(tree.Path("a.ini")));
    EXPECT_EQ(second.AsString(), first.AsString()) << testing::PrintToString(input);
  }
  TVtIniFile ini;
  ini.LoadFromString("\xFF\xFEk=1\n[S]\na=b\n");
  ASSERT_TRUE(ini.SaveToFile(tree.Path("b.ini")));
  TVtIniFile back;
  ASSERT_TRUE(back.LoadFromFile(tree.Path("b.ini")));
  // Had the saved file been taken for UTF-16, the section would not be found; the key with its two
  // leading bytes must survive as well.
  EXPECT_EQ(back.GetString("S", "a"), "b");
  EXPECT_EQ(back.GetString("", "\xFF\xFEk"), "1");
}

// A loaded key may begin with "[" (the setters refuse such names, the file
// may hold them): its saved line must not read back as a section header.
TEST(IniSave, KeysBeginningWithABracketStayKeys) {
  // The first input holds the key "[" with the value "]". Written without quotes it would be
  // "[=]", which begins and ends like a header, so the quotes must be kept although the value
  // alone would not need them.
  for (const char* input : {"[=\"]\"", "[S]\n[k=\"v]\"\nz=1\n", "[k=\"x\"]\""}) {
    TVtIniFile first;
    first.LoadFromString(input);
    TVtIniFile second;
    second.LoadFromString(first.AsString());
    EXPECT_EQ(second.AsString(), first.AsString()) << input;
    // Equal text could still hide a key that turned into a section, so the sections are counted as
    // well.
    EXPECT_EQ(second.SectionCount(), first.SectionCount()) << input;
  }
}

TEST(IniSave, LinkedConfigurationIsWrittenWhereItLives) {
  TVtTestTree tree({"dotfiles/zarodo.ini=[S]\nk=old\n", "conf.ini->dotfiles/zarodo.ini"});
  TVtIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(tree.Path("conf.ini")));
  ini.SetString("S", "k", "new");
  ASSERT_TRUE(ini.SaveToFile(tree.Path("conf.ini")));
  struct stat st {};
  // Renaming a new file over "conf.ini" itself would turn the link into a plain file and leave the
  // one in "dotfiles" with its old content.
  ASSERT_EQ(lstat(tree.Path("conf.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(VtTestReadFile(tree.Path("dotfiles/zarodo.ini")), "[S]\nk=new\n\n");
}

TEST(IniSave, FailuresLeaveTheOldFileUntouched) {
  TVtTestTree tree({"dir.ini/", "nodir/"});
  TVtIniFile ini;
  ini.SetString("S", "k", "v");
  EXPECT_FALSE(ini.SaveToFile(tree.Path("dir.ini")));
  EXPECT_NE(ini.LastError().find("dir.ini"), std::string::npos);
  // The save does not create missing folders, so the temporary file has no place to go.
  EXPECT_FALSE(ini.SaveToFile(tree.Path("missing/zarodo.ini")));
  EXPECT_NE(ini.LastError().find("kann nicht angelegt werden"), std::string::npos);

  // A full file system: the write or the sync fails, the old file stays whole.
  const std::string mnt = tree.Path("nodir");
  // Mounting needs privileges; without them the rest is skipped, after the checks above have
  // already run.
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs mount";
  const std::string path = mnt + "/zarodo.ini";
  VtTestWriteFile(path, "[S]\nk=old\n");
  // dd writes until the mount is full and so ends with an error, which is expected and not
  // checked.
  VtTestShell("dd if=/dev/zero of=" + VtTestQuote(mnt + "/fill") + " bs=4k 2>/dev/null");
  // 200000 bytes would not fit into 64 KB even on an empty mount.
  ini.SetString("S", "big", std::string(200000, 'x'));
  EXPECT_FALSE(ini.SaveToFile(path));
  EXPECT_NE(ini.LastError().find("kann nicht gespeichert werden"), std::string::npos);
  EXPECT_EQ(VtTestReadFile(path), "[S]\nk=old\n");
  EXPECT_FALSE(VtTestExists(path + ".tmp"));
  // Unmounted before the tree goes away, since a folder in use as a mount point cannot be removed.
  umount(mnt.c_str());
}
