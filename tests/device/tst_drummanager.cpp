/*
 * Tests the drum kit catalog in two forms: the program-wide instance with its two kits, "default"
 * and "A1_Four", and local instances read from a JSON file written into a temporary folder. A
 * lookup matches the name exactly, and case counts. An unknown name gives zero sizes and a null
 * kit, and it adds no entry. Each kit's files are compared in order with their in-device names,
 * their paths under drums/samples/original/<kit>/ and their page counts. Broken or odd catalogs
 * are read as far as they go. A local catalog owns its files, so they are destroyed when it is.
 */
#include "basefile.h"
#include "drummanager.h"
#include "drumset.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the text as drums.json in the temporary folder and returns its path, or a null path when
// the file cannot be opened; Truncate keeps bytes of an earlier, longer write from trailing the
// new text.
QString writeCatalog(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("drums.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text);
    return path;
}

} // namespace

class TestDrumManager : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the kit's page total and file count; a name that is no kit gives 0 for both.
    void lookups_data();
    void lookups();
    void unknownNameAddsNoKit();
    void kitFiles_data();
    void kitFiles();
    void brokenCatalog_data();
    void brokenCatalog();
    void kitWithoutOrWithIncompleteFiles();
    void filesEndWithTheirCatalog();
};

void TestDrumManager::lookups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("pages");
    QTest::addColumn<uint>("files");
    QTest::newRow("default") << "default" << 148u << 24u;
    QTest::newRow("A1_Four") << "A1_Four" << 177u << 37u;
    QTest::newRow("empty name") << "" << 0u << 0u;
    // Lookup is by exact name, so the capitalized form of a kit finds nothing.
    QTest::newRow("other case") << "Default" << 0u << 0u;
    // A name the catalog holds no kit under.
    QTest::newRow("unknown") << "G1_Four" << 0u << 0u;
}

void TestDrumManager::lookups()
{
    QFETCH(QString, name);
    QFETCH(uint, pages);
    QFETCH(uint, files);
    DrumManager *drums = DrumManager::Instance();
    QCOMPARE(drums->drumsetPageSize(name), pages);
    QCOMPARE(drums->drumsetFileCount(name), files);
    // A kit is found exactly when it has files, since every row with no files is a name the
    // catalog does not know.
    QCOMPARE(drums->drumset(name) != nullptr, files != 0);
}

void TestDrumManager::unknownNameAddsNoKit()
{
    DrumManager *drums = DrumManager::Instance();
    // Two kits before and after: asking for an unknown name must not leave an empty entry behind,
    // as a subscript on a map would.
    QCOMPARE(drums->drumsetCount(), 2);
    QCOMPARE(drums->drumset(QStringLiteral("none")), nullptr);
    QCOMPARE(drums->drumsetCount(), 2);
}

void TestDrumManager::kitFiles_data()
{
    QTest::addColumn<QString>("kit");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("default") << "default"
                             << QStringList{"Clap", "ClapAmb", "Click", "HHC", "HHCAmb", "HHF", "HHO", "HHOAmb",
                                            "Kik1", "Kik2", "KikAmb", "Ride", "Rim", "RimAmb", "Snr1", "Snr2",
                                            "Snr3", "Snr4", "SnrAmb", "Tamb", "TomF", "TomFAmb", "TomH", "TomL"};
    QTest::newRow("A1_Four") << "A1_Four"
                             << QStringList{"Bell", "BngHeel", "BngOpen", "BngSlap", "BngTip", "BrsHit1", "BrsHit2",
                                            "BrsHit3", "BrsSl1", "BrsSl2", "CHH", "CHHEle", "CjnBass", "CjnOpen",
                                            "CjnTip", "Claves", "Click", "CngHeel", "CngOpen", "CngSlap", "CngTip",
                                            "DjmbBs", "DjmbOpn", "DjmbSlp", "HHFoot", "Kik1", "Kik2", "KikAmb",
                                            "KikLo", "Maracas", "OHH", "Ride", "Rim", "Snr1", "Snr4", "Snr5",
                                            "SnrAmb"};
}

void TestDrumManager::kitFiles()
{
    QFETCH(QString, kit);
    QFETCH(QStringList, names);
    const Drumset *set = DrumManager::Instance()->drumset(kit);
    QVERIFY(set != nullptr);
    // Files are compared by position, so the catalog must keep the order of the lists above.
    QCOMPARE(set->sampleFiles().size(), names.size());
    uint pages = 0;
    for (int i = 0; i < names.size(); ++i) {
        const BaseFile *file = set->sampleFiles().at(i);
        const QString inDevice = names.at(i) + ".raw";
        QCOMPARE(file->inDeviceFileName(), inDevice);
        QCOMPARE(file->fileName(), "drums/samples/original/" + kit + "/" + inDevice);
        QVERIFY(file->byteSize() > 0);
        // One pedal page carries 4090 bytes of a file.
        QCOMPARE(file->pageSize(), (file->byteSize() + 4089) / 4090);
        // Pages round up: 4091 bytes take (4091 + 4089) / 4090 = 2 pages and 4090 bytes take 1;
        // the sum of the files must equal the kit's stated total.
        pages += file->pageSize();
    }
    QCOMPARE(pages, set->drumsetPageSize());
}

