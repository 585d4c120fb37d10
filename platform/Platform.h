// The one process-wide place that says which backends are active. Chosen once at start-up (the
// program) or per test (fixtures); nothing else decides.
#pragma once

class Clock;
class ExtensionUnitBackend;

class Platform
{
public:
    // Any thread. The active clock; the real clock until another is installed.
    static Clock &clock();

    // Start-up or test set-up, before any thread uses the platform. The caller keeps ownership;
    // nullptr restores the default.
    static void setClock(Clock *clock);

    // Any thread. The active extension-unit backend; null (no devices to list) until one is
    // installed.
    static ExtensionUnitBackend *extensionUnitBackend();

    // Start-up or test set-up, as setClock. nullptr removes the backend.
    static void setExtensionUnitBackend(ExtensionUnitBackend *backend);
};
