#include "app/StartupTrace.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>

bool StartupTrace::enabled()
{
    static const bool on = !qEnvironmentVariableIsEmpty("ORLENBY_STARTUP_TRACE");
    return on;
}

void StartupTrace::mark(const char *event)
{
    if (!enabled())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "orlenby-startup %s %lld\n", event,
                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    std::fflush(stderr);
}
