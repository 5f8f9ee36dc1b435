// Base64 (RFC 4648 alphabet) in MIME lines of 76 characters ended by CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TVtFileReader;
class TVtOutputFile;

std::string VtBase64EncodeBytes(std::string_view AData);
// False for invalid text; AData is then unspecified.
bool VtBase64DecodeBytes(std::string_view AText, std::string& AData);
std::string VtBase64Encode(const std::string& AText);
std::string VtBase64Decode(const std::string& AText);  // "" when invalid
bool VtBase64EncodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr);
// An invalid text writes nothing and gives "Base64-Fehler".
bool VtBase64DecodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr);

// Streaming forms used by the file encoders: the whole of `in` to `out`.
// Decoding reports invalid text as "Base64-Fehler", I/O errors with their own text.
bool VtBase64EncodeStream(TVtFileReader& in, TVtOutputFile& out, std::string& AErr);
bool VtBase64DecodeStream(TVtFileReader& in, TVtOutputFile& out, std::string& AErr);
