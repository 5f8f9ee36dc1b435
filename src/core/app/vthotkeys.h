// The user's own key bindings: the "Hotkeys" section of zarodo.ini holds one
// "cm_Name=Ctrl+Shift+K" line per command whose keys differ from the default
// table; several keys are separated by ", ", and an empty value leaves the
// command without a key. At start-up the lines override the default table in
// the registry; the key editor writes the section back from the registry.
#pragma once
#include <string>
#include <vector>

#include "vtcommandroom.h"
#include "vtinifile.h"

inline constexpr char VtSecHotkeys[] = "Hotkeys";

// The default table's keys of one command, in table order.
std::vector<TVtKeystroke> VtDefaultKeysOf(TVtCommandId AId);
// "Ctrl+F, Ctrl+S" (stored form) or "Strg+F, Strg+S" (shown form).
std::string VtKeyListText(const std::vector<TVtKeystroke>& AKeys, bool AShown);
// Applies every line of the section to the registry, in file order. Lines
// with an unknown command name and key texts that do not parse are ignored
// (the other keys of such a line still count; with none left the command
// keeps its default keys); each ignored text is returned
// so that the window can say so.
std::vector<std::string> VtApplyHotkeys(const TVtIniFile& AIni, TVtActionRegistry& ARegistry);
// Rewrites the section from the registry: one line per command whose keys
// differ from its default keys; no section when none does.
void VtStoreHotkeys(TVtIniFile& AIni, const TVtActionRegistry& ARegistry);
