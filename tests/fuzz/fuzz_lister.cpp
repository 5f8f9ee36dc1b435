// The lister core: the encoding tests agree with each other, display lines
// rebuild the text, never exceed the width and (when asked) never cut a
// UTF-8 character, and the hex dump has one line of fixed shape per slice.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtlister.h"

// One leading byte holds the settings and the rest is the text, which goes in turn through the
// encoding tests, the preview, the line buffer and the hex dump. Each stage is checked against the
// text itself or against a second function that must give the same answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The low seven bits are the width, 0 to 127, and the top bit is keepChars: 0x90 asks for width
  // 16 with whole characters.
  const int32_t width = data[0] & 0x7F;
  const bool keepChars = data[0] & 0x80;
  const std::string text(VtFuzzBytes(data + 1, size - 1));

  const size_t complete = VtUtf8CompleteLength(text);
  // A UTF-8 character has at most four bytes, so an unfinished one at the end leaves out at most
  // three.
  VtFuzzCheck(complete <= text.size() && complete + 3 >= text.size(), "complete length out of range");
  if (VtIsValidUtf8(text)) VtFuzzCheck(complete == text.size(), "valid UTF-8 counted as incomplete");
  VtFuzzCheck(VtSampleEncodingName(text, false) == VtEncodingName(text), "sample and whole encoding disagree");
  VtSampleEncodingName(text, true);
  TVtPreviewKind kind;
  const std::string preview = VtPreviewText(text, kind);
  VtFuzzCheck(kind == VtPreviewKindOf(text), "preview kind disagrees");
  VtFuzzCheck(kind != pkText || preview == text, "a text preview changed the text");

  TVtLineBuffer lines(width);
  lines.LoadText(text, keepChars);
  std::string joined, bare;
  for (char c : text)
    if (c != '\n' && c != '\r') bare += c;
  for (int32_t i = 0; i < lines.LineCount(); ++i) {
    const std::string_view line = lines.LineView(i);
    // The limit is read back from the buffer, not taken from the requested width, which may be 0.
    VtFuzzCheck(line.size() <= size_t(lines.Width()), "a display line is wider than the width");
    if (keepChars && VtIsValidUtf8(text))
      VtFuzzCheck(VtIsValidUtf8(line), "a display line cuts a UTF-8 character", line);
    joined += line;
  }
  // Line breaks are not part of display lines, so "a\r\nb" has to join to "ab".
  VtFuzzCheck(joined == bare, "display lines do not rebuild the text");

  const std::vector<std::string> dump = VtHexDump(text, 0);
  // Empty text still gives one line; 17 bytes give (17 + 15) / 16 = 2.
  VtFuzzCheck(dump.size() == (text.empty() ? 1 : (text.size() + 15) / 16), "wrong number of hex dump lines");
  std::string streamed, expect;
  VtAppendHexDump(streamed, text, 0);
  for (const std::string& l : dump) {
    // A short last slice must also fill all 76 characters; only the line for empty text is exempt.
    VtFuzzCheck(l.size() == 8 + 2 + 48 + 2 + 16 || text.empty(), "a hex dump line of the wrong shape", l);
    expect += l + "\n";
  }
  VtFuzzCheck(text.empty() || streamed == expect, "streamed and listed hex dumps differ");
  return 0;
}
