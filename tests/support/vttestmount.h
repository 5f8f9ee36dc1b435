// Mounts for tests that need a particular file system (ramfs without user
// attributes, tmpfs as a second file system). The mount lives in a private
// mount namespace of the test process, so it never shows outside the test
// and vanishes when the process ends. Needs root; false when not possible.
#pragma once
#include <string>

bool VtTestMountPrivate(const char* fsType, const std::string& dir);
// Gives this process its own mount namespace (once); false when the machine
// does not allow it. Mounts made afterwards vanish with the process.
bool VtTestPrivateMounts();
