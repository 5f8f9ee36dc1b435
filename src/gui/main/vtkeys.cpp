/*
 * Turns a Qt key event into the code, modifier set and text that the key handlers work with.
 * VtTranslateKey asks VtModsOf and VtKeyCodeOf first and then settles the text, because the text
 * for Ctrl and Alt combinations is derived from the code already found. The code lookup tries
 * letters, keypad, digits, function keys and named keys in turn and ends in the punctuation table.
 * Nothing is kept between calls.
 */
#include "vtkeys.h"

namespace {

// Punctuation keys by the character they carry, shifted or not, so that a
// shifted symbol never lands on a code of a navigation key.
uint16_t PunctuationCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VTVK_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Odiaeresis: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
    case Qt::Key_ssharp: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VTVK_BACKSLASH;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_Adiaeresis: return 222;
    // This umlaut shares 186 with semicolon and colon, so a binding on that code answers to either
    // key.
    case Qt::Key_Udiaeresis: return 186;
    // The digit follows this table and not the key pressed: on a keyboard where Shift+7 types a
    // slash, the code is 191 and not '7'.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

// Keypad 5 gives 96 + 5 = 101, apart from '5' in the main row. A result of 0 sends the caller on
// to its general table, which still finds keypad Enter and the arrows.
uint16_t KeypadCode(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return uint16_t(96 + (qtKey - Qt::Key_0));
  switch (qtKey) {
    case Qt::Key_Asterisk: return VTVK_MULTIPLY;
    case Qt::Key_Plus: return VTVK_ADD;
    case Qt::Key_Minus: return VTVK_SUBTRACT;
    case Qt::Key_Slash: return VTVK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;  // keypad decimal point
    default: return 0;
  }
}

// One control character rejects the whole text, so Tab, Return, Escape and Delete (0x7f) type
// nothing, while a space passes.
bool IsPrintableText(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

}  // namespace

TVtModifiers VtModsOf(Qt::KeyboardModifiers mods) {
  TVtModifiers m = hmsNone;
  if (mods & Qt::ShiftModifier) m |= hmsShift;
  if (mods & Qt::ControlModifier) m |= hmsCtrl;
  if (mods & Qt::AltModifier) m |= hmsAlt;
  return m;
}

uint16_t VtKeyCodeOf(int qtKey, Qt::KeyboardModifiers mods) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16_t(qtKey);
  // This has to come before the digit test below, which would otherwise give keypad digits the
  // codes of the main row.
  if (mods & Qt::KeypadModifier)
    if (uint16_t k = KeypadCode(qtKey)) return k;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return uint16_t(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return uint16_t(VTVK_F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return VTVK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VTVK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VTVK_RETURN;
    case Qt::Key_Escape: return VTVK_ESCAPE;
    case Qt::Key_Space: return VTVK_SPACE;
    case Qt::Key_PageUp: return VTVK_PRIOR;
    case Qt::Key_PageDown: return VTVK_NEXT;
    case Qt::Key_End: return VTVK_END;
    case Qt::Key_Home: return VTVK_HOME;
    case Qt::Key_Left: return VTVK_LEFT;
    case Qt::Key_Up: return VTVK_UP;
    case Qt::Key_Right: return VTVK_RIGHT;
    case Qt::Key_Down: return VTVK_DOWN;
    case Qt::Key_Insert: return VTVK_INSERT;
    case Qt::Key_Delete: return VTVK_DELETE;
    case Qt::Key_Menu: return VTVK_APPS;
    default: return PunctuationCode(qtKey);
  }
}

TVtKeyPress VtTranslateKey(const QKeyEvent& event) {
  TVtKeyPress p;
  const Qt::KeyboardModifiers mods = event.modifiers();
  p.Mods = VtModsOf(mods);
  const int qtKey = event.key();
  // Qt reports Shift+Tab as a key of its own; its code is that of Tab, so the Shift flag is what
  // tells the two apart.
  if (qtKey == Qt::Key_Backtab) p.Mods |= hmsShift;
  p.Key = VtKeyCodeOf(qtKey, mods);
  const QString text = event.text();
  if (IsPrintableText(text)) {
    p.Text = text.toStdString();
  } else if ((p.Mods & (hmsCtrl | hmsAlt)) && ((p.Key >= 'A' && p.Key <= 'Z') || (p.Key >= '0' && p.Key <= '9'))) {
    // With Ctrl or Alt the toolkit reports a control character or nothing;
    // quick search wants the letter itself, lower case unless Shift is held.
    char c = char(p.Key);
    // Ctrl+K has code 75, and 75 + 32 = 107 is 'k'; Ctrl+Shift+K keeps 'K'.
    if (c >= 'A' && c <= 'Z' && !(p.Mods & hmsShift)) c = char(c + 32);
    p.Text = std::string(1, c);
  }
  // Unknown keys that still type something (letters beyond ASCII) count as printable.
  if (p.Key == 0 && !p.Text.empty()) p.Key = 223;
  return p;
}
