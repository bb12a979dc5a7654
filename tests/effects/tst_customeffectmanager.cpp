/*
 * Tests the CustomEffectManager singleton: decoding run-length icon data from a set offset into
 * the current EffectIconModel, searching data for a table of byte signatures, choosing the current
 * grid from the effect generation, computing the encoded icon length and mapping icon paths into
 * the documents folder. The manager is one shared instance, so each test first calls freshModel to
 * pick a grid and clear its pixels, offset and length, and any setIconOffset must come after that.
 * initTestCase registers the bundled resource files and selects generation 2 so that a model
 * exists. demoEffectFiles is skipped when no demonstration effects can be read.
 */
#include "appglobalvaribles.h"
#include "customeffectmanager.h"
#include "effectmanager.h"

#include <QRandomGenerator>
#include <QResource>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Clears every pixel in place through PixelRole, one cell at a time.
void clearModel(EffectIconModel *model)
{
    for (int row = 0; row < model->height(); ++row)
        for (int column = 0; column < model->width(); ++column)
            model->setData(model->index(row, column), 0, EffectIconModel::PixelRole);
}

// Makes the model of that size current and empty, with offset and length 0.
EffectIconModel *freshModel(CustomEffectManager *tool, CustomEffectManager::IconModel which)
{
    // Each findByPattern call with -1 makes its grid the current model; any pixels it leaves are
    // cleared next.
    if (which == CustomEffectManager::Icon_24x32)
        tool->findByPattern24x32(-1);
    else if (which == CustomEffectManager::Icon_22x32)
        tool->findByPattern22x32(-1);
    else if (which == CustomEffectManager::Icon_47x32)
        tool->findByPattern47x32(-1);
    else
        tool->findByPattern23x32(-1);
    clearModel(tool->effectIconModel());
    tool->setIconOffset(0);
    tool->setIconLength(0);
    return tool->effectIconModel();
}

} // namespace

// The developer icon tools: run-length decoding from an offset, the pattern
// search and the choice of the current pixel grid.
class TestCustomEffectManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void decodeRunLength_data();
    void decodeRunLength();
    void decodeLeavesUnreachedPages();
    void roundTripThroughEncoder_data();
    void roundTripThroughEncoder();
    void decodeOutsideTheData();
    void patternSearch();
    void patternSearchPrefersEarlierEntry();
    void signatureTable();
    void modelFollowsGeneration();
    void calcIconSizeHexSetsLength();
    void iconTargetStaysInDocuments_data();
    void iconTargetStaysInDocuments();
    void demoEffectFiles();
};

void TestCustomEffectManager::initTestCase()
{
    // The .dat bundles are registered from PV_DATA_DIR so that the resource paths the managers use
    // can resolve.
    for (const char *bundle : {"effects_zdl.dat", "effects_zd2.dat"})
        QResource::registerResource(QStringLiteral(PV_DATA_DIR "/") + bundle);
    // Generation 2 selects a second-generation grid, so effectIconModel is non-null from the
    // start.
    AppGlobalVaribles::Instance()->setCurrentEffectGeneration(2);
    QVERIFY(CustomEffectManager::Instance()->effectIconModel());
}

void TestCustomEffectManager::decodeRunLength_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("pages");    // expected first page bytes
    QTest::addColumn<int>("iconLength");
    QTest::addColumn<int>("lastOffset");
    // Pair and count 5 give 2 + 5 = 7 copies of 0x12, then 34 and 56 as literals; all 5 bytes are
    // used, reading stops at index 4, and the rest of the page stays zero.
    QTest::newRow("run and literals") << QByteArray::fromHex("121205 3456") << 0
                                      << QByteArray::fromHex("12121212121212 3456 00") << 5 << 4;
    // Starting at offset 2 skips the ff ff prefix; the length stays 5 and the last offset moves by
    // 2 to 6.
    QTest::newRow("from an offset") << QByteArray::fromHex("ffff 121205 3456") << 2
                                    << QByteArray::fromHex("12121212121212 3456 00") << 5 << 6;
    // The count is read as a signed byte added to the pair's two copies: 0xFF is -1, so one 0x77
    // is written.
    QTest::newRow("count 0xFF writes once") << QByteArray::fromHex("7777ff 01") << 0
                                           << QByteArray::fromHex("77 01 00") << 4 << 3;
    // 0x80 is -128 and 0xFE is -2, so the pair writes nothing at all, yet its count is still
    // consumed and the literal lands at page byte 0.
    QTest::newRow("count 0x80 writes nothing") << QByteArray::fromHex("777780 01") << 0
                                              << QByteArray::fromHex("01 00") << 4 << 3;
    QTest::newRow("count 0xFE writes nothing") << QByteArray::fromHex("0000fe 05") << 0
                                              << QByteArray::fromHex("05 00") << 4 << 3;
    QTest::newRow("pair without count at the end") << QByteArray::fromHex("01 4242") << 0
                                                  << QByteArray::fromHex("01 4242 00") << 4 << 1;
    QTest::newRow("one byte") << QByteArray::fromHex("81") << 0 << QByteArray::fromHex("81 00") << 1 << 0;
}

