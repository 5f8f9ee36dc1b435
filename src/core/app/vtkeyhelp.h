// The key list of the help window, made from the same binding table the
// dispatcher registers, so the help can never name a key that does
// something else.
#pragma once
#include <cstdint>
#include <string>

#include "vtcommands.h"

// "Strg+Umschalt+F5", "Alt+Pfeil runter", "Num +": the German name of a key
// with its modifiers.
std::string VtKeyName(uint16_t AKey, TVtModifiers AMods);
// One line per key binding that fires (a later duplicate of a key never
// does), in the table's order: the key's name, then the command's caption;
// then the keys the window handles itself.
std::string VtKeyHelpText();
