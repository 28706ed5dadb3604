#include "EndingDeadline.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace kelvane::standalone
{
void EndingDeadline::start(int exitStatus, std::chrono::milliseconds allowed)
{
    std::thread(
        [exitStatus, allowed]
        {
            std::this_thread::sleep_for(allowed);

            // The main thread may be inside anything now, the C library's
            // stream locks included: a plain write, then the end.
            char line[200];
            const auto length = std::snprintf(line, sizeof(line),
                                              "%s: ended without closing its audio device, which did not "
                                              "answer within %d s\n",
                                              JucePlugin_Name, int(allowed.count() / 1000));
            if (length > 0)
                [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, size_t(length));
            ::_exit(exitStatus);
        })
        .detach();
}
} // namespace kelvane::standalone