void TestCustomEffectManager::decodeRunLength()
{
    QFETCH(QByteArray, data);
    QFETCH(int, offset);
    QFETCH(QByteArray, pages);
    QFETCH(int, iconLength);
    QFETCH(int, lastOffset);
    CustomEffectManager *tool = CustomEffectManager::Instance();
    // Every case decodes into a cleared 23x32 grid.
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_23x32);
    // Set after freshModel, which resets the offset to 0.
    tool->setIconOffset(offset);
    QSignalSpy lengthChanges(tool, &CustomEffectManager::iconLengthChanged);
    tool->decodeRunLength(data);
    QCOMPARE(model->pageBytes().left(pages.size()).toHex(), pages.toHex());
    QCOMPARE(tool->iconLength(), iconLength);
    QCOMPARE(tool->iconOffset(), lastOffset);
    QVERIFY(lengthChanges.count() > 0);
}

void TestCustomEffectManager::decodeLeavesUnreachedPages()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_22x32);
    model->setData(model->index(31, 21), 1, EffectIconModel::PixelRole);
    // Two literals fill only columns 0 and 1 of page 0: 0x01 sets row 0 of column 0, and 0x02 sets
    // row 1 of column 1.
    tool->decodeRunLength(QByteArray::fromHex("0102"));
    // The decoder writes only the bytes it reaches, so the pixel set in the last page survives.
    QCOMPARE(model->pixel(31, 21), 1);
    QCOMPARE(model->pixel(0, 0), 1);
    QCOMPARE(model->pixel(1, 1), 1);
}

void TestCustomEffectManager::roundTripThroughEncoder_data()
{
    QTest::addColumn<int>("runLength");
    // A run of exactly 129 bytes fits one count (127); longer runs need more pairs.
    QTest::newRow("run of 129") << 129;
    QTest::newRow("run of 130") << 130;
    // 47 x 4 = 188 bytes, the whole 47x32 grid holding one value.
    QTest::newRow("whole icon one value") << 47 * 4;
}

void TestCustomEffectManager::roundTripThroughEncoder()
{
    QFETCH(int, runLength);
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_47x32);
    // A fixed seed keeps the random tail the same on every run; roughly a quarter of those bytes
    // are zero, so short zero runs occur too.
    QRandomGenerator random(7);
    QByteArray pages(47 * 4, '\0');
    for (int i = 0; i < pages.size(); ++i)
        pages[i] = i < runLength ? char(0x3C) : char(random.bounded(4) == 0 ? 0 : random.bounded(256));
    for (int i = 0; i < pages.size(); ++i)
        model->setData(model->index(i / 47, i % 47), int(quint8(pages.at(i))), EffectIconModel::ColumnPixelsRole);
    QCOMPARE(model->pageBytes(), pages);
    tool->calcIconSizeHex();
    const QByteArray encoded = model->iconSizeHex();
    // Every case starts with at least 129 copies of 0x3C, so the encoding opens with the pair and
    // the full count 127.
    QCOMPARE(encoded.left(3).toHex(), QByteArray("3c3c7f"));
    clearModel(model);
    tool->setIconOffset(0);
    tool->setIconLength(0);
    // Decoding the encoder's own output from offset 0 rebuilds the same bytes and consumes the
    // whole encoding.
    tool->decodeRunLength(encoded);
    QCOMPARE(model->pageBytes().toHex(), pages.toHex());
    QCOMPARE(tool->iconLength(), encoded.size());
}

void TestCustomEffectManager::decodeOutsideTheData()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_23x32);
    // -1 lies before the data, 3 is one past its end and 100 far beyond it; in each case nothing
    // is decoded and the offset is left where it was.
    for (int offset : {-1, 3, 100}) {
        tool->setIconOffset(offset);
        tool->decodeRunLength(QByteArray::fromHex("ffffff"));
        QCOMPARE(tool->iconLength(), 0);
        QCOMPARE(tool->iconOffset(), offset);
    }
    // 23 x 4 = 92 page bytes, all still zero.
    QCOMPARE(model->pageBytes(), QByteArray(92, '\0'));
}

