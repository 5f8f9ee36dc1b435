// The FTP queue: items read from the INI section and items typed in save
// and load back to the same items without their passwords; a password
// never appears in curl's arguments, in the stored text or in what is shown.
#include <string>
#include <vector>

#include "vtftpqueue.h"
#include "vtfuzz.h"
#include "vtinifile.h"
#include "vtneturl.h"

namespace {

// The password of an address's user-info, "" when it has none.
std::string PasswordOf(const std::string& url) {
  size_t begin, at;
  if (!VtUrlUserInfoRange(url, begin, at)) return "";
  const std::string info = url.substr(begin, at - begin);
  const size_t colon = info.find(':');
  return colon == std::string::npos ? "" : info.substr(colon + 1);
}

// Text that must not hold the password: unless the password is so short, or
// the rest of the item so much like it, that it is there anyway.
void CheckHidden(const std::string& text, const TVtFtpItem& item, const char* where, const std::string& fixed = {}) {
  const std::string url = item.RemoteUrl(), password = PasswordOf(url);
  // A "/" or ":" of the password may meet the same characters of "://".
  if (password.size() < 4 || password.find_first_of("/:") != std::string::npos) return;
  std::string rest = url, local = item.LocalPath();
  rest.erase(rest.find(password), password.size());
  for (const std::string& p : {password, VtPercentDecode(password)}) {
    if (p.size() < 4 || rest.find(p) != std::string::npos || local.find(p) != std::string::npos ||
        fixed.find(p) != std::string::npos)
      continue;
    VtFuzzCheck(text.find(p) == std::string::npos, where, url, text);
  }
}

std::string Items(const TVtFtpQueue& q) {
  std::string all;
  for (int i = 0; i < q.Count(); ++i)
    all += q.Item(i)->Source + "\n" + q.Item(i)->Target + "\n" + std::to_string(q.Item(i)->Direction) + "\n";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data, size), 3);
  TVtIniFile ini;
  ini.LoadFromString(fields[2]);
  TVtFtpQueue queue;
  VtFtpQueueLoadFromIni(queue, ini);
  queue.Add(fields[0], fields[1], VtFtpGuessDirection(fields[0], fields[1], fdDownload));
  for (int i = 0; i < queue.Count(); ++i) {
    const TVtFtpItem& item = *queue.Item(i);
    std::vector<std::string> args;
    std::string err, input;
    if (VtFtpBuildArgs(&item, &args, err, &input)) {
      // What the arguments say without any password (options such as
      // "--speed-time" may hold the same letters).
      TVtFtpItem bare = item;
      bare.Source = VtFtpStripPassword(item.Source);
      bare.Target = VtFtpStripPassword(item.Target);
      std::vector<std::string> plain;
      std::string fixed;
      VtFtpBuildArgs(&bare, &plain, err, &input);
      for (const std::string& a : plain) fixed += a + "\n";
      for (const std::string& a : args) CheckHidden(a, item, "a password is on curl's command line", fixed);
    }
    const std::string shown = item.DisplayText();  // after the direction word, which may hold any letters
    CheckHidden(shown.substr(shown.find(": ") + 2), item, "a password is shown");
    CheckHidden(VtFtpScrubUrl(item.RemoteUrl()), item, "a scrubbed address holds the password");
  }

  TVtIniFile saved;
  VtFtpQueueSaveToIni(queue, saved);
  for (int i = 0; i < queue.Count(); ++i)
    CheckHidden(VtFtpStripPassword(queue.Item(i)->RemoteUrl()), *queue.Item(i), "a password is stored");
  TVtFtpQueue back;
  VtFtpQueueLoadFromIni(back, saved);
  TVtIniFile again;
  VtFtpQueueSaveToIni(back, again);
  VtFuzzCheck(saved.AsString() == again.AsString(), "the stored queue does not load back the same", saved.AsString(),
              again.AsString());
  TVtFtpQueue third;
  VtFtpQueueLoadFromIni(third, again);
  VtFuzzCheck(Items(back) == Items(third), "the stored queue does not load back the same items");
  return 0;
}
