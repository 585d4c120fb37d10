// The real window driven by a test.
#include "tests/mainwindow/OffscreenWindow.h"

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
    // Puts the fields of the AppConfig singleton back as a fresh process has them: no default
    // mode, scale 1, an empty resolution list, debug and firmware updating off. The device name is
    // left alone, and the bench sets it.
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

OffscreenWindow::OffscreenWindow(uint32_t dpi)
    : display(dpi)
{
    resetConfiguration();
}

OffscreenWindow::~OffscreenWindow()
{
    closeAndReset();
}

void OffscreenWindow::closeAndReset()
{
    // The teardown's log lines go into a capture of their own.
    LogCapture quiet;
    // The window goes first, so it lets go of the camera before the capture library and the stream
    // are reset under it.
    m_window.reset();
    // Job adding is resumed because a test may end with it paused.
    SettingJobQueue::instance().resumeJobAdding();
    InfoTab::clearResetRequest();
    dsv_ResetForTests();
    UvcStream::resetForTests();
    resetConfiguration();
}

mainwindow &OffscreenWindow::start()
{
    m_window = std::make_unique<mainwindow>(nullptr, QStringLiteral("en_US"));
    m_window->show();
    // Both timers stop as soon as the window is shown. After that nothing fires by itself, and
    // only connectTick and previewTimerTick drive them.
    previewTimer()->stop();
    connectTimer()->stop();
    return *m_window;
}

void OffscreenWindow::closeWindow()
{
    m_window.reset();
}

void OffscreenWindow::connectTick()
{
    // Emitting timeout by name runs the connected slots synchronously, as a real tick would,
    // without the timer running.
    QMetaObject::invokeMethod(connectTimer(), "timeout");
}

void OffscreenWindow::previewTimerTick()
{
    QMetaObject::invokeMethod(previewTimer(), "timeout");
}

bool OffscreenWindow::connect()
{
    connectTick();
    // && short-circuits here: the wait of up to Bound for the settings worker happens only when
    // the overlay is down and nothing is dimmed.
    return !overlayUp() && !dimmed() && SettingJobQueue::instance().waitUntilReady(Bound);
}

SettingTab *OffscreenWindow::settingTab() const
{
    return m_window->findChild<SettingTab *>();
}

ModeTab *OffscreenWindow::modeTab() const
{
    return m_window->findChild<ModeTab *>();
}

InfoTab *OffscreenWindow::infoTab() const
{
    return m_window->findChild<InfoTab *>();
}

ProtectLayout *OffscreenWindow::overlay() const
{
    return m_window->findChild<ProtectLayout *>();
}

CustomImageLabel *OffscreenWindow::streamLabel() const
{
    return widget<CustomImageLabel>("streamLabel");
}

QPixmap OffscreenWindow::shownPicture() const
{
    return streamLabel()->pixmap(Qt::ReturnByValue);
}

bool OffscreenWindow::overlayUp() const
{
    return overlay()->isVisible();
}

bool OffscreenWindow::dimmed() const
{
    // Dimmed means the effect on horizontalWidget is a DarkenEffect. No effect, or any other
    // effect, counts as not dimmed.
    return qobject_cast<DarkenEffect *>(widget("horizontalWidget")->graphicsEffect()) != nullptr;
}

bool OffscreenWindow::showsNotConnected() const
{
    // All three signs must hold, and the text must match exactly.
    return overlayUp() && overlay()->isTextShown() && dimmed()
        && overlay()->text() == QLatin1String("Camera is Not Connected");
}
