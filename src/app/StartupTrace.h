#pragma once

// Start-up timestamps for the start-up benchmark. When the environment variable
// ORLENBY_STARTUP_TRACE is set (to anything but empty), mark() writes one line to stderr:
//     orlenby-startup <event> <CLOCK_MONOTONIC in microseconds>
// The clock is the system-wide monotonic one, so another process can compare the times with
// its own. Without the variable nothing is written and mark() costs one test of a flag.
class StartupTrace
{
public:
    [[nodiscard]] static bool enabled();
    static void mark(const char *event);
};
