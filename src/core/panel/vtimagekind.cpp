/*
 * Tells picture kinds from leading bytes or from a name's extension, two independent tests that
 * may disagree about the same file.
 */
#include "vtimagekind.h"

#include "vtmask.h"

namespace {

bool StartsWith(std::string_view ABuf, std::string_view AMagic) { return ABuf.substr(0, AMagic.size()) == AMagic; }

}  // namespace

TVtImageKind VtImageKindOf(std::string_view ABuf) {
  // Comes first so that "BM" alone, which would match the two-byte bitmap mark, yields none.
  if (ABuf.size() < 4) return TVtImageKind::ikNone;
  if (StartsWith(ABuf, "\x89PNG")) return TVtImageKind::ikPng;
  // The fourth byte of a JPEG varies with the marker that follows, so only three are compared.
  if (StartsWith(ABuf, "\xFF\xD8\xFF")) return TVtImageKind::ikJpeg;
  if (StartsWith(ABuf, "BM")) return TVtImageKind::ikBmp;
  if (StartsWith(ABuf, "GIF8")) return TVtImageKind::ikGif;
  return TVtImageKind::ikNone;
}

std::string VtImageKindName(TVtImageKind AKind) {
  switch (AKind) {
    case TVtImageKind::ikPng: return "PNG";
    case TVtImageKind::ikJpeg: return "JPEG";
    case TVtImageKind::ikBmp: return "BMP";
    case TVtImageKind::ikGif: return "GIF";
    case TVtImageKind::ikNone: break;
  }
  return "";
}

TVtImageKind VtImageExtOf(std::string_view AFileName) {
  // The literals are lower case without a dot, so the match relies on VtExtOf returning that form.
  const std::string ext = VtExtOf(AFileName);
  if (ext == "png") return TVtImageKind::ikPng;
  if (ext == "jpg" || ext == "jpeg") return TVtImageKind::ikJpeg;
  if (ext == "bmp") return TVtImageKind::ikBmp;
  if (ext == "gif") return TVtImageKind::ikGif;
  return TVtImageKind::ikNone;
}
