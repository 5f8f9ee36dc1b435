#include "vtcolor.h"

#include "vtconfig.h"

namespace {

// The cursor row of a light panel.
constexpr int32_t kCursorRowColor = 0xD8D8D8;

QColor Mix(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                          float(a.greenF() * (1 - share) + b.greenF() * share),
                          float(a.blueF() * (1 - share) + b.blueF() * share));
}

}  // namespace

QColor VtToQColor(int32_t value) {
  uint32_t v = uint32_t(value);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t VtFromQColor(const QColor& c) {
  return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

TVtPanelColors VtPanelColors(int32_t AFore, int32_t ABack, int32_t AMark, const QPalette& APalette) {
  TVtPanelColors c;
  c.Back = ABack == VtDefBackColor ? APalette.color(QPalette::Base) : VtToQColor(ABack);
  c.Fore = AFore == VtDefForeColor ? APalette.color(QPalette::Text) : VtToQColor(AFore);
  const bool dark = c.Back.lightness() < 128;
  // The default red of marked names is too dark to read on a dark panel.
  c.Mark = AMark != VtDefMarkColor ? VtToQColor(AMark) : dark ? QColor(255, 110, 110) : VtToQColor(VtDefMarkColor);
  c.Cursor = dark ? Mix(c.Back, APalette.color(QPalette::Highlight), 0.45) : VtToQColor(kCursorRowColor);
  c.Line = dark ? c.Back.lighter(150) : QColor(220, 220, 220);
  return c;
}
