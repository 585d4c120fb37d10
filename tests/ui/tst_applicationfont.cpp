// The application font: Gadugi outside Japan, the Japanese branch's default family here (this
// system has no "Yu Gothic UI"), and every widget keeping its own size and weight.
#include "tests/common/LogCapture.h"
#include "ui/style/ApplicationFont.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

class tst_ApplicationFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void family_data();
    void family();
    void widgetsKeepSizeAndWeight();

private:
    QFont m_default;
};

void tst_ApplicationFont::init()
{
    // Resets the application font before each row so a family chosen by an earlier row cannot
    // carry over, and m_default then holds that reset font.
    QApplication::setFont(QFont());
    m_default = QApplication::font();
}

void tst_ApplicationFont::family_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("japanese");

    QTest::addRow("ja_JP") << "ja_JP" << true;
    // Only the full ja_JP locale takes the Japanese branch; a bare "ja" goes the same way as any
    // other locale and ends on Gadugi.
    QTest::addRow("ja without country") << "ja" << false;
    QTest::addRow("de_DE") << "de_DE" << false;
}

void tst_ApplicationFont::family()
{
    QFETCH(QString, locale);
    QFETCH(bool, japanese);

    LogCapture log;
    QCOMPARE(ApplicationFont::choose(locale), japanese);
    // The language-change line must be logged exactly when the Japanese branch runs, while the Yu
    // Gothic line must never be logged.
    QCOMPARE(log.contains("it's JP, change language setting.\n"), japanese);
    QVERIFY(!log.contains("found Yu Gothic UI."));
    // Japanese rows keep the reset default family, while every other row must switch to Gadugi.
    const QString expected = japanese ? m_default.family() : QStringLiteral("Gadugi");
    QCOMPARE(QApplication::font().family(), expected);
}

void tst_ApplicationFont::widgetsKeepSizeAndWeight()
{
    ApplicationFont::choose(QStringLiteral("en_US"));
    QLabel title;
    QFont bold(QStringLiteral("Calibri"), 14);
    bold.setBold(true);
    title.setFont(bold);
    QLabel content;
    content.setFont(QFont(QStringLiteral("Calibri"), 11));

    // applyToAllWidgets may change only the family: the 14 pt bold title and the 11 pt normal
    // content must keep their size and weight.
    ApplicationFont::applyToAllWidgets();

    QCOMPARE(title.font().family(), QStringLiteral("Gadugi"));
    QCOMPARE(title.font().pointSize(), 14);
    QCOMPARE(title.font().weight(), int(QFont::Bold));
    QCOMPARE(content.font().family(), QStringLiteral("Gadugi"));
    QCOMPARE(content.font().pointSize(), 11);
    QCOMPARE(content.font().weight(), int(QFont::Normal));
}

QTEST_MAIN(tst_ApplicationFont)
#include "tst_applicationfont.moc"
