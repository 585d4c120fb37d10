// The Mode tab: mode switch, the combo box of stream modes and the default mode of each format.
#include "ui/tabs/ModeTab.h"
#include "ui_ModeTab.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "ui/style/StyleSheets.h"

#include <QScrollBar>

namespace {

// The program's one current mode, shared by every ModeTab through currentMode(); switchMode,
// selectDefault and refreshValues write it, and nothing else does.
int g_currentMode = ModeTab::MJPG;
// The entries behind the combo box items, item i for entry i; only modifyComboBoxItem rebuilds it,
// so until the first rebuild it stays empty.
std::vector<RESOLUTION_LIST> g_modeList;

// Every mode other than MJPG, H264 included, maps to "H264".
const char *formatOf(int mode)
{
    return mode == ModeTab::MJPG ? "MJPG" : "H264";
}

// For example, width 1920, height 1080 and fps 30 give "1920x1080(30p)".
QString itemText(const RESOLUTION_LIST &entry)
{
    return QStringLiteral("%1x%2(%3p)").arg(entry.width).arg(entry.height).arg(entry.fps);
}

} // namespace

ModeTab::ModeTab(QWidget *parent)
    : BaseTab(parent)
    , ui(new Ui::ModeTab)
{
    // The type is registered by name so that the onResolutionChanged argument can also cross
    // queued connections.
    qRegisterMetaType<RESOLUTION_LIST>("RESOLUTION_LIST");
    ui->setupUi(this);
    ui->scrollArea->setStyleSheet(StyleSheets::verticalScrollBar);
    // The area's own bar loses the area's sheet to one an ancestor had set before.
    ui->scrollArea->verticalScrollBar()->setStyleSheet(StyleSheets::verticalScrollBar);
    for (QWidget *panel : {ui->titleWidget, ui->switcherWidget, ui->comboWidget})
        panel->setStyleSheet(StyleSheets::panel);
    ui->line->setStyleSheet(StyleSheets::sectionTitleBar);
    ui->ModeTitle->setStyleSheet(StyleSheets::sectionTitle);
    ui->comboBox->setStyleSheet(StyleSheets::comboBox);
    rescale();

    ui->modeSwitcher->setButtonTexts(tr("H264"), tr("MJPG"));
    // The mode list is not rebuilt first, so this picks from whatever the shared list already
    // holds; on an empty list it selects position 0 and returns a default mode.
    setMJPGDefault();

    connect(ui->modeSwitcher, &CustomModeSwitcher::modeChanged, this, &ModeTab::switchMode);
    connect(
        ui->comboBox, QOverload<int>::of(&QComboBox::activated), this, &ModeTab::comboBoxSelected);
}

ModeTab::~ModeTab()
{
    delete ui;
}

int ModeTab::currentMode()
{
    return g_currentMode;
}

const std::vector<RESOLUTION_LIST> &ModeTab::modeList()
{
    return g_modeList;
}

void ModeTab::switchMode(int mode)
{
    // A click on the mode already current neither rebuilds nor signals. selectDefault sets the
    // mode without a signal, so a later switch to that same mode is ignored here too.
    if (mode == g_currentMode)
        return;
    Log::printf("mode changed: %d\n", mode);
    g_currentMode = mode;
    modifyComboBoxItem();
    Q_EMIT onModeChanged(mode);
}

void ModeTab::modifyComboBoxItem()
{
    Log::printf("modifyComboBoxItem mode: %d, count: %d\n", g_currentMode, ui->comboBox->count());
    // The combo box and the list are cleared and filled together, so their positions stay in step.
    ui->comboBox->clear();
    g_modeList.clear();
    const std::string wanted = formatOf(g_currentMode);
    for (const RESOLUTION_LIST &entry : AppConfig::instance().resolutionList) {
        if (entry.format != wanted)
            continue;
        // Each entry goes in at the front of both, which reverses the configured order: A, B, C
        // become C, B, A.
        ui->comboBox->insertItem(0, itemText(entry));
        g_modeList.insert(g_modeList.begin(), entry);
    }
    Log::printf("comboBox count: %d\n", ui->comboBox->count());
}

RESOLUTION_LIST ModeTab::setMJPGDefault()
{
    Log::printf("setMJPGDefault\n");
    return selectDefault(MJPG);
}

RESOLUTION_LIST ModeTab::setH264Default()
{
    Log::printf("setH264Default\n");
    return selectDefault(H264);
}

RESOLUTION_LIST ModeTab::selectDefault(Mode mode)
{
    RESOLUTION_LIST result;
    ui->modeSwitcher->checkButton(mode);
    g_currentMode = mode;

    const AppConfig &config = AppConfig::instance();
    const int width = config.defaultWidth;
    const int height = config.defaultHeight;
    const int fps = config.defaultFps;
    // Without a complete configured mode, 1080p30 is the default.
    const bool configured = width != 0 && height != 0 && fps != 0;
    // found stays 0 when nothing matches. The loop does not stop at a match, so the last matching
    // position wins.
    int found = 0;
    for (size_t i = 0; i < g_modeList.size(); ++i) {
        const RESOLUTION_LIST &entry = g_modeList[i];
        // After a rebuild for the same mode every entry passes; after a rebuild for the other
        // format, none do.
        if (entry.format != formatOf(mode))
            continue;
        if (!configured && entry.width == 1920 && entry.height == 1080 && entry.fps == 30) {
            result = entry;
            found = static_cast<int>(i);
        } else if (configured && entry.width == width && entry.height == height
            && entry.fps == fps) {
            result = entry;
            found = static_cast<int>(i);
        }
    }
    Log::printf("found index: %d\n", found);
    // A programmatic index change does not raise activated, so no onResolutionChanged goes out
    // here.
    ui->comboBox->setCurrentIndex(found);
    return result;
}

void ModeTab::comboBoxSelected(int index)
{
    Log::printf("comboBoxSelected changed: %d, %s\n", index,
        ui->comboBox->currentText().toUtf8().constData());
    // The form's placeholder items stand for no entry until the first rebuild.
    if (index < 0 || static_cast<size_t>(index) >= g_modeList.size()) {
        Log::printf("comboBoxSelected: no mode for index %d, ignored\n", index);
        return;
    }
    // The entry is copied before the emit, so a receiver that rebuilds the list cannot leave it
    // dangling.
    const RESOLUTION_LIST entry = g_modeList[static_cast<size_t>(index)];
    Log::printf("RESOLUTION_LIST: %dx%d, fps:%d %s\n", entry.width, entry.height, entry.fps,
        entry.format.c_str());
    Q_EMIT onResolutionChanged(entry);
}

void ModeTab::refreshValues()
{
    ui->scrollArea->verticalScrollBar()->setValue(0);
    // The mode is set before the rebuild so that the list holds MJPG entries for the default to
    // pick from; no onModeChanged is emitted.
    g_currentMode = MJPG;
    modifyComboBoxItem();
    setMJPGDefault();
}

void ModeTab::rescale()
{
    rescaleTab(ui->scrollAreaWidgetContents);
}
