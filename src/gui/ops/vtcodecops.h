// Encoding and decoding the file under the cursor (Shift+Ctrl+E, Shift+Ctrl+D):
// Base64 (MIME), UUE, XXE and yEnc out, and those plus BinHex back in. The
// output folder is asked for; an existing decoded file is replaced only
// after the overwrite question.
#pragma once
#include <string>

class TVtOpsHost;

class TVtCodecOps {
 public:
  explicit TVtCodecOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookEncode();
  void HookDecode();

 private:
  TVtOpsHost& FOps;

  // The cursor file's path; empty (after telling the user) when the cursor
  // is on no file.
  std::string CursorFile();
  // Asks for the output folder (the panel's folder proposed); false on Cancel
  // or an answer that names no place.
  bool AskFolder(const std::string& ACaption, std::string& ADir);
};
