// The extension-unit test fixture.
#include "tests/uvcxu/EmulatedXuBench.h"

#include "app/AppConfig.h"
#include "app/ModelProfileRecord.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedCamera.h"

EmulatedXuBench::EmulatedXuBench()
{
    AppConfig::instance().setDeviceName(getModelProfileData().deviceName);
    Platform::setExtensionUnitBackend(&backend);
}

EmulatedXuBench::~EmulatedXuBench()
{
    Platform::setExtensionUnitBackend(nullptr);
}

std::shared_ptr<EmulatedCamera> EmulatedXuBench::plugIn(const std::string &friendlyName)
{
    const ModelProfileRecord profile = getModelProfileData();
    auto camera = std::make_shared<EmulatedCamera>(
        EmulatedCamera::Identity {friendlyName, profile.uvcVid, profile.uvcPid}, clock);
    bus.attach(camera);
    return camera;
}

std::string EmulatedXuBench::deviceName()
{
    return getModelProfileData().deviceName;
}
