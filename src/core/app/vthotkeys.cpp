/*
 * Moves key bindings both ways between the ini section and the action registry. VtApplyHotkeys
 * parses each line and replaces the keys of one command; VtStoreHotkeys goes through the registry
 * and writes only what differs from the default table. The stored form from VtKeyListText is what
 * VtApplyHotkeys later splits and parses, so separator and key names must stay in step.
 */
#include "vthotkeys.h"

#include "vtkeytext.h"
#include "vtstrings.h"

namespace {

// Order counts: the same keys in another sequence are unequal, so such a command gets a line of
// its own.
bool SameKeys(const std::vector<TVtKeystroke>& a, const std::vector<TVtKeystroke>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Key != b[i].Key || a[i].Mods != b[i].Mods) return false;
  return true;
}

}  // namespace

std::vector<TVtKeystroke> VtDefaultKeysOf(TVtCommandId AId) {
  std::vector<TVtKeystroke> keys;
  for (const TVtKeystroke& k : VtDefaultBindings())
    if (k.Id == AId) keys.push_back(k);
  return keys;
}

std::string VtKeyListText(const std::vector<TVtKeystroke>& AKeys, bool AShown) {
  std::string out;
  for (const TVtKeystroke& k : AKeys) {
    if (!out.empty()) out += ", ";
    out += AShown ? VtKeyDisplayText(k.Key, k.Mods) : VtKeyText(k.Key, k.Mods);
  }
  return out;
}

std::vector<std::string> VtApplyHotkeys(const TVtIniFile& AIni, TVtActionRegistry& ARegistry) {
  std::vector<std::string> ignored;
  const int n = AIni.KeyCount(VtSecHotkeys);
  for (int i = 0; i < n; ++i) {
    const std::string name = AIni.KeyName(VtSecHotkeys, i);
    const std::string value = AIni.GetString(VtSecHotkeys, name);
    const TVtCommandId id = ARegistry.IdByName(name);
    if (id == cmdNone) {
      ignored.push_back(name);
      continue;
    }
    std::vector<TVtKeystroke> keys;
    bool bad = false;
    for (const std::string& part : VtSplit(value, ',')) {
      // An empty piece is neither key nor error, so an empty value leaves bad false and SetKeys
      // receives an empty list.
      if (VtTrim(part).empty()) continue;
      TVtKeystroke k{0, hmsNone, id};
      if (VtParseKeyText(part, k.Key, k.Mods)) {
        keys.push_back(k);
      } else {
        ignored.push_back(name + "=" + VtTrim(part));
        bad = true;
      }
    }
    // A line none of whose keys could be read keeps the defaults rather than
    // leaving the command without a key.
    if (!bad || !keys.empty()) ARegistry.SetKeys(id, keys);
  }
  return ignored;
}

void VtStoreHotkeys(TVtIniFile& AIni, const TVtActionRegistry& ARegistry) {
  // Deleting first removes the lines of commands that are back at their default keys.
  AIni.DeleteSection(VtSecHotkeys);
  TVtActionInfo info;
  for (int i = 0; ARegistry.ActionAt(i, info); ++i) {
    const std::vector<TVtKeystroke> keys = ARegistry.KeysOf(info.Id);
    if (!SameKeys(keys, VtDefaultKeysOf(info.Id))) AIni.SetString(VtSecHotkeys, info.Name, VtKeyListText(keys, false));
  }
}
