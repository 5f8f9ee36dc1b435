// Waiting for jobs in window tests: the event loop keeps running (progress,
// questions from the workers, the jobs' ends), as it does for a user.
#pragma once
#include <functional>

class TVtJobRunner;

// Runs the event loop until ADone answers true; false after ATimeoutMs.
bool VtWaitUntil(const std::function<bool()>& ADone, int ATimeoutMs = 30000);
// Until no job runs or waits.
bool VtWaitJobs(const TVtJobRunner& AJobs, int ATimeoutMs = 30000);
