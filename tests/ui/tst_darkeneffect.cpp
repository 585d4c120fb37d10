// The dimming effect: its source at half brightness, exactly where the source is.
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/DarkenEffect.h"

#include <QtTest>

namespace {

// Builds a widget that fills its whole area with white, so any grey level under 255 in a grab can
// only come from the effect.
QWidget *whitePanel(QWidget *parent = nullptr)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// Gives the grey level of one pixel, from 0 to 255. White at half brightness should come out near
// 128, and the checks allow 2 either way.
int grey(const QImage &image, const QPoint &at)
{
    return qGray(image.pixel(at));
}

} // namespace

class tst_DarkenEffect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void dimsAWholeWindow();
    void dimsAChildInPlace();
};

void tst_DarkenEffect::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_DarkenEffect::dimsAWholeWindow()
{
    std::unique_ptr<QWidget> window(whitePanel());
    window->resize(200, 100);
    window->show();
    window->setGraphicsEffect(new DarkenEffect);

    const QImage image = window->grab().toImage();
    // These three points sit near the top-left corner, the centre and the bottom-right corner of
    // the 200 by 100 window, so the whole surface must be dimmed.
    for (const QPoint &at : {QPoint(1, 1), QPoint(100, 50), QPoint(198, 98)})
        QVERIFY2(qAbs(grey(image, at) - 128) <= 2, qPrintable(QString::number(grey(image, at))));
}

void tst_DarkenEffect::dimsAChildInPlace()
{
    std::unique_ptr<QWidget> window(whitePanel());
    window->resize(200, 100);
    QWidget *content = whitePanel(window.get());
    content->setGeometry(50, 20, 100, 50);
    window->show();
    content->setGraphicsEffect(new DarkenEffect);

    const QImage image = window->grab().toImage();
    // The point (100, 45) is the centre of the child's rectangle, which runs from (50, 20) to
    // (149, 69).
    QVERIFY(qAbs(grey(image, QPoint(100, 45)) - 128) <= 2);
    // Outside the child, the window keeps its brightness, its top-left corner included.
    QCOMPARE(grey(image, QPoint(5, 5)), 255);
    QCOMPARE(grey(image, QPoint(170, 90)), 255);
}

QTEST_MAIN(tst_DarkenEffect)
#include "tst_darkeneffect.moc"
