#include <QtTest>

#include "effectlistfilebuilder.h"

using Entry = EffectListFileBuilder::Entry;
Q_DECLARE_METATYPE(QVector<Entry>)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Hand-written units of FLST_SEQ.ZT2 (26 bytes each).
QByteArray zt2Marker(bool start, quint8 type)
{
    QByteArray unit = hex(start ? "3E3E3E00" : "3C3C3C00") + char(type);
    return unit + QByteArray(26 - unit.size(), '\0');
}

const QByteArray zt2Group0 = zt2Marker(true, 0)
    // B  Y  P  A  S  S  .  Z  D  2                    | version     |    | en | index       |
    + hex("42 59 50 41 53 53 2E 5A 44 32 00 00 00  00 00 00 00  00  01  00 00 00 00  00 00 00")
    + zt2Marker(false, 0);

Entry entry(const QString &name, quint8 type, bool available = true, const QString &version = "1.40",
            quint32 index = 0)
{
    Entry e;
    e.inDeviceFileName = name;
    e.version = version;
    e.available = available;
    e.effectIndex = index;
    e.typeNumber = type;
    return e;
}

QVector<Entry> manyOfType(int count, quint8 type)
{
    QVector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(entry(QString("E%1.ZD2").arg(i), type));
    return entries;
}

QByteArray zdtUnit(const char *text)
{
    QByteArray unit(text);
    return unit + QByteArray(13 - unit.size(), '\0');
}

QByteArray zdtMarker(bool start, quint8 type)
{
    QByteArray unit = hex(start ? "3E3E3E00" : "3C3C3C00") + char(type);
    return unit + QByteArray(13 - unit.size(), '\0');
}

const QByteArray zdtFixed = hex("FFFF0200FA0F") + zdtMarker(true, 0) + QByteArray(13, '\0') + zdtMarker(false, 0);

} // namespace

class TestEffectListFiles : public QObject
{
    Q_OBJECT

private slots:
    void zt2WithoutEffectsIsGroupZeroOnly()
    {
        QByteArray file;
        QCOMPARE(EffectListFileBuilder::buildFlstSeqZt2({}, file), QString("ok"));
        QCOMPARE(file.size(), 8502);
        QCOMPARE(zt2Group0.size(), 78);
        QCOMPARE(file.left(78), zt2Group0);
        QCOMPARE(file.mid(78), QByteArray(8502 - 78, '\0'));
    }

    void zt2GroupsByAscendingTypeInRowOrder()
    {
        const QVector<Entry> rows = {
            entry("REV1.ZD2", 9, true, "1.40", 0x09000012),
            entry("DYN.ZD2", 1, false, "2.01", 0x01000035),
            entry("REV2.ZD2", 9, true, "1.00", 0xA1B2C3D4),
            entry("ODDTYPE.ZD2", 0, true, "", 7),
        };
        QByteArray file;
        QCOMPARE(EffectListFileBuilder::buildFlstSeqZt2(rows, file), QString("ok"));

        const QByteArray expected = zt2Group0
            + zt2Marker(true, 0)
            + hex("4F 44 44 54 59 50 45 2E 5A 44 32 00 00  00 00 00 00  00  01  07 00 00 00  00 00 00")
            + zt2Marker(false, 0)
            + zt2Marker(true, 1)
            + hex("44 59 4E 2E 5A 44 32 00 00 00 00 00 00  32 2E 30 31  00  00  35 00 00 01  00 00 00")
            + zt2Marker(false, 1)
            + zt2Marker(true, 9)
            + hex("52 45 56 31 2E 5A 44 32 00 00 00 00 00  31 2E 34 30  00  01  12 00 00 09  00 00 00")
            + hex("52 45 56 32 2E 5A 44 32 00 00 00 00 00  31 2E 30 30  00  01  D4 C3 B2 A1  00 00 00")
            + zt2Marker(false, 9);
        QCOMPARE(file.left(expected.size()), expected);
        QCOMPARE(file.mid(expected.size()), QByteArray(8502 - expected.size(), '\0'));
    }

    void zt2WithoutGroupZeroKeepsItsPlace()
    {
        QByteArray file;
        QCOMPARE(EffectListFileBuilder::buildFlstSeqZt2({entry("A.ZD2", 3)}, file, false), QString("ok"));
        QCOMPARE(file.left(78), QByteArray(78, '\0'));
        QCOMPARE(file.mid(78, 26), zt2Marker(true, 3));
        QCOMPARE(file.mid(104, 5), QByteArray("A.ZD2"));
    }

