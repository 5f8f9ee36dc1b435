/*
 * Builds the German key list as plain text from the default actions and default bindings.
 * VtKeyHelpText first indexes the captions by command id, then walks the bindings and pairs each
 * key name from VtKeyName with its caption, and finally appends a fixed block of text.
 */
#include "vtkeyhelp.h"

#include <set>
#include <utility>

#include "vtstrings.h"

namespace {

std::string BareKeyName(uint16_t AKey) {
  // Relies on consecutive codes for F1 to F12: the code four above VTVK_F1 gives "F5".
  if (AKey >= VTVK_F1 && AKey <= VTVK_F12) return "F" + std::to_string(AKey - VTVK_F1 + 1);
  switch (AKey) {
    case VTVK_BACK: return "Rueckschritt";
    case VTVK_TAB: return "Tab";
    case VTVK_RETURN: return "Enter";
    case VTVK_ESCAPE: return "Esc";
    case VTVK_SPACE: return "Leertaste";
    case VTVK_PRIOR: return "Bild hoch";
    case VTVK_NEXT: return "Bild runter";
    case VTVK_END: return "Ende";
    case VTVK_HOME: return "Pos1";
    case VTVK_LEFT: return "Pfeil links";
    case VTVK_UP: return "Pfeil hoch";
    case VTVK_RIGHT: return "Pfeil rechts";
    case VTVK_DOWN: return "Pfeil runter";
    case VTVK_INSERT: return "Einfg";
    case VTVK_DELETE: return "Entf";
    case VTVK_APPS: return "Menuetaste";
    case VTVK_MULTIPLY: return "Num *";
    case VTVK_ADD: return "Num +";
    case VTVK_SUBTRACT: return "Num -";
    case VTVK_DIVIDE: return "Num /";
    case VTVK_PERIOD: return ".";
    case VTVK_BACKSLASH: return "\\";
    default: break;
  }
  // The codes of digits and capital letters equal their ASCII characters. A code without a name is
  // shown by its number.
  if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z')) return std::string(1, char(AKey));
  return VtFormat("Taste %d", int(AKey));
}

}  // namespace

std::string VtKeyName(uint16_t AKey, TVtModifiers AMods) {
  // For reading only: VtParseKeyText accepts "Umsch" but not "Umschalt".
  std::string s;
  if (AMods & hmsCtrl) s += "Strg+";
  if (AMods & hmsShift) s += "Umschalt+";
  if (AMods & hmsAlt) s += "Alt+";
  return s + BareKeyName(AKey);
}

std::string VtKeyHelpText() {
  std::string captions[256];
  for (const TVtActionInfo& a : VtDefaultActions())
    if (a.Id >= 0 && a.Id < 256) captions[a.Id] = a.Caption;
  std::string out = "Tastenbelegung\n\n";
  std::set<std::pair<uint16_t, TVtModifiers>> seen;
  for (const TVtKeystroke& k : VtDefaultBindings()) {
    // Key and modifiers are compared together, so the same key with other modifiers gets its own
    // line.
    if (!seen.insert({k.Key, k.Mods}).second) continue;  // the first binding of a key wins
    out += VtFormat("%-26s %s\n", VtKeyName(k.Key, k.Mods).c_str(), captions[k.Id].c_str());
  }
  out +=
      "\nAusserdem:\n"
      "Alt+1 ... Alt+9             Tab 1 bis 9 des aktiven Fensters\n"
      "Strg+Alt+Buchstabe          Schnellsuche nach dem Namensanfang\n"
      "Buchstaben und Ziffern      tippen in die Kommandozeile\n"
      "Esc                         schliesst die Schnellansicht und die Ausgabefenster\n"
      "\nMehr im Handbuch: Hilfe > Handbuch.";
  return out;
}
