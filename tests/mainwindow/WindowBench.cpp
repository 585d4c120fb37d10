// The whole-program test fixture.
#include "tests/mainwindow/WindowBench.h"

#include "app/AppConfig.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "mainwindow/SettingJobQueue.h"
#include "tests/common/LogCapture.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomImageLabel.h"

#include <QMetaObject>

namespace {

void resetConfiguration()
{
    AppConfig &config = AppConfig::instance();
    config.debug = false;
    config.defaultWidth = 0;
    config.defaultHeight = 0;
    config.defaultFps = 0;
    config.fwUpdating = false;
    config.appliedScale = 1.0;
    config.resolutionList.clear();
}

} // namespace

WindowBench::WindowBench(uint32_t dpi)
    : camera(machine.camera())
    , display(dpi)
{
    resetConfiguration();
    AppConfig::instance().setDeviceName(camera->identity().friendlyName.c_str());
}

WindowBench::~WindowBench()
{
    LogCapture quiet;
    m_window.reset();
    SettingJobQueue::instance().resumeJobAdding();
    InfoTab::clearResetRequest();
    dsv_ResetForTests();
    UvcStream::resetForTests();
    resetConfiguration();
}

mainwindow &WindowBench::start()
{
    m_window = std::make_unique<mainwindow>(nullptr, QStringLiteral("en_US"));
    m_window->show();
    previewTimer()->stop();
    connectTimer()->stop();
    return *m_window;
}

void WindowBench::closeWindow()
{
    m_window.reset();
}

void WindowBench::connectTick()
{
    QMetaObject::invokeMethod(connectTimer(), "timeout");
}

void WindowBench::previewTick(int frames)
{
    if (frames > 0)
        camera->video().stepFrames(frames);
    QMetaObject::invokeMethod(previewTimer(), "timeout");
}

bool WindowBench::connect()
{
    connectTick();
    return !overlayUp() && !dimmed() && SettingJobQueue::instance().waitUntilReady(Bound);
}

SettingTab *WindowBench::settingTab() const
{
    return m_window->findChild<SettingTab *>();
}

ModeTab *WindowBench::modeTab() const
{
    return m_window->findChild<ModeTab *>();
}

InfoTab *WindowBench::infoTab() const
{
    return m_window->findChild<InfoTab *>();
}

ProtectLayout *WindowBench::overlay() const
{
    return m_window->findChild<ProtectLayout *>();
}

CustomImageLabel *WindowBench::streamLabel() const
{
    return widget<CustomImageLabel>("streamLabel");
}

QPixmap WindowBench::shownPicture() const
{
    return streamLabel()->pixmap(Qt::ReturnByValue);
}

bool WindowBench::overlayUp() const
{
    return overlay()->isVisible();
}

bool WindowBench::dimmed() const
{
    return qobject_cast<DarkenEffect *>(widget("horizontalWidget")->graphicsEffect()) != nullptr;
}

bool WindowBench::showsNotConnected() const
{
    return overlayUp() && overlay()->isTextShown() && dimmed()
        && overlay()->text() == QLatin1String("Camera is Not Connected");
}
