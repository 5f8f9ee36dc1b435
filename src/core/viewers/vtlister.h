// The window-independent part of file viewing: whether a byte buffer is text
// or binary and which encoding it is in, the classic hex dump, and text held
// as display lines cut to a fixed width with a line cursor. Everything works
// on byte strings; nothing is converted between character sets here. The
// viewer, the quick-view pane, the content search and the binary compare all
// build on these routines, so they stay linear in the buffer size.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vtjob.h"

enum TVtPreviewKind { pkText = 0, pkHex = 1 };

constexpr int VtHexRowBytes = 16;

// Two lower-case hexadecimal digits.
std::string HexByte(uint8_t value);

// Binary when the buffer holds a zero byte, or when more than 30 % of its
// bytes are control characters other than tab, LF and CR. Empty is text.
bool VtLooksBinary(std::string_view buffer);
// Lead and continuation bytes form complete sequences; a sequence cut off at
// the end counts as invalid. Overlongs and surrogates are not looked at.
bool VtIsValidUtf8(std::string_view buffer);
// "Binaer", "UTF-8" or "Latin-1".
std::string VtEncodingName(std::string_view buffer);
// For a sample that was cut from a longer file: a character torn apart by the
// cut says nothing about the file, so up to 3 bytes of an incomplete trailing
// sequence are left out before the encoding is named.
std::string VtSampleEncodingName(std::string_view sample, bool cut);
// Length of the buffer without an incomplete UTF-8 sequence at its end.
size_t VtUtf8CompleteLength(std::string_view buffer);

TVtPreviewKind VtPreviewKindOf(std::string_view buffer);
// Text unchanged, or the hex dump from offset 0 with a LF after every line.
std::string VtPreviewText(std::string_view buffer, TVtPreviewKind& kind);

// One dump line for up to 16 bytes: the offset in at least 8 upper-case hex
// digits, two blanks, 48 characters of "xx " per byte (3 blanks per missing
// byte), two blanks, 16 characters (printable ASCII itself, else ".").
std::string VtHexLine(std::string_view chunk, uint64_t base);
// One line per 16-byte slice at base + 16k; an empty buffer gives one blank line.
std::vector<std::string> VtHexDump(std::string_view buffer, uint64_t base);
// The same lines appended to out, each followed by a LF (for streaming and
// for large dumps, without one allocation per line).
void VtAppendHexDump(std::string& out, std::string_view buffer, uint64_t base);

// Reads the head of a regular file for display: up to `limit` bytes, and
// `truncated` when more exist. Reads to the end instead of trusting the size
// (files under /proc report 0, a file may shrink meanwhile). FIFOs, devices
// and folders are refused, so a viewer never blocks on them.
// Progress reports the bytes read against the bytes expected (the smaller of
// size and limit); a cancel ends the read with false and "Abgebrochen".
bool VtReadFileHead(const std::string& path, int64_t limit, std::string& data, bool& truncated, std::string& err,
                    const TVtJobProgress& progress = {}, const TVtJobCancel& cancel = {});

// Display lines are kept as pieces of one copy of the text, so loading tens
// of mebibytes costs one allocation, not one per line.
class TVtLineBuffer {
 public:
  explicit TVtLineBuffer(int32_t width) { SetWidth(width); }
  virtual ~TVtLineBuffer() = default;

  void SetWidth(int32_t value) { FWidth = value < 20 ? 20 : value; }
  int32_t Width() const { return FWidth; }
  int32_t Position() const { return FPos; }

  // Splits at LF, CR LF or CR and cuts every line into pieces of Width bytes.
  // With keepChars a cut never falls inside a UTF-8 character: it moves back
  // to the character's lead byte (at most 3 bytes), so both pieces decode.
  void LoadText(std::string text, bool keepChars = false);
  int32_t LineCount() const { return int32_t(FLines.size()); }
  std::string Line(int64_t index) const { return std::string(LineView(index)); }
  // The line without a copy; valid until the next LoadText.
  std::string_view LineView(int64_t index) const;
  std::string CurrentLine() const { return Line(FPos); }
  void GotoLine(int64_t index);
  void Move(int64_t delta);
  void Page(int64_t deltaPages, int64_t pageSize);
  // Appends every display line; nothing without a list.
  void SaveTo(std::vector<std::string>* strings) const;

 private:
  struct TPiece {
    size_t Start, Length;
  };
  std::string FText;           // the loaded text
  std::vector<TPiece> FLines;  // the display lines as pieces of FText
  int32_t FPos = 0;
  int32_t FWidth = 20;
};
