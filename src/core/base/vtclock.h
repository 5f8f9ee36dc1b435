// Monotonic millisecond clock with a process-wide test override.
#pragma once
#include <cstdint>

int64_t VtTickMs();
// A non-zero value is returned by VtTickMs until reset with 0 (tests only).
void VtSetTickOverride(int64_t ms);
