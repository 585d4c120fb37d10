// The model profile library: the record the program copies and what it holds.
#include "app/ModelProfileRecord.h"

#include <QtTest>

#include <cstring>

class tst_ModelProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceNameIsTheCamera();
    void textFieldsAreTerminated();
};

void tst_ModelProfile::deviceNameIsTheCamera()
{
    const ModelProfileRecord record = getModelProfileData();
    // QByteArray built from the char array stops at the first NUL, so the comparison covers only
    // the text of deviceName, not the padding after it.
    QCOMPARE(QByteArray(record.deviceName), QByteArray("KORA-ZT51MV"));
    // Both USB IDs must be filled in; zero is treated as a missing value.
    QVERIFY(record.uvcVid != 0 && record.uvcPid != 0);
}

void tst_ModelProfile::textFieldsAreTerminated()
{
    const ModelProfileRecord record = getModelProfileData();
    // strnlen never reads past the field, and a result below the field size proves a NUL lies
    // inside it, so reading the field as a C string stays within its bounds.
    QVERIFY(strnlen(record.manufacturer, sizeof record.manufacturer) < sizeof record.manufacturer);
    QVERIFY(strnlen(record.product, sizeof record.product) < sizeof record.product);
    QVERIFY(strnlen(record.deviceName, sizeof record.deviceName) < sizeof record.deviceName);
}

QTEST_GUILESS_MAIN(tst_ModelProfile)
#include "tst_modelprofile.moc"