void TestCustomEffectManager::patternSearch()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_24x32);
    // Set beforehand to show that the pattern search leaves both offset and length alone.
    tool->setIconOffset(11);
    // Entry 2 (FEE33119) ten bytes in, the file ending 28 bytes later.
    QByteArray data(10, '\x55');
    data += QByteArray::fromHex("FEE33119") + QByteArray(22, '\0') + QByteArray::fromHex("0180");
    tool->findByPattern(data);
    // The 28 bytes from the signature on are copied into the pages as a raw bitmap, and the 2
    // bytes after them stay zero.
    QCOMPARE(model->pageBytes().left(30).toHex(), (data.mid(10) + QByteArray(2, '\0')).toHex());
    // The signature's first byte lands in column 0 of page 0; its bit 0 is clear and its bit 1
    // set, so row 0 is 0 and row 1 is 1.
    QCOMPARE(model->pixel(0, 0), 0);
    QCOMPARE(model->pixel(1, 0), 1);
    QCOMPARE(model->pixel(8, 2), 1);   // byte 26 = 0x01: page 1, column 2, row 8
    QCOMPARE(model->pixel(15, 3), 1);  // byte 27 = 0x80: page 1, column 3, row 15
    QCOMPARE(tool->iconOffset(), 11);
    QCOMPARE(tool->iconLength(), 0);

    // No entry occurs: nothing changes.
    const QByteArray before = model->pageBytes();
    // 500 bytes of 0x11 contain no table entry.
    tool->findByPattern(QByteArray(500, '\x11'));
    QCOMPARE(model->pageBytes(), before);
}

void TestCustomEffectManager::patternSearchPrefersEarlierEntry()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_23x32);
    // Entry 35 (index 34) stands at the start of the data and entry 1 (index 0) at its end.
    QByteArray data = QByteArray::fromHex("0000C020") + QByteArray(40, '\x01') + QByteArray::fromHex("FE030313");
    tool->findByPattern(data);
    // Entry 1 comes first in the table, so its position is used, not entry 35's.
    QCOMPARE(model->pageBytes().left(4).toHex(), QByteArray("fe030313"));
}

void TestCustomEffectManager::signatureTable()
{
    const QVector<QByteArray> &table = CustomEffectManager::Instance()->signatures();
    // 73 entries: indices 0 to 53 hold 4 bytes, and 54 to 72 hold 10.
    QCOMPARE(table.size(), 73);
    for (int i = 0; i < 73; ++i)
        QCOMPARE(table.at(i).size(), i < 54 ? 4 : 10);
    QCOMPARE(table.at(0).toHex(), QByteArray("fe030313"));
    QCOMPARE(table.at(34).toHex(), QByteArray("0000c020"));
    QCOMPARE(table.at(53).toHex(), QByteArray("fe032929"));
    QCOMPARE(table.at(62).toHex(), QByteArray("0000fcaa55ab55ab55bf"));
    QCOMPARE(table.at(72).toHex(), QByteArray("0000f80c0221f91501ff"));
    // The table holds duplicates, e.g. index 5 equals index 53.
    QCOMPARE(table.at(5), table.at(53));
    QCOMPARE(table.at(6), table.at(38));
    QCOMPARE(table.at(67), table.at(68));
}

void TestCustomEffectManager::modelFollowsGeneration()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QSignalSpy changes(tool, &CustomEffectManager::effectIconModelChanged);
    // Generation 1 switches to the Icon_128x96 model, whose height is 64; going back to generation
    // 2 brings back the 23x32 grid, which makes two announced changes.
    globals->setCurrentEffectGeneration(1);
    QCOMPARE(tool->effectIconModel(), tool->iconModel(CustomEffectManager::Icon_128x96));
    QCOMPARE(tool->effectIconModel()->height(), 64);
    globals->setCurrentEffectGeneration(2);
    QCOMPARE(tool->effectIconModel(), tool->iconModel(CustomEffectManager::Icon_23x32));
    QCOMPARE(changes.count(), 2);
    // Another second-generation model: the generation stays, so does the grid.
    tool->findByPattern47x32(-1);
    QCOMPARE(changes.count(), 3);
    // Setting the same generation again keeps the 47x32 grid instead of falling back to 23x32.
    globals->setCurrentEffectGeneration(2);
    QCOMPARE(tool->effectIconModel(), tool->iconModel(CustomEffectManager::Icon_47x32));
    // Choosing the grid that is already current announces nothing.
    tool->findByPattern47x32(-1);
    QCOMPARE(changes.count(), 3);
}

void TestCustomEffectManager::calcIconSizeHexSetsLength()
{
    CustomEffectManager *tool = CustomEffectManager::Instance();
    EffectIconModel *model = freshModel(tool, CustomEffectManager::Icon_23x32);
    model->setData(model->index(0, 0), 1, EffectIconModel::PixelRole);
    QSignalSpy changes(tool, &CustomEffectManager::iconLengthHexChanged);
    // One set pixel in 92 page bytes: literal 01, then 91 zeros as the pair 00 00 and a count of
    // 91 - 2 = 89.
    tool->calcIconSizeHex();
    QCOMPARE(tool->iconLengthHex(), 4); // 01, then 91 zeros as a pair and a count
    // The hex length is announced once for this calculation.
    QCOMPARE(changes.count(), 1);
}

