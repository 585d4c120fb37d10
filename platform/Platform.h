// The one process-wide place that says which backends are active. Chosen once at start-up (the
// program) or per test (fixtures); nothing else decides.
#pragma once

class Clock;

class Platform
{
public:
    // Any thread. The active clock; the real clock until another is installed.
    static Clock &clock();

    // Start-up or test set-up, before any thread uses the platform. The caller keeps ownership;
    // nullptr restores the default.
    static void setClock(Clock *clock);
};
