/*
 * Counts usable processors from the calling thread's affinity mask.
 */
#include "vtparallel.h"

#include <sched.h>

int VtUsableCpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency() may return 0, hence the floor.
  return std::max(1, int(std::thread::hardware_concurrency()));
}