void TestCustomEffectManager::iconTargetStaysInDocuments_data()
{
    QTest::addColumn<QString>("iconPath");
    QTest::addColumn<QString>("expected"); // relative to the documents folder, "-" for refused
    QTest::newRow("catalog icon") << "effects_zdl/icons/Dynamics/160_Comp.png" << "effects_zdl/icons/Dynamics/160_Comp.png";
    // An absolute path loses its leading slash and is nested below the documents folder.
    QTest::newRow("disk path nests") << "/home/u/fx/A.png" << "home/u/fx/A.png";
    // A path that after cleaning would leave the documents folder gets an empty target, and so
    // does an empty path.
    QTest::newRow("climbs out") << "/home/u/fx/../../../../../../etc/x.png" << "-";
    QTest::newRow("relative climb") << "../x.png" << "-";
    QTest::newRow("empty") << QString() << "-";
}

void TestCustomEffectManager::iconTargetStaysInDocuments()
{
    QFETCH(QString, iconPath);
    QFETCH(QString, expected);
    const QString target = CustomEffectManager::iconTargetPath(iconPath);
    if (expected == "-")
        QVERIFY2(target.isEmpty(), qPrintable(target));
    else
        QCOMPARE(target, QDir::cleanPath(EffectIconModel::documentsFolder()) + '/' + expected);
}

void TestCustomEffectManager::demoEffectFiles()
{
    // The demonstration ZD2 files carry a raw 23 x 32 bitmap that starts with entry 1.
    CustomEffectManager *tool = CustomEffectManager::Instance();
    AppGlobalVaribles::Instance()->setCurrentEffectGeneration(2);
    EffectModel *effects = EffectManager::Instance()->effectModel();
    // When row 0's file cannot be read, the test is skipped rather than failed.
    if (effects->rowCount() == 0 || CustomEffectManager::readEffectFile(0).isEmpty())
        QSKIP("no demonstration effects in this build");
    freshModel(tool, CustomEffectManager::Icon_23x32);
    tool->findByPattern23x32(0);
    QCOMPARE(tool->effectIconModel()->pageBytes().left(4).toHex(), QByteArray("fe030313"));

    // The demonstration ZDL files hold a run-length icon in their code part,
    // after its 16-byte ELF identification (the code starts at 128).
    AppGlobalVaribles::Instance()->setCurrentEffectGeneration(1);
    // The effect model is fetched again after the generation change.
    effects = EffectManager::Instance()->effectModel();
    QVERIFY(effects->rowCount() > 0);
    QVERIFY(!CustomEffectManager::readEffectFile(0).isEmpty());
    EffectIconModel *model = tool->effectIconModel();
    QCOMPARE(model->width(), 128);
    clearModel(model);
    // startReadIconFromZdl finds the icon on its own and leaves both offset and length positive.
    tool->startReadIconFromZdl(0);
    QVERIFY(tool->iconLength() > 0);
    QCOMPARE(tool->iconOffset() > 0, true);
    // 144 = 128 + 16: reading resumes just past the ELF identification at the start of the code.
    tool->setIconOffset(144);
    tool->continueReadIconFromZdl();
    QVERIFY(tool->iconLength() > 0);
    QVERIFY(tool->iconOffset() > 144);
    // A 128x64 grid holds 1024 page bytes, so fewer than 1024 zeros means the decoded icon has at
    // least one set byte.
    QVERIFY(model->pageBytes().count('\0') < 1024);

    // Saving writes the PNG under the row's icon path in the documents folder.
    const QString iconPath = CustomEffectManager::iconPathOfRow(0);
    QVERIFY(!iconPath.isEmpty());
    tool->saveIcon(0);
    QVERIFY(QFileInfo::exists(CustomEffectManager::iconTargetPath(iconPath)));
    tool->calcIconSizeHex();
    tool->saveIconHex();
    QFile hex(EffectIconModel::documentsFolder() + "/icon.hex");
    QVERIFY(hex.open(QIODevice::ReadOnly));
    // The file holds exactly the encoded bytes and nothing else.
    QCOMPARE(hex.readAll(), model->iconSizeHex());
    // An invalid row writes nothing and changes nothing.
    tool->saveIcon(-5);
    // rowCount is one past the last valid row.
    tool->startReadIconFromZdl(effects->rowCount());
    QCOMPARE(tool->iconLength(), 0);
}

QTEST_GUILESS_MAIN(TestCustomEffectManager)
#include "tst_customeffectmanager.moc"
