// Drive letters from the INI file: what loads saves and loads again to the
// same sections, and no two drives share a letter.
#include <string>

#include "vtdrives.h"
#include "vtfuzz.h"
#include "vtinifile.h"

namespace {

std::string Saved(const TVtIniFile& from) {
  TVtDriveTable table;
  table.LoadFromIni(&from);
  for (int i = 0; i < table.Count(); ++i)
    VtFuzzCheck(table.ByLetter(table.Drive(i)->Letter) == table.Drive(i), "two drives share a letter");
  TVtIniFile out;
  table.SaveToIni(out);
  return out.AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TVtIniFile in;
  in.LoadFromString(VtFuzzBytes(data, size));
  const std::string first = Saved(in);
  TVtIniFile again;
  again.LoadFromString(first);
  const std::string second = Saved(again);
  VtFuzzCheck(first == second, "saved drive letters do not load back the same", first, second);
  return 0;
}
