/*
 * Tests the builder, reader and checker of two effect-list formats: an 8502-byte list of 26-byte
 * units, and a 4096-byte first page of 13-byte units with a fixed second page. Helpers build the
 * expected bytes by hand from hex text, from markers that open and close a group of one type, and
 * from records. Tests compare the builder's output against these bytes exactly. The 26-byte list
 * is also read back, rebuilt and checked, then corrupted one unit at a time so that each checker
 * message can be matched exactly. Each _data slot supplies the rows for the slot of the same name,
 * which fetches them with QFETCH.
 */
#include <QtTest>

#include "pedallistfile.h"

using Entry = PedalListFile::Entry;
// Lets QTest::addColumn and QFETCH carry a vector of entries as a column type.
Q_DECLARE_METATYPE(QVector<Entry>)

namespace {

QByteArray hex(const char *text)
{
    // Spaces only group the bytes for the reader and are removed before decoding, so "3E 3E" and
    // "3E3E" give the same two bytes.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Hand-written units of FLST_SEQ.ZT2 (26 bytes each).
QByteArray zt2Marker(bool start, quint8 type)
{
    // Five meaningful bytes: the four-byte start or end pattern, then the group's type; zeros pad
    // the rest of the 26-byte unit.
    QByteArray unit = hex(start ? "3E3E3E00" : "3C3C3C00") + char(type);
    return unit + QByteArray(26 - unit.size(), '\0');
}

// Group 0 as the builder writes it: start marker, one record, end marker, so 3 units or 78 bytes.
// Following the layout comment, the name takes bytes 0 to 12, the version 13 to 17, the enabled
// flag byte 18, a little-endian index bytes 19 to 22, then three zero bytes.
const QByteArray zt2Group0 = zt2Marker(true, 0)
    // B  Y  P  A  S  S  .  Z  D  2                    | version     |    | en | index       |
    + hex("42 59 50 41 53 53 2E 5A 44 32 00 00 00  00 00 00 00  00  01  00 00 00 00  00 00 00")
    + zt2Marker(false, 0);

// The defaults give an enabled effect at version 1.40 with index 0, so most rows only need a file
// name and a type.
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

// The names E0.ZD2, E1.ZD2 and so on keep entries distinct, which matters where a read list is
// compared entry by entry.
QVector<Entry> manyOfType(int count, quint8 type)
{
    QVector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(entry(QString("E%1.ZD2").arg(i), type));
    return entries;
}

// An entry as text, so that a failed comparison shows what differs.
QString describe(const Entry &e)
{
    // The index is printed as eight zero-padded hex digits, so 0x35 shows as 00000035 and a
    // swapped byte order is easy to spot.
    return QString("%1 %2 %3 %4 %5")
        .arg(e.inDeviceFileName, e.version)
        .arg(e.available)
        .arg(e.effectIndex, 8, 16, QChar('0'))
        .arg(e.typeNumber);
}

QStringList describe(const QVector<Entry> &entries)
{
    QStringList texts;
    for (const Entry &e : entries)
        texts << describe(e);
    return texts;
}

// A list built from one effect of type 3, at units 3 to 5.
QByteArray oneEffectList()
{
    // Group 0 fills units 0 to 2, so the record sits at unit 4, byte 104, which is where later
    // tests patch it; units from 6 on stay zero.
    QByteArray file;
    PedalListFile::buildFlstSeqZt2({entry("A.ZD2", 3)}, file);
    return file;
}

QByteArray zdtUnit(const char *text)
{
    QByteArray unit(text);
    // Pads a name with zeros to the 13-byte unit of the page list.
    return unit + QByteArray(13 - unit.size(), '\0');
}

QByteArray zdtMarker(bool start, quint8 type)
{
    QByteArray unit = hex(start ? "3E3E3E00" : "3C3C3C00") + char(type);
    return unit + QByteArray(13 - unit.size(), '\0');
}

// Six header bytes, then group 0 as a start marker, one all-zero unit and an end marker: 6 + 3 ×
// 13 = 45 bytes.
const QByteArray zdtFixed = hex("FFFF0200FA0F") + zdtMarker(true, 0) + QByteArray(13, '\0') + zdtMarker(false, 0);

} // namespace

class TestEffectListFiles : public QObject
{
    Q_OBJECT

private slots:
    // With no effects only group 0 is written; the rest of the 327 units of 26 bytes (8502 bytes)
    // stays zero.
    void zt2WithoutEffectsIsGroupZeroOnly()
    {
        QByteArray file;
        QCOMPARE(PedalListFile::buildFlstSeqZt2({}, file), QString("ok"));
        QCOMPARE(file.size(), 8502);
        QCOMPARE(zt2Group0.size(), 78);
        QCOMPARE(file.left(78), zt2Group0);
        QCOMPARE(file.mid(78), QByteArray(8502 - 78, '\0'));
    }