    void zt2Limits_data()
    {
        QTest::addColumn<QVector<Entry>>("rows");
        QTest::addColumn<QString>("refusalPart");
        // 3 units of group 0 + 2 markers + 322 records fill all 327 units.
        QTest::newRow("full list") << manyOfType(322, 4) << QString();
        QTest::newRow("one unit too many") << manyOfType(323, 4) << QString("FLST_SEQ.ZT2 holds at most 327");
        QVector<Entry> spread = manyOfType(300, 4);
        for (quint8 type = 10; type < 22; ++type)
            spread.append(entry("X.ZD2", type));
        QTest::newRow("markers count too") << spread << QString("needs 341");
        QTest::newRow("12-character name") << QVector<Entry>{entry("ABCDEFGH.ZD2", 1)} << QString();
        QTest::newRow("13-character name")
            << QVector<Entry>{entry("ABCDEFGHI.ZD2", 1)} << QString("ABCDEFGHI.ZD2 is longer than 12");
        QTest::newRow("short version") << QVector<Entry>{entry("A.ZD2", 1, true, "1.0")} << QString();
        QTest::newRow("long version")
            << QVector<Entry>{entry("A.ZD2", 1, true, "1.100")} << QString("version 1.100 of A.ZD2");
    }

    void zt2Limits()
    {
        QFETCH(QVector<Entry>, rows);
        QFETCH(QString, refusalPart);
        QByteArray file("untouched");
        const QString result = EffectListFileBuilder::buildFlstSeqZt2(rows, file);
        if (refusalPart.isEmpty()) {
            QCOMPARE(result, QString("ok"));
            QCOMPARE(file.size(), 8502);
        } else {
            QVERIFY2(result.contains(refusalPart), qPrintable(result));
            QCOMPARE(file, QByteArray("untouched"));
        }
    }

    void zt2ShortVersionIsZeroPadded()
    {
        QByteArray file;
        QCOMPARE(EffectListFileBuilder::buildFlstSeqZt2({entry("A.ZD2", 1, true, "1.0")}, file), QString("ok"));
        QCOMPARE(file.mid(104 + 13, 5), hex("312E300000"));
        QCOMPARE(file.at(104 + 18), char(1));
    }

    void zdtPageWithoutEffects()
    {
        QByteArray page;
        QCOMPARE(EffectListFileBuilder::buildZdtFirstPage({}, page), QString("ok"));
        QCOMPARE(zdtFixed.size(), 45);
        QCOMPARE(page.size(), 4096);
        QCOMPARE(page.left(45), zdtFixed);
        QCOMPARE(page.mid(45), QByteArray(4096 - 45, '\0'));
    }

    void zdtPageGroupsAscending()
    {
        QByteArray page;
        const QVector<Entry> rows = {entry("B_DRV.ZDL", 12), entry("COMP.ZDL", 1), entry("A_DRV.ZDL", 12)};
        QCOMPARE(EffectListFileBuilder::buildZdtFirstPage(rows, page), QString("ok"));
        const QByteArray expected = zdtFixed + zdtMarker(true, 1) + zdtUnit("COMP.ZDL") + zdtMarker(false, 1)
            + zdtMarker(true, 12) + zdtUnit("B_DRV.ZDL") + zdtUnit("A_DRV.ZDL") + zdtMarker(false, 12);
        QCOMPARE(page.left(expected.size()), expected);
        QCOMPARE(page.mid(expected.size()), QByteArray(4096 - expected.size(), '\0'));
    }

    void zdtLimits_data()
    {
        QTest::addColumn<QVector<Entry>>("rows");
        QTest::addColumn<bool>("accepted");
        // 314 whole units fit the 4090-byte list area: 3 + 2 + 309.
        QTest::newRow("full list") << manyOfType(309, 3) << true;
        QTest::newRow("one unit too many") << manyOfType(310, 3) << false;
        QTest::newRow("13-character name") << QVector<Entry>{entry("ABCDEFGHI.ZDL", 1)} << false;
    }

    void zdtLimits()
    {
        QFETCH(QVector<Entry>, rows);
        QFETCH(bool, accepted);
        QByteArray page;
        const QString result = EffectListFileBuilder::buildZdtFirstPage(rows, page);
        QCOMPARE(result == "ok", accepted);
        if (accepted) {
            // The list area ends 6 + 4090 bytes into the page; nothing may spill past it.
            QCOMPARE(page.size(), 4096);
        } else {
            QVERIFY(page.isEmpty());
        }
    }

    void zdtSecondPage()
    {
        QCOMPARE(EffectListFileBuilder::zdtSecondPage(), hex("0100FFFF1200") + QByteArray(18, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestEffectListFiles)
#include "tst_effectlistfiles.moc"