void TestDrumManager::brokenCatalog_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: no file
    // Nothing is written, and the path names a file that is not in the folder.
    QTest::newRow("missing file") << QByteArray();
    // The JSON stops in the middle of an object, so it does not parse.
    QTest::newRow("malformed") << QByteArray("{\"default\": {\"drumSetPageSize\": 148,");
    // Valid JSON, but its top is an array, so there are no kits by name.
    QTest::newRow("array at top") << QByteArray("[{\"drumSetPageSize\": 148}]");
}

void TestDrumManager::brokenCatalog()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = text.isEmpty() ? dir.filePath(QStringLiteral("absent.json")) : writeCatalog(dir, text);
    // Every broken form leaves an empty catalog whose lookups give zeros and null rather than
    // failing.
    DrumManager drums(path);
    QCOMPARE(drums.drumsetCount(), 0);
    QCOMPARE(drums.drumset(QStringLiteral("default")), nullptr);
    QCOMPARE(drums.drumsetPageSize(QStringLiteral("default")), 0u);
    QCOMPARE(drums.drumsetFileCount(QStringLiteral("default")), 0u);
}

void TestDrumManager::kitWithoutOrWithIncompleteFiles()
{
    QTemporaryDir dir;
    const QString path = writeCatalog(dir, R"({
        "bare": {"drumSetPageSize": 12},
        "odd": {"sampleFiles": [{"inDeviceFileName": "A.raw", "byteSize": 10}, 5]}
    })");
    DrumManager drums(path);
    // Both kits count, though one has no file list and the other holds an entry that is not an
    // object.
    QCOMPARE(drums.drumsetCount(), 2);
    QCOMPARE(drums.drumsetPageSize(QStringLiteral("bare")), 12u);
    QCOMPARE(drums.drumsetFileCount(QStringLiteral("bare")), 0u);
    QVERIFY(drums.drumset(QStringLiteral("bare"))->sampleFiles().isEmpty());

    // The count is the array's length; the page total is taken as written.
    const Drumset *odd = drums.drumset(QStringLiteral("odd"));
    // "odd" states no drumSetPageSize, so its total is 0 even though its first file has 10 bytes.
    QCOMPARE(odd->drumsetPageSize(), 0u);
    QCOMPARE(odd->drumsetFileCount(), 2u);
    // The entry 5 still takes a place in the list, as a file with every field empty.
    QCOMPARE(odd->sampleFiles().size(), 2);
    QCOMPARE(odd->sampleFiles().at(0)->inDeviceFileName(), QStringLiteral("A.raw"));
    // A file entry without a path gives an empty path and a page count of 0, whatever its 10 bytes
    // would round to.
    QCOMPARE(odd->sampleFiles().at(0)->fileName(), QString());
    QCOMPARE(odd->sampleFiles().at(0)->byteSize(), 10u);
    QCOMPARE(odd->sampleFiles().at(0)->pageSize(), 0u);
    QCOMPARE(odd->sampleFiles().at(1)->inDeviceFileName(), QString());
}

// A catalog other than the program-wide one takes its files along when it ends.
void TestDrumManager::filesEndWithTheirCatalog()
{
    QTemporaryDir dir;
    const QString path = writeCatalog(dir, R"({
        "one": {"sampleFiles": [{"inDeviceFileName": "A.raw"}, {"inDeviceFileName": "B.raw"}]},
        "two": {"sampleFiles": [{"inDeviceFileName": "C.raw"}]}
    })");
    // A QPointer turns null when its BaseFile is destroyed, so it shows whether the catalog
    // deleted the files.
    QList<QPointer<BaseFile>> files;
    {
        DrumManager drums(path);
        for (const QString &kit : {QStringLiteral("one"), QStringLiteral("two")})
            for (BaseFile *file : drums.drumset(kit)->sampleFiles())
                files << file;
        // A and B from "one", C from "two".
        QCOMPARE(files.size(), 3);
    }
    // Once out of scope, the local catalog has destroyed every file it made.
    for (const QPointer<BaseFile> &file : files)
        QVERIFY(file.isNull());
    // The program-wide catalog is untouched by it.
    QCOMPARE(DrumManager::Instance()->drumsetFileCount(QStringLiteral("default")), 24u);
}

QTEST_GUILESS_MAIN(TestDrumManager)
#include "tst_drummanager.moc"
