// The contract every long job shares (copy, hash, space, split, pack, unpack,
// search, compare, sync): one progress callback and one cancel check, both
// called synchronously on the thread that runs the job, both optional (an
// empty one is simply not called).
//
// Progress: AName is the item being worked on (a source file, an archive
// member, a part being written), ADone the units done so far in this run and
// ATotal the units the run expects (0 when unknown). Units are bytes unless a
// job documents otherwise.
//
// Cancel: polled at every step the job can stop at cleanly; true ends the job,
// which then reports failure (or a partial result where it documents one) and
// leaves no half-written output behind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

using TVtJobProgress = std::function<void(const std::string& AName, int64_t ADone, int64_t ATotal)>;
using TVtJobCancel = std::function<bool()>;

// True when a cancel check is set and asks to stop.
inline bool VtJobCancelled(const TVtJobCancel& ACancel) { return ACancel && ACancel(); }
