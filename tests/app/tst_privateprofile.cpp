// The INI reader must read APSet.ini exactly as the Windows integer reader would.
#include "app/PrivateProfile.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_PrivateProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readInt_data();
    void readInt();
    void missingFile();

private:
    // One directory serves every row; readInt truncates and rewrites APSet.ini in it on each row,
    // so no row sees another's file.
    QTemporaryDir m_dir;
};

void tst_PrivateProfile::readInt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<quint32>("expected");

    // Wraps a raw value as the only key of a [Config] section with CRLF line endings, e.g.
    // value("2") gives "[Config]\r\ndebug=2\r\n".
    auto value = [](const char *line) { return QByteArray("[Config]\r\ndebug=") + line + "\r\n"; };
    const QString debug = QStringLiteral("debug");

    // Values: sign, base prefixes, stops, wrap, quotes, blanks.
    QTest::addRow("plain") << value("2") << debug << 0 << 2u;
    QTest::addRow("leading blank") << value(" 7") << debug << 0 << 7u;
    QTest::addRow("trailing blank") << value("7 ") << debug << 0 << 7u;
    QTest::addRow("tab around") << value("\t7\t") << debug << 0 << 7u;
    QTest::addRow("digits then letters") << value("12abc") << debug << 0 << 12u;
    // The result is unsigned, so -3 comes back as 2^32 - 3 = 4294967293.
    QTest::addRow("negative") << value("-3") << debug << 0 << 4294967293u;
    QTest::addRow("plus") << value("+5") << debug << 0 << 5u;
    // A sign followed by a blank reads no digits and gives 0, not the default, because a value is
    // present.
    QTest::addRow("sign then blank") << value("+ 5") << debug << 0 << 0u;
    QTest::addRow("minus then blank") << value("- 3") << debug << 0 << 0u;
    // Only an empty or blank value falls back to the default; letters alone still give 0 even with
    // default 9.
    QTest::addRow("letters only") << value("abc") << debug << 9 << 0u;
    QTest::addRow("empty value gives default") << value("") << debug << 9 << 9u;
    QTest::addRow("blank value gives default") << value("   ") << debug << 9 << 9u;
    // 99999999999 - 23 * 4294967296 = 1215752191, so the result keeps only the low 32 bits.
    QTest::addRow("wraps modulo 2^32") << value("99999999999") << debug << 0 << 1215752191u;
    QTest::addRow("hex lowercase prefix") << value("0x10") << debug << 0 << 16u;
    QTest::addRow("hex digits any case") << value("0xfF") << debug << 0 << 255u;
    // Only a lowercase x opens hex: "0X10" reads the single 0 and stops at X.
    QTest::addRow("hex uppercase X is no prefix") << value("0X10") << debug << 0 << 0u;
    QTest::addRow("negative hex") << value("-0x1") << debug << 0 << 4294967295u;
    QTest::addRow("hex prefix without digits") << value("0x") << debug << 0 << 0u;
    QTest::addRow("octal prefix") << value("0o17") << debug << 0 << 15u;
    QTest::addRow("binary prefix") << value("0b101") << debug << 0 << 5u;
    // The digit 2 ends a binary number, so "0b12" reads as 0b1 = 1.
    QTest::addRow("binary stops at 2") << value("0b12") << debug << 0 << 1u;
    QTest::addRow("leading zero is decimal") << value("010") << debug << 0 << 10u;
    // A semicolon inside a value is not a comment here; the number simply ends at the blank after
    // 4.
    QTest::addRow("no inline comment") << value("4 ; comment") << debug << 0 << 4u;
    QTest::addRow("double quotes stripped") << value("\"8\"") << debug << 0 << 8u;
    QTest::addRow("single quotes stripped") << value("'8'") << debug << 0 << 8u;
    QTest::addRow("blank inside quotes") << value("\" 8\"") << debug << 0 << 8u;
    // With no closing quote nothing is stripped, and the leading quote stops the parse at 0.
    QTest::addRow("unmatched quote") << value("\"8") << debug << 0 << 0u;
    // Stripping the pair leaves an empty value, which falls back to the default like an empty
    // line.
    QTest::addRow("empty quotes give default") << value("\"\"") << debug << 9 << 9u;

    // Names and structure.
    QTest::addRow("key case") << QByteArray("[Config]\nMiXed=11\n") << "mixed" << 0 << 11u;
    QTest::addRow("section case") << QByteArray("[config]\ndebug=3\n") << debug << 0 << 3u;
    QTest::addRow("blanks around name and equals")
        << QByteArray("[ Config ]\n  debug   =   6  \n") << debug << 0 << 6u;
    QTest::addRow("first occurrence wins")
        << QByteArray("[Config]\ndebug=1\ndebug=2\n") << debug << 0 << 1u;
    // Only the first [Config] is searched, so the debug key in the second one is never found and
    // the default 5 is returned.
    QTest::addRow("only the first section of a name")
        << QByteArray("[Config]\nother=1\n[Config]\ndebug=2\n") << debug << 5 << 5u;
    QTest::addRow("key in another section")
        << QByteArray("[Other]\ndebug=1\n[Config]\nx=2\n") << debug << 5 << 5u;
    QTest::addRow("key before any section")
        << QByteArray("debug=1\n[Config]\n") << debug << 5 << 5u;
    QTest::addRow("missing section") << QByteArray("[Other]\ndebug=1\n") << debug << 5 << 5u;
    QTest::addRow("missing key") << QByteArray("[Config]\nx=1\n") << debug << 5 << 5u;
    QTest::addRow("key without equals") << QByteArray("[Config]\ndebug\n") << debug << 5 << 5u;
    QTest::addRow("commented key") << QByteArray("[Config]\n;debug=1\n") << debug << 5 << 5u;
    // "[Other" lacks its closing bracket, so it opens no section and debug=4 still belongs to
    // [Config].
    QTest::addRow("header without bracket is no section")
        << QByteArray("[Config]\n[Other\ndebug=4\n") << debug << 0 << 4u;
    QTest::addRow("LF endings") << QByteArray("[Config]\ndebug=1\n") << debug << 0 << 1u;
    QTest::addRow("CR endings") << QByteArray("[Config]\rdebug=12\r") << debug << 0 << 12u;
    QTest::addRow("no final newline") << QByteArray("[Config]\ndebug=13") << debug << 0 << 13u;
    // The UTF-8 byte-order mark before the first header is skipped, so the header is still found.
    QTest::addRow("UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Config]\r\ndebug=14\r\n") << debug << 0 << 14u;
    QTest::addRow("empty file") << QByteArray() << debug << 5 << 5u;
    // A negative default is returned as unsigned too: -1 comes back as 4294967295.
    QTest::addRow("negative default") << QByteArray() << debug << -1 << 4294967295u;
}

void tst_PrivateProfile::readInt()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(int, defaultValue);
    QFETCH(quint32, expected);

    const QString path = m_dir.filePath(QStringLiteral("APSet.ini"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();

    const PrivateProfile ini(path.toStdString());
    // The section name is fixed to Config for every row; only the key and the file vary.
    QCOMPARE(ini.readInt("Config", key.toStdString(), defaultValue), expected);
}

void tst_PrivateProfile::missingFile()
{
    // A file that does not exist behaves like an empty one: each call returns its own default.
    const PrivateProfile ini(m_dir.filePath(QStringLiteral("absent.ini")).toStdString());
    QCOMPARE(ini.readInt("Config", "debug", 0), 0u);
    QCOMPARE(ini.readInt("Config", "debug", 7), 7u);
}

QTEST_GUILESS_MAIN(tst_PrivateProfile)
#include "tst_privateprofile.moc"
