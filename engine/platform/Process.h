// What the running process has cost so far, for the frame figures. The system calls behind it live
// in posix/Process.cpp.
#pragma once

namespace engine::platform {

// Zero when the system would not say.
struct ProcessUsage {
    double cpuSeconds = 0;  // user and system time
    double peakRssMb = 0;   // the largest resident set so far
};
ProcessUsage ReadProcessUsage();

// Milliseconds since this process started (read from the system, so it counts the time before
// main too; to 10 ms, as the kernel counts the start in ticks); -1 when unknown.
double MillisecondsSinceProcessStart();

}  // namespace engine::platform
