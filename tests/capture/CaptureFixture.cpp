// Test fixture for the capture library.
#include "tests/capture/CaptureFixture.h"

#include "app/AppConfig.h"
#include "app/ModelProfileRecord.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "platform/Platform.h"

#include <cstring>

CaptureFixture::CaptureFixture()
    : camera(std::make_shared<EmulatedCamera>(koraIdentity(), clock))
    , backend(bus, clock)
{
    bus.attach(camera);
    backend.setPacing(EmulatedStream::Pacing::Stepped);
    Platform::setClock(&clock);
    Platform::setCaptureBackend(&backend);
    AppConfig &config = AppConfig::instance();
    config.setDeviceName(koraIdentity().friendlyName.c_str());
    config.defaultWidth = 0;
    config.defaultHeight = 0;
    config.defaultFps = 0;
}

CaptureFixture::~CaptureFixture()
{
    backend.faults().clear();
    dsv_Library &library = dsv_State();
    for (int slot = 0; slot < DSV_MAX_DEVICES; ++slot) {
        if (library.devices[slot].active)
            DSV_Close(slot);
    }
    // What a failed open left behind, as the last close would have undone it.
    if (library.threadPrepared) {
        backend.uninitializeThread();
        library.threadPrepared = false;
    }
    library.deviceCount = -1;
    library.currentCatalogue.reset();
    library.pinId = 0;
    library.defaultWidth = 640;
    library.defaultHeight = 480;
    library.defaultFrameRate = 30.0;
    dsv_hr = 0;
    Platform::setCaptureBackend(nullptr);
    Platform::setClock(nullptr);
}

EmulatedCamera::Identity CaptureFixture::koraIdentity()
{
    const ModelProfileRecord profile = getModelProfileData();
    return {std::string(profile.deviceName, strnlen(profile.deviceName, sizeof profile.deviceName)),
        profile.uvcVid, profile.uvcPid};
}

std::shared_ptr<EmulatedCamera> CaptureFixture::makeCamera(const std::string &friendlyName)
{
    return std::make_shared<EmulatedCamera>(
        EmulatedCamera::Identity {friendlyName, 0x1234, 0x5678}, clock);
}

int CaptureFixture::openEntry(int formatId, int outputType)
{
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    UvcCamera opener;
    return opener.open(0, formatId, nullptr, outputType);
}
