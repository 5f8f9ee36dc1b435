// What the fuzzing harnesses share: a private scratch folder emptied for
// every input, the input cut into fields, and checks that stop the run with
// a message, so that libFuzzer keeps the input that broke a promise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vtinifile.h"

// The harness's scratch folder, emptied; call once at the start of an input.
std::string VtFuzzFresh();
// Writes data to scratch/name and returns the path.
std::string VtFuzzWrite(const std::string& name, std::string_view data);
std::string VtFuzzRead(const std::string& path);
// The paths below dir (relative, sorted; with deep all levels), links not
// followed; folders end in "/".
std::vector<std::string> VtFuzzTree(const std::string& dir, bool deep = true);

// The input cut at NUL bytes into at most `count` fields (the last one keeps
// the rest, NULs included); missing fields are empty.
std::vector<std::string> VtFuzzFields(std::string_view data, size_t count);
// The lines of a text, split at LF (a last line without one counts).
std::vector<std::string> VtFuzzLines(std::string_view text);
// The bytes as a string view.
inline std::string_view VtFuzzBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Aborts with "what" and a printable form of the details when ok is false.
void VtFuzzCheck(bool ok, const char* what, std::string_view detail = {}, std::string_view detail2 = {});
// The printable form of bytes: C escapes for everything outside 32..126.
std::string VtFuzzShow(std::string_view bytes);

// A list that lives in an INI section (tabs, history, hotlist): the list as
// loaded from `from`, and the same after saving it and loading it back into
// `back`, must read the same through `describe`. `change` edits the list
// after its first load.
template <class TList, class TChange, class TDescribe>
void VtFuzzCheckIniList(TList& list, TList& back, std::string_view from, std::string_view section, TChange change,
                        TDescribe describe, const char* what) {
  TVtIniFile ini;
  ini.LoadFromString(from);
  list.LoadFromIni(&ini, section);
  change(list);
  TVtIniFile saved;
  list.SaveToIni(&saved, section);
  back.LoadFromIni(&saved, section);
  VtFuzzCheck(describe(back) == describe(list), what, describe(list), describe(back));
}

// Extracts with `extract` into scratch/box/out and checks that nothing was
// created outside that folder: scratch holds only `keep` and "box", and box
// only "out".
void VtFuzzCheckContained(const std::vector<std::string>& keep, bool (*extract)(const std::string& dest, void* ctx),
                          void* ctx);