    void zt2GroupsByAscendingTypeInRowOrder()
    {
        // The rows are out of type order, with type 9 twice, so the expected bytes show groups
        // sorted by type while rows of one type keep their input order.
        const QVector<Entry> rows = {
            entry("REV1.ZD2", 9, true, "1.40", 0x09000012),
            entry("DYN.ZD2", 1, false, "2.01", 0x01000035),
            entry("REV2.ZD2", 9, true, "1.00", 0xA1B2C3D4),
            entry("ODDTYPE.ZD2", 0, true, "", 7),
        };
        QByteArray file;
        QCOMPARE(PedalListFile::buildFlstSeqZt2(rows, file), QString("ok"));

        // The disabled DYN entry has flag byte 0, and the empty version gives five zero bytes.
        // Index 0xA1B2C3D4 is written D4 C3 B2 A1, least significant byte first.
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
        // Passing false leaves group 0 out, yet the first three units stay zero and the type-3
        // group still starts at byte 78.
        QCOMPARE(PedalListFile::buildFlstSeqZt2({entry("A.ZD2", 3)}, file, false), QString("ok"));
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
        // 300 records of type 4 take 302 units with their markers. Twelve more types of one record
        // each add 3 units apiece, so 3 + 302 + 36 = 341 units, past the 327 even though only 312
        // records are listed.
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
        // Filled beforehand so that a refused build can be shown to leave the output unchanged.
        QByteArray file("untouched");
        const QString result = PedalListFile::buildFlstSeqZt2(rows, file);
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
        QCOMPARE(PedalListFile::buildFlstSeqZt2({entry("A.ZD2", 1, true, "1.0")}, file), QString("ok"));
        // Version "1.0" is padded with zeros to fill the five-byte field, and the enabled flag at
        // record byte 18 follows directly.
        QCOMPARE(file.mid(104 + 13, 5), hex("312E300000"));
        QCOMPARE(file.at(104 + 18), char(1));
    }

    // What the reader takes of a list the builder made: every entry in the
    // file's order (groups by ascending type, rows in order within each) with
    // its group, the list checks whole, and built again from what was read it
    // has the same bytes.
    void zt2ReadBack_data()
    {
        QTest::addColumn<QVector<Entry>>("rows");
        QTest::addColumn<bool>("withGroup0");
        QTest::newRow("no effects") << QVector<Entry>() << true;
        QTest::newRow("groups out of row order")
            << QVector<Entry>{entry("REV1.ZD2", 9, true, "1.40", 0x09000012), entry("DYN.ZD2", 1, false, "2.01", 0x35),
                              entry("REV2.ZD2", 9, true, "1.0", 0xA1B2C3D4), entry("ODDTYPE.ZD2", 0, true, "", 7),
                              entry("ABCDEFGH.ZD2", 255, true, "9.99", 0xFFFFFFFF)}
            << true;
        QTest::newRow("reserved model without group 0")
            << QVector<Entry>{entry("A.ZD2", 3), entry("B.ZD2", 3, false, "2.00", 5)} << false;
        QTest::newRow("every unit taken") << manyOfType(322, 4) << true;
    }

    void zt2ReadBack()
    {
        QFETCH(QVector<Entry>, rows);
        QFETCH(bool, withGroup0);
        QByteArray file;
        QCOMPARE(PedalListFile::buildFlstSeqZt2(rows, file, withGroup0), QString("ok"));

        // The reader reports group 0's record as an entry of its own, so it heads the expected
        // list whenever group 0 is written.
        QVector<Entry> expected;
        if (withGroup0)
            expected << entry("BYPASS.ZD2", 0, true, "", 0);
        QVector<Entry> grouped = rows;
        // A stable sort matches the builder's order: ascending type, with rows of one type in
        // their input order.
        std::stable_sort(grouped.begin(), grouped.end(),
                         [](const Entry &a, const Entry &b) { return a.typeNumber < b.typeNumber; });
        expected += grouped;
        const QVector<Entry> read = PedalListFile::records(file);
        QCOMPARE(describe(read), describe(expected));
        QCOMPARE(PedalListFile::problem(file, withGroup0), QString());
        // Group 0 is there exactly where the model has one.
        QVERIFY(!PedalListFile::problem(file, !withGroup0).isEmpty());

        QByteArray again;
        // The bypass entry is dropped before rebuilding, since the builder adds group 0 itself.
        QCOMPARE(PedalListFile::buildFlstSeqZt2(withGroup0 ? read.mid(1) : read, again, withGroup0), QString("ok"));
        QCOMPARE(again, file);
    }

