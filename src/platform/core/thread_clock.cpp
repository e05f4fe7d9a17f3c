/*
 * Reads POSIX's CPU clock for the calling thread as fractional seconds.
 */
#include "platform/core/thread_clock.h"

#include <time.h>

namespace fps {

double ThreadCpuSeconds() {
    timespec now{};
    // A failed read gives 0, not an error.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace fps
