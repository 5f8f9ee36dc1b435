// Packing and archive browsing in the front end: pack the selection into a
// ZIP, TAR, TAR.GZ or 7z archive (also encrypted 7z and 7z volumes), and open
// the archive under the cursor in the archive browser (unpack, test).
//
// Packing runs in phases:
//  1. Questions: target archive (relative names against the panel's folder,
//     drive paths mapped), volume size, password twice (7z only). Cancel ends
//     at every question, before anything is written.
//  2. Checks: 7-Zip installed where it is needed; an existing target is only
//     replaced after the overwrite question.
//  3. A job writes the archive beside the target and renames it into place
//     (so a failure leaves the old one); its cancel stops a 7-Zip run.
//  4. When it ends, the panels showing the target's folder are re-read;
//     status or message.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TVtOpsHost;

class TVtPackOps {
 public:
  explicit TVtPackOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookPack();
  void HookUnpack();
  // Tests the archive under the cursor (or the one the panel shows) on a
  // worker and shows the report "Archiv pruefen: NAME".
  void HookTestArchive();
  void HookOpenArchive();

 private:
  TVtOpsHost& FOps;

  // Starts the job that writes the archive; its end shows the outcome.
  void Write(const std::string& AArchive, const std::vector<std::string>& AItems, int64_t AVolume,
             const std::string& APassword);
};
