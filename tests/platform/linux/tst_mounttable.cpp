// The mount table as the kernel writes it: paths with escaped blanks and with the control
// characters it leaves as they are, optional fields or none, the whole file system's mount
// before a part's, and damaged lines skipped.
#include "platform/linux/MountTable.h"

#include <QtTest>

#include <string>

class tst_MountTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheMount_data();
    void findsTheMount();
};

void tst_MountTable::findsTheMount_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("mountPoint"); // empty: not mounted
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("fileSystem");

    // Every row starts with this root mount of device 8:1; since the lookup asks for 8:17, this
    // line alone never produces a match.
    const QByteArray system = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    // The octal escapes decode as follows: \040 becomes a space, \011 a tab, \134 a backslash and
    // \012 a newline. Only the mount point and root are unescaped; the expected strings show the
    // decoded form.
    QTest::addRow("blanks and backslash as escapes") << system
            + "41 22 8:17 /a\\040b /media/user/KORA\\040CAM\\011\\134\\012x rw - vfat "
              "/dev/sdb1 rw\n" << QByteArray("/media/user/KORA CAM\t\\\nx")
                                                     << QByteArray("/a b") << QByteArray("vfat");
    // The kernel writes these three as they are; they do not end a field.
    QTest::addRow("vertical tab, form feed and carriage return in paths")
        << system + "41 22 8:17 /s\vub /media/user/A\vB\fC\rD rw - vfat /dev/sdb1 rw\n"
        << QByteArray("/media/user/A\vB\fC\rD") << QByteArray("/s\vub") << QByteArray("vfat");
    // The "-" separator can follow the mount options directly, with no optional fields in between.
    QTest::addRow("no optional fields")
        << system + "41 22 8:17 / /mnt/cam rw - vfat /dev/sdb1 rw\n"
        << QByteArray("/mnt/cam") << QByteArray("/") << QByteArray("vfat");
    // Any number of optional fields may come before the "-" separator; the file system type is the
    // first field after it.
    QTest::addRow("several optional fields") << system
            + "41 22 8:17 / /mnt/cam rw shared:3 master:2 propagate_from:1 unbindable - "
              "exfat /dev/sdb1 rw\n" << QByteArray("/mnt/cam")
                                             << QByteArray("/") << QByteArray("exfat");
    // The mount of the whole file system, with root "/", is chosen even though the mount of /boot
    // comes earlier in the table.
    QTest::addRow("the whole file system before a part mounted first")
        << system
            + "40 22 8:17 /boot /mnt/part rw - vfat /dev/sdb1 rw\n"
              "41 22 8:17 / /mnt/whole rw - vfat /dev/sdb1 rw\n"
        << QByteArray("/mnt/whole") << QByteArray("/") << QByteArray("vfat");
    // When no whole-file-system mount exists, the part's mount is returned together with its root
    // /boot. The source here is "x", so matching goes by the 8:17 field and not by the source.
    QTest::addRow("only a part mounted")
        << system + "40 22 8:17 /boot /mnt/part rw - vfat x rw\n"
        << QByteArray("/mnt/part") << QByteArray("/boot") << QByteArray("vfat");
    // "\8" is not an octal digit and "\12" has only two digits, so both are kept exactly as
    // written.
    QTest::addRow("a backslash without three octal digits stays")
        << system + "41 22 8:17 / /mnt/a\\8b\\12 rw - vfat /dev/sdb1 rw\n"
        << QByteArray("/mnt/a\\8b\\12") << QByteArray("/") << QByteArray("vfat");
    // The lines before and after the valid one cover a missing separator, a missing type after it,
    // too few fields, a blank line and a last line cut off without a newline; only mount 41 is
    // parsed.
    QTest::addRow("damaged lines around it are skipped")
        << QByteArray("40 22 8:17 / /mnt/no-separator rw vfat /dev/sdb1 rw\n"
                      "40 22 8:17 / /mnt/no-type rw -\n"
                      "40 22 8:17\n\n"
                      "41 22 8:17 / /mnt/cam rw - vfat /dev/sdb1 rw\n"
                      "42 22 8:17 / /mnt/cut")
        << QByteArray("/mnt/cam") << QByteArray("/") << QByteArray("vfat");
    QTest::addRow("not mounted") << system << QByteArray() << QByteArray() << QByteArray();
}

void tst_MountTable::findsTheMount()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, mountPoint);
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, fileSystem);

    const MountTable parsed = MountTable::parse(table.toStdString());
    // Mounts are looked up by the major:minor field of the mountinfo line.
    const MountTable::Mount *mount = parsed.find("8:17");
    // An empty expected mount point means the lookup must return null.
    if (mountPoint.isEmpty()) {
        QVERIFY(!mount);
        return;
    }
    QVERIFY(mount);
    QCOMPARE(mount->mountPoint.string(), mountPoint.toStdString());
    QCOMPARE(mount->root, root.toStdString());
    QCOMPARE(mount->fileSystem, fileSystem.toStdString());
}

QTEST_GUILESS_MAIN(tst_MountTable)
#include "tst_mounttable.moc"
