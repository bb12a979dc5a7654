/*
 * Unit tests for the effect, dependency and effect-file records. They cover default values, which
 * setters emit change signals and when, and how supported devices and dependencies are stored.
 * They also cover two static helpers: one formats an effect index as hex text, the other turns a
 * byte count into pages.
 */
#include <QSignalSpy>
#include <QtTest>

#include "basefile.h"
#include "effect.h"
#include "effectdependenciefile.h"
#include "effectfile.h"

class TstRecords : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void setterEmitsOnlyOnChange();
    void collectionsAlwaysEmit();
    void effectFileSettersAreSilent();
    void supportedDevicesReplaceRank();
    void indexText_data();
    void indexText();
    void pages_data();
    void pages();
};

void TstRecords::defaults()
{
    Effect effect;
    QVERIFY(effect.isFromResource());
    QVERIFY(effect.available());
    QVERIFY(!effect.checked());
    QVERIFY(!effect.locked());
    QCOMPARE(effect.action(), Effect::UndefinedAction);
    QCOMPARE(effect.currentEffectFileNumber(), 0u);
    QVERIFY(effect.effectFiles().isEmpty());

    EffectDependencieFile dependency;
    QCOMPARE(dependency.usesCounter(), 0u);

    EffectFile file;
    // Both special-type fields default to the largest value of their types: 255 for the byte and
    // 4294967295 for the 32-bit unsigned index.
    QCOMPARE(file.specialTypeNumber(), uchar(255));
    QCOMPARE(file.specialTypeIndex(), 4294967295u);
    QCOMPARE(file.byteSize(), 0u);
    QCOMPARE(file.pageSize(), 0u);
    QVERIFY(!file.shrinked());
}

void TstRecords::setterEmitsOnlyOnChange()
{
    Effect effect;
    QSignalSpy checked(&effect, &Effect::checkedChanged);
    QSignalSpy action(&effect, &Effect::actionChanged);
    // Scalar setters compare before emitting. Setting the current value emits nothing, so false to
    // false, a repeated true and UndefinedAction to UndefinedAction add no signal.
    effect.setChecked(false);
    QCOMPARE(checked.count(), 0);
    effect.setChecked(true);
    effect.setChecked(true);
    QCOMPARE(checked.count(), 1);
    effect.setAction(Effect::UndefinedAction);
    effect.setAction(Effect::DeleteAction);
    QCOMPARE(action.count(), 1);

    EffectDependencieFile dependency;
    QSignalSpy uses(&dependency, &EffectDependencieFile::usesCounterChanged);
    dependency.setUsesCounter(0);
    dependency.setUsesCounter(2);
    QCOMPARE(uses.count(), 1);
}

void TstRecords::collectionsAlwaysEmit()
{
    Effect effect;
    QSignalSpy devices(&effect, &Effect::devicesContainChanged);
    QSignalSpy files(&effect, &Effect::effectFilesChanged);
    // Collection setters emit on every call, even with an equal value. appendEffectFile keeps
    // duplicates, so the same pointer sits at both positions.
    effect.setDevicesContain({"G3n"});
    effect.setDevicesContain({"G3n"});
    QCOMPARE(devices.count(), 2);
    EffectFile file;
    effect.appendEffectFile(&file);
    effect.appendEffectFile(&file);
    QCOMPARE(files.count(), 2);
    QCOMPARE(effect.effectFiles().size(), 2);
    QCOMPARE(effect.effectFiles().at(1), &file);
}

void TstRecords::effectFileSettersAreSilent()
{
    EffectFile file;
    QSignalSpy name(&file, &BaseFile::inDeviceFileNameCganged);
    QSignalSpy path(&file, &BaseFile::fileChanged);
    QSignalSpy bytes(&file, &BaseFile::byteSizeChanged);
    // The three BaseFile spies each count exactly one signal after the inherited setters. That
    // shows these EffectFile-only calls raise none of those signals, and appendDependencies keeps
    // the repeated name.
    file.setVersion("1.01");
    file.setEffectIndex(5);
    file.setShrinked(true);
    file.appendDependencies("CMN_DRV.ZDL");
    file.appendDependencies("CMN_DRV.ZDL");
    QCOMPARE(file.dependencies().size(), 2);
    QCOMPARE(file.version(), QString("1.01"));
    // The inherited setters still signal.
    file.setInDeviceFileName("160_COMP.ZDL");
    file.setFileName("effects_zdl/x.ZDL");
    file.setByteSize(14166);
    file.setByteSize(14166);
    QCOMPARE(name.count(), 1);
    QCOMPARE(path.count(), 1);
    QCOMPARE(bytes.count(), 1);
}

void TstRecords::supportedDevicesReplaceRank()
{
    EffectFile file;
    // Supported devices are keyed by device. A second append for G3n replaces its rank 30 with 10
    // instead of adding an entry, which leaves two entries.
    file.appendSupportedDevices(DeviceManager::G3n, 30);
    file.appendSupportedDevices(DeviceManager::G3n, 10);
    file.appendSupportedDevices(DeviceManager::G5n, 200);
    const auto supported = file.supportedDevices();
    QCOMPARE(supported.size(), 2);
    QCOMPARE(supported.value(DeviceManager::G3n), uchar(10));
    QCOMPARE(supported.value(DeviceManager::G5n), uchar(200));
}

void TstRecords::indexText_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("text");
    // The text is 0x plus eight lower-case hex digits, zero-padded. For example, 16777269 =
    // 16777216 + 53 = 0x01000000 + 0x35, giving 0x01000035.
    QTest::newRow("zero") << 0u << "0x00000000";
    QTest::newRow("zdl") << 16777269u << "0x01000035";
    QTest::newRow("lower case") << 218103904u << "0x0d000060";
    QTest::newRow("all bits") << 4294967295u << "0xffffffff";
}

void TstRecords::indexText()
{
    QFETCH(uint, index);
    QFETCH(QString, text);
    QCOMPARE(EffectFile::indexText(index), text);
}

void TstRecords::pages_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<uint>("pages");
    // The rows agree with dividing by 4090-byte pages and rounding up. 4090 fits in one page and
    // 4091 needs two. 22933 / 4090 ≈ 5.6 gives 6, and 4294967295 / 4090 ≈ 1050114.3 gives 1050115.
    QTest::newRow("empty") << quint64(0) << 0u;
    QTest::newRow("one byte") << quint64(1) << 1u;
    QTest::newRow("full page") << quint64(4090) << 1u;
    QTest::newRow("one over") << quint64(4091) << 2u;
    QTest::newRow("CMN_DRV") << quint64(22933) << 6u;
    QTest::newRow("huge") << quint64(0xffffffffu) << 1050115u;
}

void TstRecords::pages()
{
    QFETCH(quint64, bytes);
    QFETCH(uint, pages);
    QCOMPARE(BaseFile::pagesForBytes(bytes), pages);
}

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
