// Colour values are stored as integers with red in the low byte (0x00BBGGRR).
#pragma once
#include <QColor>
#include <cstdint>

QColor VtToQColor(int32_t value);
int32_t VtFromQColor(const QColor& c);
