/*
 * Converts a key code with modifiers to text and back, in a stored form for the ini file and a
 * shown form for the user. Both writers go through Text and KeyName; VtParseKeyText strips the
 * modifiers and leaves the rest to ParseKeyName, which accepts either form. Both directions search
 * kNames, so one new row serves writing and reading.
 */
#include "vtkeytext.h"

#include "vtstrings.h"

namespace {

// Changing a Stored name makes lines already saved with the old one unreadable. It must not
// contain a comma, at which VtApplyHotkeys splits.
struct TVtKeyName {
  uint16_t Key;
  const char* Stored;
  const char* Shown;
};

// Keys beside letters, digits and F1..F12; punctuation is stored by word so
// that "," can separate the keys of one command and "+" the parts of one key.
const TVtKeyName kNames[] = {
    {VTVK_BACK, "Backspace", "Ruecktaste"},
    {VTVK_TAB, "Tab", "Tab"},
    {VTVK_RETURN, "Enter", "Eingabe"},
    {VTVK_ESCAPE, "Esc", "Esc"},
    {VTVK_SPACE, "Space", "Leertaste"},
    {VTVK_PRIOR, "PgUp", "Bild auf"},
    {VTVK_NEXT, "PgDn", "Bild ab"},
    {VTVK_END, "End", "Ende"},
    {VTVK_HOME, "Home", "Pos1"},
    {VTVK_LEFT, "Left", "Links"},
    {VTVK_UP, "Up", "Hoch"},
    {VTVK_RIGHT, "Right", "Rechts"},
    {VTVK_DOWN, "Down", "Runter"},
    {VTVK_INSERT, "Ins", "Einfg"},
    {VTVK_DELETE, "Del", "Entf"},
    {VTVK_APPS, "Menu", "Menue"},
    {VTVK_MULTIPLY, "NumMultiply", "Num *"},
    {VTVK_ADD, "NumPlus", "Num +"},
    {VTVK_SUBTRACT, "NumMinus", "Num -"},
    {110, "NumDecimal", "Num ,"},
    {VTVK_DIVIDE, "NumDivide", "Num /"},
    {186, "Semicolon", ";"},
    {187, "Equal", "="},
    {188, "Comma", ","},
    {189, "Minus", "-"},
    {VTVK_PERIOD, "Period", "."},
    {191, "Slash", "/"},
    {192, "Backquote", "`"},
    {219, "BracketLeft", "["},
    {VTVK_BACKSLASH, "Backslash", "\\"},
    {221, "BracketRight", "]"},
    {222, "Quote", "'"},
};

std::string KeyName(uint16_t key, bool shown) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  // Number pad digits: 101 gives '0' + 5, so "Num5" stored and "Num 5" shown.
  if (key >= 96 && key <= 105) return (shown ? "Num " : "Num") + std::string(1, char('0' + key - 96));
  if (key >= VTVK_F1 && key <= VTVK_F12) return "F" + std::to_string(key - VTVK_F1 + 1);
  for (const TVtKeyName& n : kNames)
    if (n.Key == key) return shown ? n.Shown : n.Stored;
  return {};
}

std::string Text(uint16_t key, TVtModifiers mods, bool shown) {
  std::string name = KeyName(key, shown);
  // An unnamed key gives an empty text instead of modifiers with nothing behind them.
  if (name.empty()) return {};
  std::string out;
  // The fixed order gives each combination one spelling: "Shift+Ctrl+F5" is read, but written back
  // as "Ctrl+Shift+F5".
  if (mods & hmsCtrl) out += shown ? "Strg+" : "Ctrl+";
  if (mods & hmsAlt) out += "Alt+";
  if (mods & hmsShift) out += shown ? "Umsch+" : "Shift+";
  return out + name;
}

bool ParseKeyName(const std::string& name, uint16_t& key) {
  const std::string up = VtUpperCase(name);
  if (up.size() == 1 && ((up[0] >= 'A' && up[0] <= 'Z') || (up[0] >= '0' && up[0] <= '9'))) {
    key = uint16_t(up[0]);
    return true;
  }
  // A lone "F" was already taken as a letter. At most two digits reach stoi, so it cannot
  // overflow.
  if (up.size() >= 2 && up.size() <= 3 && up[0] == 'F' && up.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(up.substr(1));
    // Refuses "F0", "F13" and a leading zero as in "F05".
    if (n < 1 || n > 12 || up[1] == '0') return false;
    key = uint16_t(VTVK_F1 + n - 1);
    return true;
  }
  for (uint16_t k = 96; k <= 105; ++k)
    if (VtSameText(name, KeyName(k, false)) || VtSameText(name, KeyName(k, true))) {
      key = k;
      return true;
    }
  for (const TVtKeyName& n : kNames)
    if (VtSameText(name, n.Stored) || VtSameText(name, n.Shown)) {
      key = n.Key;
      return true;
    }
  return false;
}

}  // namespace

std::string VtKeyText(uint16_t AKey, TVtModifiers AMods) { return Text(AKey, AMods, false); }

std::string VtKeyDisplayText(uint16_t AKey, TVtModifiers AMods) { return Text(AKey, AMods, true); }

bool VtParseKeyText(std::string_view AText, uint16_t& AKey, TVtModifiers& AMods) {
  AKey = 0;
  AMods = hmsNone;
  std::string rest = VtTrim(std::string(AText));
  // Modifiers are taken from the front while a "+" follows them; what remains
  // is the key's name, which may itself be "+" or end in one ("Num +").
  for (;;) {
    // "Strg+Num +" first yields "Strg" and sets hmsCtrl; the next part, "Num", is no modifier, so
    // the loop stops and "Num +" stays whole as the key's name.
    const size_t plus = rest.find('+');
    if (plus == std::string::npos || plus == 0) break;
    const std::string part = VtTrim(rest.substr(0, plus));
    TVtModifiers m = hmsNone;
    if (VtSameText(part, "ctrl") || VtSameText(part, "strg")) m = hmsCtrl;
    else if (VtSameText(part, "alt")) m = hmsAlt;
    else if (VtSameText(part, "shift") || VtSameText(part, "umsch")) m = hmsShift;
    else break;
    AMods |= m;
    rest = VtTrim(rest.substr(plus + 1));
  }
  // Modifiers alone fail: "Ctrl+" leaves nothing for the key. Both outputs are cleared again
  // because AMods may already be set.
  if (rest.empty() || !ParseKeyName(rest, AKey)) {
    AKey = 0;
    AMods = hmsNone;
    return false;
  }
  return true;
}