    // A version is written as four characters and a zero, and read up to the
    // enabled flag: one the pedal lists with a fifth character is read whole.
    void zt2VersionWidths_data()
    {
        QTest::addColumn<QByteArray>("field"); // bytes 13 to 17 of the record
        QTest::addColumn<QString>("version");
        QTest::newRow("as written") << QByteArray("1.40\0", 5) << "1.40";
        QTest::newRow("fills the field") << QByteArray("1.401") << "1.401";
        QTest::newRow("shorter") << QByteArray("1.0\0\0", 5) << "1.0";
        // Reading stops at the first zero, so bytes after it are ignored and "1", zero, "234"
        // reads as "1".
        QTest::newRow("zero inside") << QByteArray("1\0" "234", 5) << "1";
        QTest::newRow("none") << QByteArray(5, '\0') << "";
    }

    void zt2VersionWidths()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, version);
        QByteArray file = oneEffectList();
        // Confirms the field's position before overwriting it: the record unit starts at byte 104
        // and its version at byte 13 within the unit.
        QCOMPARE(file.mid(104 + 13, 5), QByteArray("1.40\0", 5));
        file.replace(104 + 13, 5, field);
        const QVector<Entry> read = PedalListFile::records(file);
        // Two entries: the bypass record of group 0, then A.ZD2.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(1).version, version);
        QVERIFY(read.at(1).available);
    }

    // One unit of a whole list changed; the check names what is wrong.
    void zt2Problems_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("unitNumber");
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("problem");
        const QByteArray one = oneEffectList();
        // The A.ZD2 unit, reused below as a stray or altered record.
        const QByteArray record = one.mid(104, 26);
        QByteArray full;
        PedalListFile::buildFlstSeqZt2(manyOfType(322, 4), full);
        QTest::newRow("a record after the last group") << one << 6 << record << "unit 6 is a record outside any group";
        QTest::newRow("an empty unit inside a group")
            << one << 4 << QByteArray(26, '\0') << "unit 4 is empty inside a group";
        QTest::newRow("a record without a name")
            << one << 4 << QByteArray(18, '\0') + record.mid(18) << "unit 4 is a record without a name";
        QTest::newRow("a group inside another")
            << one << 4 << zt2Marker(true, 3) << "unit 4 opens a group inside another";
        // Unit 5 is the closing marker, and a type-4 marker there does not match the open type-3
        // group.
        QTest::newRow("closed with another type")
            << one << 5 << zt2Marker(false, 4) << "unit 5 closes a group that was not opened";
        QTest::newRow("closed twice") << one << 6 << zt2Marker(false, 3) << "unit 6 closes a group that was not opened";
        // In the full list all 327 units are taken, so unit 326 is the closing marker of type 4; a
        // record in its place leaves that group open.
        QTest::newRow("never closed") << full << 326 << record << "its last group is not closed";

        // What the writer never writes.
        const auto changed = [&record](int offset, const QByteArray &bytes) {
            return QByteArray(record).replace(offset, bytes.size(), bytes);
        };
        QByteArray two;
        PedalListFile::buildFlstSeqZt2({entry("A.ZD2", 3), entry("B.ZD2", 5)}, two);
        // Emptying unit 1, the bypass record, fails the first check, and so does changing the type
        // of the marker at unit 0.
        QTest::newRow("no bypass record") << one << 1 << QByteArray(26, '\0') << "it does not begin with the bypass group";
        QTest::newRow("group 0 of another type")
            << one << 0 << zt2Marker(true, 1) << "it does not begin with the bypass group";
        QTest::newRow("a marker with a byte of its own")
            << one << 3 << zt2Marker(true, 3).replace(10, 1, "x") << "unit 3 is a marker with bytes of its own";
        // A closing marker at unit 4, right after the opening one at unit 3, leaves the group
        // without records.
        QTest::newRow("an empty group") << one << 4 << zt2Marker(false, 3) << "unit 4 closes an empty group";
        // In this list type 3 fills units 3 to 5 and type 5 fills units 6 to 8, so reopening type
        // 3 at unit 6 breaks the ascending order.
        QTest::newRow("a type listed twice")
            << two << 6 << zt2Marker(true, 3) << "unit 6 opens a group out of type order";
        // The empty unit 6 ends the list, so a record at unit 7 lies past the end.
        QTest::newRow("a unit after the end") << one << 7 << record << "unit 7 follows the end of the list";
        const QString badName = "unit 4 has a name that is not a file name of the pedal";
        // Thirteen letters leave no terminating zero in the name field; offset 7 lies past the
        // zero that ends "A.ZD2".
        QTest::newRow("a name without its zero") << one << 4 << changed(0, QByteArray(13, 'A')) << badName;
        QTest::newRow("a control byte in the name") << one << 4 << changed(1, "\x01") << badName;
        QTest::newRow("a byte after the name") << one << 4 << changed(7, "x") << badName;
        const QString badVersion = "unit 4 has a version that is not one the list holds";
        // The reader accepts a five-character version, but the checker refuses it, along with any
        // byte after the version's zero.
        QTest::newRow("a five-character version") << one << 4 << changed(13, "1.401") << badVersion;
        QTest::newRow("a byte after the version") << one << 4 << changed(13, QByteArray("1.4\0x", 5)) << badVersion;
        QTest::newRow("enabled flag 2") << one << 4 << changed(18, "\x02") << "unit 4 has an enabled flag of 2";
        QTest::newRow("a byte after the effect index")
            << one << 4 << changed(25, "\x01") << "unit 4 has bytes after its effect index";
    }

    void zt2Problems()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, unitNumber);
        QFETCH(QByteArray, unit);
        QFETCH(QString, problem);
        QCOMPARE(PedalListFile::problem(file), QString());
        // Unit n starts at byte 26 × n; the first comparison above confirms the unaltered list
        // passes before the change.
        file.replace(26 * unitNumber, 26, unit);
        QCOMPARE(PedalListFile::problem(file), problem);
    }

    void zt2CutShort()
    {
        const QByteArray file = oneEffectList();
        QCOMPARE(PedalListFile::problem(file.left(8501)),
                 QString("it has 8501 bytes, fewer than the 8502 of a whole list"));
        QCOMPARE(PedalListFile::problem(file + '\0'), QString("it has 8503 bytes, more than the 8502 of a whole list"));
        QCOMPARE(PedalListFile::problem(QByteArray(8502, '\0')), QString("it does not begin with the bypass group"));
        // A list that contains group 0 fails when checked as one without it, because its first
        // three units are not zero.
        QCOMPARE(PedalListFile::problem(file, false), QString("its first 3 units are not empty"));
        // A cut list still gives the records of its whole units.
        QCOMPARE(PedalListFile::records(file.left(26 * 5 - 1)).size(), 1);
        // 129 bytes hold units 0 to 3 whole, so only the bypass record is read; 130 bytes complete
        // unit 4 and add A.ZD2.
        QCOMPARE(PedalListFile::records(file.left(26 * 5)).size(), 2);
    }

    void zdtPageWithoutEffects()
    {
        QByteArray page;
        QCOMPARE(PedalListFile::buildZdtFirstPage({}, page), QString("ok"));
        QCOMPARE(zdtFixed.size(), 45);
        QCOMPARE(page.size(), 4096);
        QCOMPARE(page.left(45), zdtFixed);
        QCOMPARE(page.mid(45), QByteArray(4096 - 45, '\0'));
    }

    void zdtPageGroupsAscending()
    {
        QByteArray page;
        const QVector<Entry> rows = {entry("B_DRV.ZDL", 12), entry("COMP.ZDL", 1), entry("A_DRV.ZDL", 12)};
        QCOMPARE(PedalListFile::buildZdtFirstPage(rows, page), QString("ok"));
        // Page records are bare 13-byte names, with no version, flag or index. Types are sorted
        // ascending, and rows within a type keep their input order.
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
        const QString result = PedalListFile::buildZdtFirstPage(rows, page);
        QCOMPARE(result == "ok", accepted);
        if (accepted) {
            // The list area ends 6 + 4090 bytes into the page; nothing may spill past it.
            QCOMPARE(page.size(), 4096);
        } else {
            // When the builder refuses, the page is left empty.
            QVERIFY(page.isEmpty());
        }
    }

    void zdtSecondPage()
    {
        // Takes no entries: always 24 bytes, six of header and 18 zeros.
        QCOMPARE(PedalListFile::zdtSecondPage(), hex("0100FFFF1200") + QByteArray(18, '\0'));
    }
};

// Runs the tests without a GUI application. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEffectListFiles)
#include "tst_effectlistfiles.moc"
