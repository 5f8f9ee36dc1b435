// Key texts. The "Hotkeys" section of zarodo.ini stores a key as "Ctrl+Shift+K"
// (modifiers in the order Ctrl, Alt, Shift, then the key's name); the windows
// show the same key as "Strg+Umsch+K". Reading takes either form in any case,
// with the German modifier names "Strg" and "Umsch" too, and the modifiers in
// any order before the key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vtcommands.h"

// "" for a key code without a name (no key, a key beyond the table).
std::string VtKeyText(uint16_t AKey, TVtModifiers AMods);
std::string VtKeyDisplayText(uint16_t AKey, TVtModifiers AMods);
// False for an empty text, an unknown modifier or key name, or modifiers alone.
bool VtParseKeyText(std::string_view AText, uint16_t& AKey, TVtModifiers& AMods);
