// The picture files the thumbnail view shows (PNG, JPEG, BMP, GIF), told by
// their first bytes or by the extension of their name. The values share their
// first name with the icon kinds, so they live in a scoped enumeration.
#pragma once
#include <string>
#include <string_view>

enum class TVtImageKind { ikNone = 0, ikPng = 1, ikJpeg = 2, ikBmp = 3, ikGif = 4 };

// By the first bytes; fewer than 4 bytes are never a picture.
TVtImageKind VtImageKindOf(std::string_view ABuf);
// "PNG", "JPEG", "BMP", "GIF"; "" for none.
std::string VtImageKindName(TVtImageKind AKind);
// By the extension, letter case ignored ("photo.JPG", "a.jpeg").
TVtImageKind VtImageExtOf(std::string_view AFileName);
// The file-dialog mask of all four kinds.
inline constexpr const char* VtImageMask = "*.png;*.jpg;*.jpeg;*.bmp;*.gif";
