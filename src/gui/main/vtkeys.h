// The one translation from a Qt key event to the program's virtual key code,
// modifier set and typed text, used by every key handler of the windows.
#pragma once
#include <QKeyEvent>
#include <string>

#include "vtcommands.h"

struct TVtKeyPress {
  uint16_t Key = 0;  // 0: a key the program does not know (a lone modifier)
  TVtModifiers Mods = hmsNone;
  std::string Text;  // the character the key types, empty for none
};

// Shift, Ctrl and Alt; every other modifier is dropped.
TVtModifiers VtModsOf(Qt::KeyboardModifiers mods);
// Letters and digits as upper-case codes whatever Shift or Caps Lock, keypad
// operators as 106/107/109/111, F1..F12 as 112..123, period 190, backslash 220.
uint16_t VtKeyCodeOf(int qtKey, Qt::KeyboardModifiers mods);
TVtKeyPress VtTranslateKey(const QKeyEvent& event);
