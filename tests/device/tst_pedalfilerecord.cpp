// What a write must find on the pedal: the files its import or the last write
// recorded, by name and size, those a cut write left unsettled either way.
#include "pedalfilerecord.h"

#include <QtTest>

namespace {

// "NAME=size" entries; a size of -1 marks the file unsettled, "-NAME" removes it.
PedalFileRecord record(const QStringList &entries)
{
    // Starting from a listing of model 9 makes the record known; a default-constructed record
    // ignores setFile, as nothingRecorded shows, so the entries would otherwise record nothing.
    PedalFileRecord files = PedalFileRecord::fromListing(9, {}, {});
    for (const QString &entry : entries) {
        // "-NAME" removes the file from the record, even one that an earlier entry left unsettled,
        // as in the "unsettled, then deleted" row.
        if (entry.startsWith(QLatin1Char('-'))) {
            files.removeFile(entry.mid(1));
            continue;
        }
        // The name is the text before the first '='. The size is the text after it, and an entry
        // with no '=' gets size 0 because toLongLong answers 0 on empty text.
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        const qint64 size = entry.section(QLatin1Char('='), 1).toLongLong();
        // "B.ZD2=-1" unsettles B.ZD2. A later "B.ZD2=30" in the same list sets it again with size
        // 30, which settles it, as the "unsettled, then written" row expects.
        if (size < 0)
            files.unsettle(name);
        else
            files.setFile(name, size);
    }
    return files;
}

// Builds the pedal side as parallel lists of names and sizes. Sizes go through toUInt, so a listed
// entry can never mark a file unsettled.
PedalFileRecord listing(const QStringList &entries)
{
    QStringList names;
    QVariantList sizes;
    for (const QString &entry : entries) {
        names << entry.section(QLatin1Char('='), 0, 0);
        sizes << entry.section(QLatin1Char('='), 1).toUInt();
    }
    // Uses the same model number, 9, as record(), so a recorded list and a listed one describe the
    // same model.
    return PedalFileRecord::fromListing(9, names, sizes);
}

} // namespace

class TestPedalFileRecord : public QObject
{
    Q_OBJECT

private slots:
    void differences_data();
    void differences();
    void nothingRecorded();
};

// Each row gives recorded entries, listed entries and the exact difference messages expected, in
// order. A size mismatch reads "NAME: listed bytes, recorded with recorded", an extra file reads
// "NAME (size bytes): not recorded", and a missing one reads "NAME: recorded, not on the pedal".
void TestPedalFileRecord::differences_data()
{
    QTest::addColumn<QStringList>("recorded");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("differences");
    const QStringList ab{"A.ZD2=10", "B.ZD2=20"};
    QTest::newRow("the same files") << ab << ab << QStringList();
    QTest::newRow("the same, listed in another order") << ab << QStringList{"B.ZD2=20", "A.ZD2=10"} << QStringList();
    QTest::newRow("a size changed") << ab << QStringList{"A.ZD2=10", "B.ZD2=19"}
                                    << QStringList{"B.ZD2: 19 bytes, recorded with 20"};
    QTest::newRow("a file more") << ab << QStringList{"A.ZD2=10", "B.ZD2=20", "C.ZD2=5"}
                                 << QStringList{"C.ZD2 (5 bytes): not recorded"};
    QTest::newRow("a file gone") << ab << QStringList{"B.ZD2=20"} << QStringList{"A.ZD2: recorded, not on the pedal"};
    QTest::newRow("a blank pedal") << ab << QStringList()
                                   << QStringList{"A.ZD2: recorded, not on the pedal",
                                                  "B.ZD2: recorded, not on the pedal"};
    // Names are compared with their case, so "a.ZD2" is another file. The expected list puts the
    // missing recorded A.ZD2 before the unrecorded a.ZD2.
    QTest::newRow("names differ only in case") << ab << QStringList{"a.ZD2=10", "B.ZD2=20"}
                                               << QStringList{"A.ZD2: recorded, not on the pedal",
                                                              "a.ZD2 (10 bytes): not recorded"};
    // A cut write: the file it was at may be there, of any size, or gone.
    const QStringList cut{"A.ZD2=10", "B.ZD2=-1"};
    // An unsettled file matches whatever size the pedal lists, here 7 bytes where no size was
    // recorded.
    QTest::newRow("unsettled, there cut short") << cut << QStringList{"A.ZD2=10", "B.ZD2=7"} << QStringList();
    QTest::newRow("unsettled, gone") << cut << QStringList{"A.ZD2=10"} << QStringList();
    QTest::newRow("unsettled, then written") << QStringList{"A.ZD2=10", "B.ZD2=-1", "B.ZD2=30"}
                                             << QStringList{"A.ZD2=10", "B.ZD2=7"}
                                             << QStringList{"B.ZD2: 7 bytes, recorded with 30"};
    QTest::newRow("unsettled, then deleted") << QStringList{"A.ZD2=10", "B.ZD2=-1", "-B.ZD2"}
                                             << QStringList{"A.ZD2=10", "B.ZD2=7"}
                                             << QStringList{"B.ZD2 (7 bytes): not recorded"};
}

// QCOMPARE on the lists checks both the messages and their order.
void TestPedalFileRecord::differences()
{
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, differences);
    QCOMPARE(record(recorded).differences(listing(listed)), differences);
}

// A default record is unknown with model -1 and stays unknown after setFile. A record made from a
// listing is known and carries the listing's model.
void TestPedalFileRecord::nothingRecorded()
{
    PedalFileRecord none;
    QVERIFY(!none.isKnown());
    QCOMPARE(none.model(), -1);
    // A write that found nothing recorded records nothing either.
    none.setFile(QStringLiteral("A.ZD2"), 10);
    QVERIFY(!none.isKnown());
    const PedalFileRecord listed = listing({"A.ZD2=10"});
    QVERIFY(listed.isKnown());
    QCOMPARE(listed.model(), 9);
}

QTEST_GUILESS_MAIN(TestPedalFileRecord)
#include "tst_pedalfilerecord.moc"
