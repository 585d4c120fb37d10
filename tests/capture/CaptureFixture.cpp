// Test fixture for the capture library.
#include "tests/capture/CaptureFixture.h"

#include "app/AppConfig.h"
#include "capture/UvcCamera.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"

// The references bind to parts of machine, which is declared before them and so is already
// constructed here.
CaptureFixture::CaptureFixture()
    : clock(machine.virtualClock())
    , bus(machine.bus())
    , camera(machine.camera())
    , backend(machine.captureBackend())
{
    // The camera's own name becomes the configured device name, and the default size and rate are
    // zeroed so no preset format is chosen.
    AppConfig &config = AppConfig::instance();
    config.setDeviceName(camera->identity().friendlyName.c_str());
    config.defaultWidth = 0;
    config.defaultHeight = 0;
    config.defaultFps = 0;
}

CaptureFixture::~CaptureFixture()
{
    // Faults are cleared and library and stream state reset before machine is destroyed, as
    // members outlive the destructor body.
    backend.faults().clear();
    dsv_ResetForTests();
    UvcStream::resetForTests();
}

std::shared_ptr<EmulatedCamera> CaptureFixture::makeCamera(const std::string &friendlyName)
{
    return machine.makeCamera({friendlyName, 0x1234, 0x5678});
}

int CaptureFixture::openEntry(int formatId, int outputType)
{
    // Listing first fills the catalogue that open picks formatId from.
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    UvcCamera opener;
    return opener.open(0, formatId, nullptr, outputType);
}
