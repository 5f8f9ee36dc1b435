// The ten built-in 16x16 icons of the icon bar, kept as XPM text, and the
// small XPM reader that turns such text into an RGBA picture. A bar file names
// an icon with a word ("copy", "delete"); unknown words give no icon. The
// reader takes a plain subset of XPM (one header, "c" colour lines, pixel
// rows) and never trusts the header's numbers beyond what the text holds.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TVtIconKind {
  ikNone = 0,
  ikView = 1,
  ikEdit = 2,
  ikCopy = 3,
  ikMove = 4,
  ikMkDir = 5,
  ikDelete = 6,
  ikReload = 7,
  ikTree = 8,
  ikSearch = 9,
  ikExit = 10,
};

// Trimmed and lower-cased, then looked up exactly ("copy", "rename", "del",
// "refresh", ...); ikNone for any other word.
TVtIconKind VtIconKindFromName(std::string_view AName);

// The rows of one XPM picture: header, colour lines, pixel rows.
using TVtXpmRows = std::span<const char* const>;
extern const TVtXpmRows VtXpmView, VtXpmEdit, VtXpmCopy, VtXpmMove, VtXpmMkDir, VtXpmDelete, VtXpmReload, VtXpmTree,
    VtXpmSearch, VtXpmExit;

// "/* XPM */", "static char *icon[] = {", each row quoted on a line of its own
// (a comma after all but the last), "};" — every line ends with a line feed.
std::string RowsToXpm(TVtXpmRows ARows);
// The XPM text of a built-in icon; "" for ikNone.
std::string VtIconXpmByKind(TVtIconKind AKind);
std::string VtIconXpm(std::string_view AName);

// Pixels row by row, 4 bytes each in the order red, green, blue, alpha;
// transparent pixels are all zero.
struct TVtRgbaImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;
};

// Reads an XPM text; no picture for a text without header, with fewer colour
// lines or pixel rows than announced, or with announced counts the text
// cannot hold. Keys without a colour and "None" are transparent.
std::optional<TVtRgbaImage> VtXpmToBitmap(std::string_view AXpm);
// "#RRGGBB" (a pair that is not hexadecimal counts 0) or one of black, white,
// red, green (half intensity), blue in any case; anything else is black. The
// result has red in the low byte (0x00BBGGRR).
int32_t VtParseXpmColor(std::string_view S);
