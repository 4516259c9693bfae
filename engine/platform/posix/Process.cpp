#include "engine/platform/Process.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace engine::platform {
namespace {
double Seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}
}  // namespace

ProcessUsage ReadProcessUsage() {
    ProcessUsage u;
    rusage use{};
    if (getrusage(RUSAGE_SELF, &use) == 0) {
        u.cpuSeconds = Seconds(use.ru_utime) + Seconds(use.ru_stime);
        u.peakRssMb = double(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    return u;
}

double MillisecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. The command name (field 2)
    // may hold spaces, so count from its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double sinceBoot = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return (sinceBoot - double(startTicks) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

}  // namespace engine::platform
