/*
 * Converts colours between packed integers and QColor by shifting bytes; alpha is not carried
 * over.
 */
#include "vtcolor.h"

QColor VtToQColor(int32_t value) {
  uint32_t v = uint32_t(value);
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t VtFromQColor(const QColor& c) {
  return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}
