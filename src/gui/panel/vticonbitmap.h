// The built-in icons as Qt pixmaps: the core reads the XPM text, this turns
// its RGBA pixels into a pixmap with real transparency.
#pragma once
#include <QImage>
#include <QPixmap>
#include <string_view>

#include "vticons.h"

// ARGB32 with alpha 0 where the picture is transparent.
QImage VtRgbaToQImage(const TVtRgbaImage& AImage);
// The icon of a bar-file word ("copy", "delete", ...); a null pixmap for a
// word that names no built-in icon.
QPixmap VtIconBitmap(std::string_view AName);
inline QPixmap VtCreateIconBitmap(std::string_view AName) { return VtIconBitmap(AName); }
inline QPixmap VtMakeIconBitmap(std::string_view AName) { return VtIconBitmap(AName); }
inline QPixmap VtIconToBitmap(std::string_view AName) { return VtIconBitmap(AName); }
