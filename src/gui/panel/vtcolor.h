// Colour values are stored as integers with red in the low byte (0x00BBGGRR).
#pragma once
#include <QColor>
#include <QPalette>
#include <cstdint>

QColor VtToQColor(int32_t value);
int32_t VtFromQColor(const QColor& c);

// What a file panel paints with.
struct TVtPanelColors {
  QColor Fore, Back, Mark, Cursor, Line;
};
// A configured colour that differs from its default wins; a default one
// follows the desktop palette, so a dark scheme gives a dark panel whose
// marks, cursor row and grid lines stay readable on it.
TVtPanelColors VtPanelColors(int32_t AFore, int32_t ABack, int32_t AMark, const QPalette& APalette);
