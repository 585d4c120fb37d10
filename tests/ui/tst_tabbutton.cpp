// The side-column button's icons at rest, under the pointer and selected.
#include "tests/ui/PointerEvents.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/TabButton.h"

#include <QButtonGroup>
#include <QtTest>

namespace {

// Each call creates a new icon with its own cacheKey. shows() tells icons apart by that key, not
// by their pixels; the fill colours only make them differ when seen.
QIcon solidIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

class tst_TabButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void restingIconFollowsCheckedState();
    void hoverAndLeave();
    void selectAndDeselect();
    void leftReleaseSelectsInItsGroup();

private:
    // cacheKey is equal only when the button holds this same icon or a copy that shares its data,
    // so two icons with matching pixels would still count as different.
    bool shows(const TabButton &button, const QIcon &icon) const
    {
        return button.icon().cacheKey() == icon.cacheKey();
    }

    QIcon m_normal;
    QIcon m_checked;
    QIcon m_hover;
};

void tst_TabButton::init()
{
    // New icons are made for every test function, so no cache key carries over from one test to
    // the next.
    m_normal = solidIcon(Qt::gray);
    m_checked = solidIcon(Qt::blue);
    m_hover = solidIcon(Qt::cyan);
}

void tst_TabButton::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_TabButton::restingIconFollowsCheckedState()
{
    TabButton button;
    button.setCheckable(true);
    // setIcons chooses the resting icon from the checked state at the time of the call; the second
    // button is checked first and therefore starts on m_checked.
    button.setIcons(m_normal, m_checked, m_hover);
    QVERIFY(shows(button, m_normal));

    TabButton checked;
    checked.setCheckable(true);
    checked.setChecked(true);
    checked.setIcons(m_normal, m_checked, m_hover);
    QVERIFY(shows(checked, m_checked));
}

void tst_TabButton::hoverAndLeave()
{
    TabButton button;
    button.setCheckable(true);
    button.setIcons(m_normal, m_checked, m_hover);
    PointerEvents::enter(&button);
    QVERIFY(shows(button, m_hover));
    PointerEvents::leave(&button);
    QVERIFY(shows(button, m_normal));

    // After the button is checked, a hover followed by a leave returns it to the checked icon
    // rather than the normal one.
    button.setChecked(true);
    PointerEvents::enter(&button);
    PointerEvents::leave(&button);
    QVERIFY(shows(button, m_checked));
}

void tst_TabButton::selectAndDeselect()
{
    TabButton button;
    button.setCheckable(true);
    button.setIcons(m_normal, m_checked, m_hover);
    button.select();
    QVERIFY(button.isChecked());
    QVERIFY(shows(button, m_checked));

    // deselect only swaps the icon back to normal; isChecked stays true, so the icon and the
    // checked state can disagree.
    button.deselect();
    QVERIFY(shows(button, m_normal));
    QVERIFY(button.isChecked());
}

void tst_TabButton::leftReleaseSelectsInItsGroup()
{
    // Parenting the buttons to column stops them from being top-level windows of their own.
    QWidget column;
    auto *first = new TabButton(&column);
    auto *second = new TabButton(&column);
    // QButtonGroup is exclusive by default, so checking second unchecks first.
    QButtonGroup group;
    for (TabButton *button : {first, second}) {
        button->setCheckable(true);
        button->resize(60, 60);
        button->setIcons(m_normal, m_checked, m_hover);
        group.addButton(button);
    }
    first->select();

    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(second->isChecked());
    QVERIFY(!first->isChecked());
    QVERIFY(shows(*second, m_checked));

    // A right click on the checked button does not uncheck it.
    QTest::mouseClick(second, Qt::RightButton);
    QVERIFY(second->isChecked());
}

QTEST_MAIN(tst_TabButton)
#include "tst_tabbutton.moc"
