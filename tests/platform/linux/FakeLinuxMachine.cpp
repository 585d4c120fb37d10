// The fake Linux machine.
#include "tests/platform/linux/FakeLinuxMachine.h"

#include "app/AppConfig.h"
#include "capture/UvcCamera.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureDeviceList.h"
#include "platform/Platform.h"
#include "uvcxu/UVCXUCommand.h"

// system is declared before camera and backends in the class, so it exists before plugIn() runs
// and before the backends are built over it.
FakeLinuxMachine::FakeLinuxMachine()
    : camera(system.plugIn())
    , backends(system, &system)
{
    backends.install();
    AppConfig &config = AppConfig::instance();
    config.setDeviceName(camera.identity().product.c_str());
    config.defaultWidth = 0;
    config.defaultHeight = 0;
    config.defaultFps = 0;
}

FakeLinuxMachine::~FakeLinuxMachine()
{
    UVCXUCommand::instance().setEnableCommand(false);
    dsv_ResetForTests();
    UvcStream::resetForTests();
}

// A local UvcCamera opens the entry, and the slot number or negative code comes back from its
// open() call.
int FakeLinuxMachine::openEntry(int formatId, int outputType)
{
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    UvcCamera opener;
    return opener.open(0, formatId, nullptr, outputType);
}

std::shared_ptr<CaptureDevice> FakeLinuxMachine::firstDevice()
{
    std::unique_ptr<CaptureDeviceList> list;
    backends.capture().createDeviceList(list);
    std::shared_ptr<CaptureDevice> device;
    // device stays empty when openVideoInputCategory returns non-zero or no device is listed, so
    // callers get a null pointer.
    if (list->openVideoInputCategory() == 0)
        list->next(device);
    return device;
}
