/*
 * Turns icon words into XPM text, and XPM text into RGBA pixels. On the first path a word becomes
 * a kind, the kind selects a row table, and RowsToXpm wraps the rows in quotes. VtXpmToBitmap goes
 * the other way: it gathers the quoted contents, finds the header, reads the colours into a table,
 * collects the pixel rows and only then fills the picture. Colours travel from VtParseXpmColor to
 * the pixel loop as 0x00BBGGRR, so both ends must agree on red being the low byte.
 */
#include "vticons.h"

#include <unordered_map>

#include "vtstrings.h"

namespace {

// Palette: K black, B blue, R red, Y orange, W white, G green, C grey; "." is
// transparent in every icon.
const char* const kView[] = {
    "16 16 4 1",        ". c None",         "B c #3465A4",      "K c #000000",      "W c #FFFFFF",
    "................", "................", "................", "................", ".....BBBBBB.....",
    "...BBWWWWWWBB...", "..BWWWWKKWWWWB..", ".BWWWWKKKKWWWWB.", ".BWWWWKKKKWWWWB.", "..BWWWWKKWWWWB..",
    "...BBWWWWWWBB...", ".....BBBBBB.....", "................", "................", "................",
    "................",
};

// The first string gives width, height, number of colours and characters per pixel. "16 16 4 1"
// therefore needs four colour lines and sixteen rows of sixteen characters; VtXpmToBitmap skips a
// shorter row, and with one row missing it returns no picture.
const char* const kEdit[] = {
    "16 16 4 1",        ". c None",         "R c #CC0000",      "Y c #F57900",      "K c #000000",
    "................", "............RR..", "...........RRRR.", "..........YRRR..", ".........YYYR...",
    "........YYYY....", ".......YYYY.....", "......YYYY......", ".....YYYY.......", "....YYYY........",
    "...YYYY.........", "..KYYY..........", "..KKY...........", "..KK............", "................",
    "................",
};

const char* const kCopy[] = {
    "16 16 3 1",        ". c None",         "K c #000000",      "W c #FFFFFF",      "................",
    ".KKKKKKKK.......", ".K......K.......", ".K......K.......", ".K......K.......", ".K..KKKKKKKKK...",
    ".K..KWWWWWWWK...", ".K..KWWWWWWWK...", ".K..KWWWWWWWK...", ".KKKKWWWWWWWK...", "....KWWWWWWWK...",
    "....KWWWWWWWK...", "....KWWWWWWWK...", "....KWWWWWWWK...", "....KKKKKKKKK...", "................",
};

const char* const kMove[] = {
    "16 16 2 1",        ". c None",         "B c #3465A4",      "................", "................",
    "................", ".........B......", ".........BB.....", ".........BBB....", "..BBBBBBBBBBB...",
    "..BBBBBBBBBBBB..", "..BBBBBBBBBBBB..", "..BBBBBBBBBBB...", ".........BBB....", ".........BB.....",
    ".........B......", "................", "................", "................",
};

const char* const kMkDir[] = {
    "16 16 3 1",        ". c None",         "Y c #F57900",      "K c #000000",      "................",
    "................", ".YYYY...........", ".YYYYYYYYYYYYYY.", ".YYYYYYYYYYYYYY.", ".YYYYYYKKYYYYYY.",
    ".YYYYYYKKYYYYYY.", ".YYYKKKKKKKKYYY.", ".YYYKKKKKKKKYYY.", ".YYYYYYKKYYYYYY.", ".YYYYYYKKYYYYYY.",
    ".YYYYYYYYYYYYYY.", ".YYYYYYYYYYYYYY.", "................", "................", "................",
};

const char* const kDelete[] = {
    "16 16 2 1",        ". c None",         "K c #000000",      "................", "......KKKK......",
    "..KKKKKKKKKKKK..", "..KKKKKKKKKKKK..", "...K........K...", "...K.K.KK.K.K...", "...K.K.KK.K.K...",
    "...K.K.KK.K.K...", "...K.K.KK.K.K...", "...K.K.KK.K.K...", "...K.K.KK.K.K...", "...K.K.KK.K.K...",
    "...K.K.KK.K.K...", "...KKKKKKKKKK...", "................", "................",
};

const char* const kReload[] = {
    "16 16 2 1",        ". c None",         "G c #4E9A06",      "................", ".....GGGGG.G....",
    "...GGG...GGG....", "..GG....GGGG....", "..G.............", ".GG.............", ".G..............",
    ".G............G.", ".G............G.", ".GG..........GG.", "..G..........G..", "..GG........GG..",
    "...GGG....GGG...", ".....GGGGGG.....", "................", "................",
};

const char* const kTree[] = {
    "16 16 2 1",        ". c None",         "K c #000000",      "................", ".KKKK...........",
    ".K..K...........", ".KKKK...........", "...K............", "...K....KKKK....", "...KKKKKK..K....",
    "...K....KKKK....", "...K............", "...K............", "...K....KKKK....", "...KKKKKK..K....",
    "........KKKK....", "................", "................", "................",
};

const char* const kSearch[] = {
    "16 16 2 1",        ". c None",         "B c #3465A4",      "................", "...BBBBB........",
    "..BB...BB.......", ".BB.....BB......", ".B.......B......", ".B.......B......", ".B.......B......",
    ".BB.....BB......", "..BB...BBB......", "...BBBBBBBB.....", ".........BBB....", "..........BBB...",
    "...........BBB..", "............BBB.", ".............BB.", "................",
};

const char* const kExit[] = {
    "16 16 3 1",        ". c None",         "C c #888A85",      "R c #CC0000",      "................",
    ".CCCCCCC........", ".CCCCCCC........", ".CCCCCCC........", ".CCCCCCC..R.....", ".CCCCCCC..RR....",
    ".CCCCRRRRRRRR...", ".CCCCRRRRRRRRR..", ".CCCCRRRRRRRRR..", ".CCCCRRRRRRRR...", ".CCCCCCC..RR....",
    ".CCCCCCC..R.....", ".CCCCCCC........", ".CCCCCCC........", ".CCCCCCC........", "................",
};

// Gives -1 for a character that is no hexadecimal digit, because 0 is itself a digit's value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = VtLowerChar(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One bad digit voids the whole pair: "3F" gives 3 * 16 + 15 = 63, but "G1" gives 0 and not 1.
int HexPair(char hi, char lo) {
  const int h = HexDigit(hi), l = HexDigit(lo);
  return (h < 0 || l < 0) ? 0 : h * 16 + l;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text between a line's first and second double quote; false without such a pair.
bool QuotedContent(std::string_view line, std::string_view& content) {
  const size_t a = line.find('"');
  if (a == std::string_view::npos) return false;
  // The search starts behind the first quote, so two adjacent quotes yield an empty content and
  // still count as a pair. Backslashes have no special meaning; the next quote ends the content.
  const size_t b = line.find('"', a + 1);
  if (b == std::string_view::npos) return false;
  content = line.substr(a + 1, b - a - 1);
  return true;
}

// The parts are views into s and must not outlive its text. A run of blanks counts as one
// separator.
std::vector<std::string_view> SplitBlanks(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    // Trailing blanks leave start at the end of s; without this test they would add an empty part.
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// An unreadable number becomes 0, which the header search rejects for width, height and colours
// and raises to 1 for the characters per pixel.
int32_t WholeNumber(std::string_view s) {
  int32_t v = 0;
  return VtTryStrToInt(s, v) ? v : 0;
}

// Drops control characters such as a carriage return as well as blanks. The cast matters where
// char is signed: bytes from 0x80 up would compare as negative and be trimmed too.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Value has a meaning only while Transparent is false.
struct XpmColour {
  bool Transparent = true;
  int32_t Value = 0;  // 0x00BBGGRR
};

}  // namespace

// The extern declarations in the header give these const objects external linkage. Each span takes
// its length from its array, so a changed table needs no count here.
const TVtXpmRows VtXpmView = kView;
const TVtXpmRows VtXpmEdit = kEdit;
const TVtXpmRows VtXpmCopy = kCopy;
const TVtXpmRows VtXpmMove = kMove;
const TVtXpmRows VtXpmMkDir = kMkDir;
const TVtXpmRows VtXpmDelete = kDelete;
const TVtXpmRows VtXpmReload = kReload;
const TVtXpmRows VtXpmTree = kTree;
const TVtXpmRows VtXpmSearch = kSearch;
const TVtXpmRows VtXpmExit = kExit;

TVtIconKind VtIconKindFromName(std::string_view AName) {
  // Keys must be written in lower case, since the word is lowered before the lookup; an entry with
  // a capital would never match. " RenMov " is found as "renmov" and gives ikMove.
  static const std::unordered_map<std::string, TVtIconKind> names = {
      {"view", TVtIconKind::ikView},     {"edit", TVtIconKind::ikEdit},      {"copy", TVtIconKind::ikCopy},
      {"move", TVtIconKind::ikMove},     {"renmov", TVtIconKind::ikMove},    {"rename", TVtIconKind::ikMove},
      {"mkdir", TVtIconKind::ikMkDir},   {"newdir", TVtIconKind::ikMkDir},   {"makedir", TVtIconKind::ikMkDir},
      {"delete", TVtIconKind::ikDelete}, {"del", TVtIconKind::ikDelete},     {"reload", TVtIconKind::ikReload},
      {"reread", TVtIconKind::ikReload}, {"refresh", TVtIconKind::ikReload}, {"tree", TVtIconKind::ikTree},
      {"dirtree", TVtIconKind::ikTree},  {"search", TVtIconKind::ikSearch},  {"find", TVtIconKind::ikSearch},
      {"exit", TVtIconKind::ikExit},     {"quit", TVtIconKind::ikExit},
  };
  const auto it = names.find(VtLowerCase(VtTrim(AName)));
  return it == names.end() ? TVtIconKind::ikNone : it->second;
}

std::string RowsToXpm(TVtXpmRows ARows) {
  // The opening and closing lines hold no double quote, so VtXpmToBitmap passes over them.
  std::string out = "/* XPM */\nstatic char *icon[] = {\n";
  for (size_t i = 0; i < ARows.size(); ++i) {
    out += '"';
    // Rows are copied without escaping; a double quote used as a pixel character would end the
    // content early when the text is read back.
    out += ARows[i];
    out += i + 1 < ARows.size() ? "\",\n" : "\"\n";
  }
  out += "};\n";
  return out;
}

std::string VtIconXpmByKind(TVtIconKind AKind) {
  // There is no default label, so a compiler can warn when a new kind has no case.
  switch (AKind) {
    case TVtIconKind::ikView: return RowsToXpm(VtXpmView);
    case TVtIconKind::ikEdit: return RowsToXpm(VtXpmEdit);
    case TVtIconKind::ikCopy: return RowsToXpm(VtXpmCopy);
    case TVtIconKind::ikMove: return RowsToXpm(VtXpmMove);
    case TVtIconKind::ikMkDir: return RowsToXpm(VtXpmMkDir);
    case TVtIconKind::ikDelete: return RowsToXpm(VtXpmDelete);
    case TVtIconKind::ikReload: return RowsToXpm(VtXpmReload);
    case TVtIconKind::ikTree: return RowsToXpm(VtXpmTree);
    case TVtIconKind::ikSearch: return RowsToXpm(VtXpmSearch);
    case TVtIconKind::ikExit: return RowsToXpm(VtXpmExit);
    case TVtIconKind::ikNone: break;
  }
  return "";
}

std::string VtIconXpm(std::string_view AName) { return VtIconXpmByKind(VtIconKindFromName(AName)); }

int32_t VtParseXpmColor(std::string_view S) {
  // Only the first six digits count and anything after them is ignored; a shorter "#" text falls
  // through to black. "#3465A4" gives r = 0x34, g = 0x65, b = 0xA4, packed as 0xA46534.
  if (S.size() >= 7 && S[0] == '#') {
    const int r = HexPair(S[1], S[2]), g = HexPair(S[3], S[4]), b = HexPair(S[5], S[6]);
    return int32_t(r | (g << 8) | (b << 16));
  }
  if (VtSameText(S, "white")) return 0xFFFFFF;
  if (VtSameText(S, "red")) return 0x0000FF;
  if (VtSameText(S, "green")) return 0x008000;
  if (VtSameText(S, "blue")) return 0xFF0000;
  return 0;  // black, and every name not known here
}

std::optional<TVtRgbaImage> VtXpmToBitmap(std::string_view AXpm) {
  if (TrimView(AXpm).empty()) return std::nullopt;
  // Every quoted content first, so that the header's counts can be checked
  // against what the text really holds before anything is allocated.
  std::vector<std::string_view> contents;
  size_t pos = 0;
  // A last line without a line feed ends at the text's size, and pos then moves one past it, which
  // ends the loop. Each line gives at most one content, its first quoted string.
  while (pos <= AXpm.size()) {
    size_t end = AXpm.find('\n', pos);
    if (end == std::string_view::npos) end = AXpm.size();
    std::string_view content;
    const std::string_view line = TrimView(AXpm.substr(pos, end - pos));
    if (!line.empty() && QuotedContent(line, content)) contents.push_back(content);
    pos = end + 1;
  }

  size_t at = 0;
  int32_t width = 0, height = 0, colours = 0, cpp = 1;
  // The header is the first content with at least four parts and positive width, height and colour
  // count. Contents before it are skipped, and further parts behind the fourth are ignored.
  for (; at < contents.size(); ++at) {
    const std::vector<std::string_view> parts = SplitBlanks(contents[at]);
    if (parts.size() < 4) continue;
    width = WholeNumber(parts[0]);
    height = WholeNumber(parts[1]);
    colours = WholeNumber(parts[2]);
    cpp = WholeNumber(parts[3]);
    // A key of no characters could not tell colours apart, and the row length computed below would
    // be zero.
    if (cpp < 1) cpp = 1;
    if (width >= 1 && height >= 1 && colours >= 1) break;
  }
  // Tested by position, because width and the other counts may still hold numbers from a rejected
  // content.
  if (at >= contents.size()) return std::nullopt;
  ++at;
  const size_t remaining = contents.size() - at;
  // Each colour and each pixel row takes a content of its own.
  if (uint64_t(colours) + uint64_t(height) > remaining) return std::nullopt;

  // The first colour of a key wins; keys are compared as whole byte strings.
  std::unordered_map<std::string_view, XpmColour> table;
  int32_t read = 0;
  // With one character per pixel, "B c #3465A4" splits into the key "B" and the value "#3465A4". A
  // content that is too short or has no "c" behind the key is passed over without being counted. A
  // repeated key does count, although emplace keeps the earlier colour.
  for (; at < contents.size() && read < colours; ++at) {
    const std::string_view c = contents[at];
    if (c.size() < size_t(cpp)) continue;
    const std::string_view rest = TrimView(c.substr(size_t(cpp)));
    if (rest.empty() || (rest[0] != 'c' && rest[0] != 'C')) continue;
    const std::string_view value = TrimView(rest.substr(1));
    XpmColour colour;
    colour.Transparent = VtSameText(value, "None");
    if (!colour.Transparent) colour.Value = VtParseXpmColor(value);
    table.emplace(c.substr(0, size_t(cpp)), colour);
    ++read;
  }
  // Passed-over contents can use up the text before all announced colours are found, despite the
  // earlier check of the counts.
  if (read < colours) return std::nullopt;

  // The product is formed in 64 bits, as width times characters per pixel can exceed 32 bits.
  const uint64_t rowChars = uint64_t(width) * uint64_t(cpp);
  std::vector<std::string_view> rows;
  // Shorter contents are skipped and longer ones cut, so every kept row has exactly rowChars
  // characters. The pixel loop relies on this: with width 16 and two characters per pixel, x = 15
  // reads characters 30 and 31 of 32.
  for (; at < contents.size() && rows.size() < size_t(height); ++at)
    if (contents[at].size() >= rowChars) rows.push_back(contents[at].substr(0, size_t(rowChars)));
  if (rows.size() < size_t(height)) return std::nullopt;

  // Each row holds at least width characters of the text, so the picture is
  // never larger than four bytes per character read.
  TVtRgbaImage img;
  img.Width = width;
  img.Height = height;
  // Starting from zeros makes every pixel transparent, so the loop writes only the opaque ones.
  img.Pixels.assign(uint64_t(width) * uint64_t(height) * 4, 0);
  uint8_t* p = img.Pixels.data();
  for (int32_t y = 0; y < height; ++y) {
    // The pointer advances in the loop header so that the continue for a transparent pixel moves
    // it as well.
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const auto it = table.find(rows[size_t(y)].substr(size_t(x) * size_t(cpp), size_t(cpp)));
      if (it == table.end() || it->second.Transparent) continue;
      const uint32_t v = uint32_t(it->second.Value);
      // Unpacks from the low byte up: 0xA46534 is stored as 0x34, 0x65, 0xA4, followed by full
      // alpha.
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v >> 16);
      p[3] = 255;
    }
  }
  return img;
}
