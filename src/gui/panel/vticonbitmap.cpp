/*
 * Converts the core's RGBA bytes to Qt's ARGB32 pixel by pixel, with the null image or pixmap as
 * the answer when there is nothing to show.
 */
#include "vticonbitmap.h"

QImage VtRgbaToQImage(const TVtRgbaImage& AImage) {
  QImage img(AImage.Width, AImage.Height, QImage::Format_ARGB32);
  if (img.isNull()) return img;
  const uint8_t* p = AImage.Pixels.data();
  for (int y = 0; y < AImage.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Pixels must hold four bytes per pixel, row after row without padding; 255, 0, 0, 128 becomes
    // 0x80FF0000.
    for (int x = 0; x < AImage.Width; ++x, p += 4) line[x] = qRgba(p[0], p[1], p[2], p[3]);
  }
  return img;
}

QPixmap VtIconBitmap(std::string_view AName) {
  const std::optional<TVtRgbaImage> img = VtXpmToBitmap(VtIconXpm(AName));
  return img ? QPixmap::fromImage(VtRgbaToQImage(*img)) : QPixmap();
}
