// The text chunks of a PNG file (key and value pairs beside the picture):
// read from any of the three chunk kinds, written as plain tEXt chunks. The
// picture data itself is never touched, so the encoder of the pixels may be
// anything that writes a valid PNG.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TVtPngText = std::vector<std::pair<std::string, std::string>>;

// Every text chunk (tEXt, zTXt, iTXt, compressed or not) with a valid check
// sum, in file order; empty for bytes that are not a PNG. Values come as
// stored: Latin-1 for tEXt and zTXt, UTF-8 for iTXt.
TVtPngText VtPngTextOf(std::string_view APng);
// The first value stored under AKey; false when there is none.
bool VtPngTextValue(const TVtPngText& AText, std::string_view AKey, std::string& AValue);

// The PNG with a tEXt chunk per pair inserted right after its header chunk;
// "" when APng is not a PNG, or a key is not 1 to 79 bytes or holds a NUL,
// or a value holds a NUL.
std::string VtPngWithText(std::string_view APng, const TVtPngText& AText);
