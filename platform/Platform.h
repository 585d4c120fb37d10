// The one process-wide place that says which backends are active. Chosen once at start-up (the
// program) or per test (fixtures); nothing else decides.
#pragma once

class CaptureBackend;
class Clock;
class DisplayInfo;
class ExtensionUnitBackend;
class VolumeBackend;

class Platform
{
public:
    // Any thread. The active clock; the real clock until another is installed.
    static Clock &clock();

    // Start-up or test set-up, before any thread uses the platform. The caller keeps ownership;
    // nullptr restores the default. Every setter returns what it replaced (nullptr for the
    // default), so a test's machine can put it back.
    static Clock *setClock(Clock *clock);

    // Any thread. The active extension-unit backend; null (no devices to list) until one is
    // installed.
    static ExtensionUnitBackend *extensionUnitBackend();

    // Start-up or test set-up, as setClock. nullptr removes the backend.
    static ExtensionUnitBackend *setExtensionUnitBackend(ExtensionUnitBackend *backend);

    // Any thread. The active capture backend; nullptr until one is installed.
    static CaptureBackend *captureBackend();
    // Start-up or test set-up, before any thread uses it. The caller keeps ownership.
    static CaptureBackend *setCaptureBackend(CaptureBackend *backend);

    // Any thread. The active volume backend; null (no drives) until one is installed.
    static VolumeBackend *volumeBackend();

    // Start-up or test set-up, as setClock. nullptr removes the backend.
    static VolumeBackend *setVolumeBackend(VolumeBackend *backend);

    // GUI thread. The active display backend; until one is installed, an unscaled 96 DPI display
    // whose version cannot be read.
    static DisplayInfo &displayInfo();

    // Start-up or test set-up, as setClock. nullptr restores the default.
    static DisplayInfo *setDisplayInfo(DisplayInfo *display);
};
