// The main window's construction in its fixed order.
#include "mainwindow/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "ui/style/ApplicationFont.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>
#include <string>

namespace {

std::string fieldText(const char *field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

mainwindow::mainwindow(QWidget *parent, const QString &localeName)
    : QMainWindow(parent)
    , ui(new Ui::mainwindow)
{
    ui->setupUi(this);
    Log::printf("AP_VERSION %s \n", AP_VERSION);

    m_profile = getModelProfileData();
    logModelProfile();

    chooseLanguageAndFont(localeName);

    AppConfig::instance().setDeviceName(
        fieldText(m_profile.deviceName, sizeof m_profile.deviceName).c_str());

    setWindowIcon(QIcon(QStringLiteral(":/appicon/ic_logo.png")));
    setWindowTitle(tr("KORA-ZT51MV Setting Software"));

    ApplicationFont::applyToAllWidgets();
}

mainwindow::~mainwindow()
{
    delete ui;
}

void mainwindow::logModelProfile() const
{
    const ModelProfileRecord &p = m_profile;
    Log::stream() << "Manufacture : " << fieldText(p.manufacturer, sizeof p.manufacturer)
                  << ", Product : " << fieldText(p.product, sizeof p.product)
                  << ", DeviceName : " << fieldText(p.deviceName, sizeof p.deviceName) << "\n";
    Log::stream() << "UVC VID: " << p.uvcVid << ", PID : " << p.uvcPid << "\n";
    Log::stream() << "UAC VID: " << p.uacVid << ", PID : " << p.uacPid << "\n";
    Log::stream() << "MassStorage VID: " << p.massStorageVid << ", PID : " << p.massStoragePid
                  << "\n";
}

void mainwindow::chooseLanguageAndFont(const QString &locale)
{
    Log::stream() << "locale: " << locale.toStdString() << "\n";
    if (!ApplicationFont::choose(locale))
        return;

    m_translator = new QTranslator(this);
    const bool loaded = m_translator->load(
        QCoreApplication::applicationDirPath() + QStringLiteral("/languages/mx47k32_ja.qm"));
    Log::stream() << "load mx47k32_ja.qm: " << (loaded ? 1 : 0) << "\n";
    const bool installed = QCoreApplication::installTranslator(m_translator);
    Log::stream() << "loinstallTranslatorale: " << (installed ? 1 : 0) << "\n";
    ui->retranslateUi(this);
}
