/*
 * Tests EffectFileDecoder on synthetic ZDL, ZD2, ZIC and BMP data built by the fixtures helpers,
 * and on variants of that data cut short or changed in one byte. Refusal cases check that decoding
 * returns false, writes a known error line to the log that LogTail captures, and leaves the Effect
 * and EffectFile records untouched. Success cases check each field the decoder fills, and for ZD2
 * also the companion ZIC and ZIR files it finds beside the source path. The remaining cases pin
 * down the static helpers: short in-device names, type names, little-endian field reads, page
 * counts and the search for the last tagged chunk.
 */
#include "effect.h"
#include "effectfile.h"
#include "effectfiledecoder.h"
#include "effectfilefixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fixtures;

namespace {

// The type map passed to decodeZd2Data: the file's type texts map to catalog type names, and
// several texts may share one name (PREAMP and DRIVE both give Drive). Keys are upper case and
// matched exactly.
const QHash<QString, QString> zd2Types = {
    {"DYNAMICS", "Dynamics"}, {"FILTER", "Filter"}, {"DRIVE", "Drive"}, {"PREAMP", "Drive"},
    {"AMP", "AMP Simulator"}, {"BASS AMP", "AMP Simulator"}, {"CABINET", "Cabinet"},
    {"MODULATION", "Modulation"}, {"SFX", "SFX"}, {"DELAY", "Delay"}, {"REVERB", "Reverb"},
    {"PEDAL", "Pedal"}, {"AG MODEL", "Acoustic guitar"}};

// Takes the array by value, so each call returns a changed copy and the fixture data stays intact.
QByteArray withByte(QByteArray data, int offset, char value)
{
    data[offset] = value;
    return data;
}

} // namespace

// ZDL, ZD2, ZIC and BMP decoding of files from user folders, on synthetic files
// and on corrupted variants of them.
class TestDecoders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void zdlRefusals_data();
    void zdlRefusals();
    void zdlFillsRecords();
    void zdlIconBesideFile_data();
    void zdlIconBesideFile();
    void zdlReadsOnlyPastTheLimitOnce();

    void zd2Refusals_data();
    void zd2Refusals();
    void zd2FillsRecords();
    void zd2Description_data();
    void zd2Description();
    void zd2IconChunk_data();
    void zd2IconChunk();
    void zd2Companions();
    void zd2BrokenZicCompanion();

    void zicIcon_data();
    void zicIcon();
    void zicPixels();
    void zicMismatchKeepsUrl();
    void bmpIcon();
    void bmpRefusesHugeHeader();

    void shortEffectFileName_data();
    void shortEffectFileName();
    void typeNames_data();
    void typeNames();
    void fieldReaders();
    void lastChunkStaysInside_data();
    void lastChunkStaysInside();

private:
    QTemporaryDir m_dir;
    // Path inside the folder shared by the whole test case, not by a single test.
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
};

void TestDecoders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Enabled once for the whole case, since later tests compare log lines.
    enableDebugLog();
}

void TestDecoders::zdlRefusals_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("logLine");
    // The label must be complete before any other check: input too short to hold it fails on the
    // label, not on its size.
    const QString badLabel = "Error: start label \"ZOOM EFFECT DLL SYSTEM VER 1.00\" not found";
    QTest::newRow("empty") << QByteArray() << badLabel;
    QTest::newRow("cut in the label") << zdl().left(40) << badLabel;
    // A cut at 58 still fails on the label while a cut at 60 passes it and fails on size, so the
    // label needs more than 58 bytes and fits in 60.
    QTest::newRow("cut after the label (58)") << zdl().left(58) << badLabel;
    QTest::newRow("cut at the type (60)") << zdl().left(60) << "Error: too small file size";
    QTest::newRow("cut at the index (66)") << zdl().left(66) << "Error: too small file size";
    QTest::newRow("cut at the version (70)") << zdl().left(70) << "Error: too small file size";
    // Sizes must lie within 1024 and 1048576 bytes: 1023 is too small and 1048577 too big.
    QTest::newRow("1023 bytes") << zdl(1, 1, "1.0", 1023) << "Error: too small file size";
    QTest::newRow("1048577 bytes") << zdl(1, 1, "1.0", 1048577) << "Error: too big file size";
    QTest::newRow("wrong label") << withByte(zdl(), 40, 'x') << badLabel;
    // A label shifted by one byte is refused, so it is matched at a fixed offset, not searched
    // for.
    QTest::newRow("label one byte late") << (QByteArray(1, 'Z') + zdl()) << badLabel;
    // Type numbers with no name in getTypeNameByTypeNumber are refused; 10, 0, 21 and -56 all give
    // an empty name there.
    QTest::newRow("type 10") << zdl(10) << "Unknown type";
    QTest::newRow("type 0") << zdl(0) << "Unknown type";
    // The type byte is signed, so 200 reads as -56.
    QTest::newRow("type 200 reads -56") << zdl(qint8(200)) << "Unknown type";
    QTest::newRow("type 21") << zdl(21) << "Unknown type";
}

void TestDecoders::zdlRefusals()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, logLine);
    Effect effect;
    EffectFile file;
    LogTail log;
    // Refusals go through decodeZdlData directly, so no file is needed on disk.
    QVERIFY(!EffectFileDecoder::decodeZdlData(data, path("REFUSED.ZDL"), &effect, &file));
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('|')));
    // A refused file leaves its records as they were.
    QVERIFY(effect.name().isEmpty());
    QVERIFY(effect.effectFiles().isEmpty());
    // isFromResource stays true; only a successful decode clears it, as zdlFillsRecords shows.
    QVERIFY(effect.isFromResource());
    QVERIFY(file.fileName().isEmpty());
    QCOMPARE(file.effectIndex(), 0u);
}

void TestDecoders::zdlFillsRecords()
{
    const QString filePath = path("160_COMPRESSOR-v1.01_SH.more.ZDL");
    QVERIFY(writeFile(filePath, zdl(20, 16777269, "1.01", 1024)));
    QFile input(filePath);
    QVERIFY(input.open(QIODevice::ReadOnly));
    Effect effect;
    EffectFile file;
    LogTail log;
    QVERIFY(EffectFileDecoder::decodeEffectZdl(input, &effect, &file));

    QCOMPARE(effect.name(), QString("160_COMPRES"));
    QCOMPARE(effect.type(), QString("Bass Drive"));
    // Both typeNumber and defaultTypeNumber take the decoded type 20, whose name is Bass Drive.
    QCOMPARE(int(effect.typeNumber()), 20);
    QCOMPARE(int(effect.defaultTypeNumber()), 20);
    QCOMPARE(effect.devicesContain(), QList<QString>{"From folder"});
    QVERIFY(!effect.isFromResource());
    QVERIFY(!effect.checked());
    QCOMPARE(effect.effectFiles().size(), 1);
    // The effect holds the caller's file object itself: the pointer is the same.
    QCOMPARE(effect.effectFiles().at(0), &file);
    QCOMPARE(effect.currentEffectFileNumber(), 0u);
    QVERIFY(effect.iconFileUrl().isEmpty());

    QCOMPARE(file.fileName(), filePath);
    QCOMPARE(file.inDeviceFileName(), QString("160_COMP.ZDL"));
    QCOMPARE(file.effectIndex(), 16777269u);
    // The index in eight lower-case hex digits: 16777269 is 0x01000035.
    QCOMPARE(file.effectIndexHex(), QString("0x01000035"));
    QCOMPARE(file.version(), QString("1.01"));
    QVERIFY(!file.shrinked());
    QCOMPARE(file.byteSize(), 1024u);
    // 1024 bytes fit in one 4090-byte page.
    QCOMPARE(file.pageSize(), 1u);
    QCOMPARE(file.iconFile(), QString("effects_zdl/icons/default.png"));
    QVERIFY(file.zicFile().isEmpty());
    QVERIFY(!file.needZir());
    // With no special type, the number is 255 and the index 4294967295, all bits set in each.
    QCOMPARE(int(file.specialTypeNumber()), 255);
    QCOMPARE(file.specialTypeIndex(), 4294967295u);
    const auto models = file.supportedDevices();
    // A ZDL file is marked for devices 0 to 8, nine entries, each with rank 1.
    QCOMPARE(models.size(), 9);
    for (int model = 0; model <= 8; ++model)
        QCOMPARE(int(models.value(static_cast<DeviceManager::DeviceNumber>(model), 0)), 1);

    const QStringList expected = {"Name: 160_COMPRES", "Effect index: 16777269",
                                  "Effect IndexHex: 0x01000035", "Type Number: 20", "Type: Bass Drive",
                                  "Version: 1.01", "In device file name: 160_COMP.ZDL",
                                  "Byte size: 1024", "Page size: 1", "Icon file not found"};
    // Blank log lines are dropped before the order and text of the messages are compared exactly.
    QStringList lines = log.lines();
    lines.removeAll(QString());
    QCOMPARE(lines, expected);
}

void TestDecoders::zdlIconBesideFile_data()
{
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("expected");
    // Only the exact lower-case and upper-case suffixes are tried beside the file; with both
    // present the upper-case one is chosen, and with neither the default icon path is used.
    QTest::newRow("lower case") << QStringList{"png"} << "png";
    QTest::newRow("upper case") << QStringList{"PNG"} << "PNG";
    QTest::newRow("both: upper case wins") << QStringList{"png", "PNG"} << "PNG";
    QTest::newRow("other case not tried") << QStringList{"Png"} << QString();
}

void TestDecoders::zdlIconBesideFile()
{
    QFETCH(QStringList, icons);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // Icon names come from the base name of the path, COMP, not from the data.
    const QString filePath = dir.path() + "/COMP.zdl";
    QVERIFY(writeFile(filePath, zdl()));
    for (const QString &suffix : icons)
        QVERIFY(writeFile(dir.path() + "/COMP." + suffix, "x"));
    Effect effect;
    EffectFile file;
    QVERIFY(EffectFileDecoder::decodeZdlData(zdl(), filePath, &effect, &file));
    QCOMPARE(file.iconFile(), expected.isEmpty() ? QString("effects_zdl/icons/default.png")
                                                 : dir.path() + "/COMP." + expected);
}

void TestDecoders::zdlReadsOnlyPastTheLimitOnce()
{
    // A huge file is told apart by one byte over the limit, not read whole.
    const QString filePath = path("HUGE.ZDL");
    QVERIFY(writeFile(filePath, zdl(1, 1, "1.0", 3 * 1048576)));
    QFile input(filePath);
    QVERIFY(input.open(QIODevice::ReadOnly));
    Effect effect;
    EffectFile file;
    LogTail log;
    QVERIFY(!EffectFileDecoder::decodeEffectZdl(input, &effect, &file));
    QVERIFY(log.contains("Error: too big file size"));
    // After the refusal the read position is 1048577: one byte past the 1048576 limit was read, no
    // more.
    QCOMPARE(input.pos(), qint64(1048577));
}

void TestDecoders::zd2Refusals_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("logLine");
    // A ZD2 file must start with this label; a short or changed magic fails here first.
    const QString badLabel = "Error: start label \"ZDLFx\" not found";
    QTest::newRow("empty") << QByteArray() << badLabel;
    QTest::newRow("cut in the magic") << zd2().left(4) << badLabel;
    QTest::newRow("wrong magic") << withByte(zd2(), 4, 'y') << badLabel;
    // Cuts at 90, 98, 105 and 115 fall in the version, index, name and type fields, and each is
    // refused on size.
    QTest::newRow("cut at the version (90)") << zd2().left(90) << "Error: too small file size";
    QTest::newRow("cut at the index (98)") << zd2().left(98) << "Error: too small file size";
    QTest::newRow("cut in the name (105)") << zd2().left(105) << "Error: too small file size";
    QTest::newRow("cut in the type (115)") << zd2().left(115) << "Error: too small file size";
    QTest::newRow("1023 bytes") << zd2("N", "SFX", 7, 1, "1.0", 1023) << "Error: too small file size";
    QTest::newRow("1048577 bytes") << zd2("N", "SFX", 7, 1, "1.0", 1048577) << "Error: too big file size";
    QTest::newRow("empty name") << zd2("") << "Error: empty name";
    QTest::newRow("empty type") << zd2("NAME", "") << "Error: empty type";
    // Type text is matched exactly against the zd2Types keys, so preamp and BASS both fail, and
    // the log names the text.
    QTest::newRow("lower-case type") << zd2("NAME", "preamp") << "Error: unknown type - preamp";
    QTest::newRow("unknown type") << zd2("NAME", "BASS") << "Error: unknown type - BASS";
}

void TestDecoders::zd2Refusals()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, logLine);
    Effect effect;
    EffectFile file;
    LogTail log;
    // 2600 is the byte size given for the default ZIC file; zd2FillsRecords reads it back as
    // zicByteSize.
    QVERIFY(!EffectFileDecoder::decodeZd2Data(data, path("REFUSED.ZD2"), zd2Types, 2600, &effect, &file));
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('|')));
    QVERIFY(effect.name().isEmpty());
    QVERIFY(effect.effectFiles().isEmpty());
    QVERIFY(file.zicFile().isEmpty());
}

void TestDecoders::zd2FillsRecords()
{
    // An 11-character name followed directly by the type text: the name reads
    // on into it and is cut to 11 characters.
    QByteArray data = zd2("ABCDEFGHIJK", "PREAMP", qint8(0xF3), 0x0d000060, "1.30", 5000);
    Effect effect;
    EffectFile file;
    LogTail log;
    // The file name ORG_120-1.10.ZD2 gives ORG.ZD2 on the device.
    QVERIFY(EffectFileDecoder::decodeZd2Data(data, path("ORG_120-1.10.ZD2"), zd2Types, 2600, &effect, &file));
    QCOMPARE(effect.name(), QString("ABCDEFGHIJK"));
    QCOMPARE(effect.type(), QString("Drive"));
    // typeNumber keeps the raw byte 0xF3 (243), while the log prints it signed as -13.
    QCOMPARE(int(effect.typeNumber()), 0xF3);
    QCOMPARE(effect.devicesContain(), QList<QString>{"From folder"});
    QVERIFY(effect.descriptionEng().isEmpty());
    QCOMPARE(file.inDeviceFileName(), QString("ORG.ZD2"));
    QCOMPARE(file.effectIndexHex(), QString("0x0d000060"));
    QCOMPARE(file.version(), QString("1.30"));
    QCOMPARE(file.byteSize(), 5000u);
    // 5000 bytes need two 4090-byte pages.
    QCOMPARE(file.pageSize(), 2u);
    QCOMPARE(file.zicFile(), QString(":/effects_zd2/zic/default.ZIC"));
    QCOMPARE(file.zicByteSize(), 2600u);
    // The 2600-byte default ZIC fits in one page.
    QCOMPARE(file.zicPageSize(), 1u);
    QVERIFY(!file.needZir());
    QCOMPARE(file.iconFile(), QString("effects_zd2/icons/default.png"));
    const auto models = file.supportedDevices();
    // A ZD2 file is marked for devices 9 to 22, fourteen entries, each with rank 1.
    QCOMPARE(models.size(), 14);
    for (int model = 9; model <= 22; ++model)
        QCOMPARE(int(models.value(static_cast<DeviceManager::DeviceNumber>(model), 0)), 1);
    // Each missing optional part logs its own line instead of refusing the file.
    for (const QString &line : {"Type Number: -13", "Description label not found", "ZIC file not found",
                                "Icon label not found", "ZIR file not found", "IndexHex: 0x0d000060"})
        QVERIFY2(log.contains(line), qPrintable(line));
}

void TestDecoders::zd2Description_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("expected");
    // A final period and the line ending are dropped: "A fine filter.\r\n" becomes "A fine
    // filter".
    QTest::newRow("period and line end") << chunk("TXE1", "A fine filter.\r\n") << "A fine filter";
    // Only the last period is dropped, so "Wait.." keeps one.
    QTest::newRow("two periods keep one") << chunk("TXE1", "Wait..") << "Wait.";
    // Line breaks inside the text are removed, not replaced by spaces.
    QTest::newRow("line ends inside") << chunk("TXE1", "One\nTwo\r") << "OneTwo";
    QTest::newRow("last tag wins") << (chunk("TXE1", "First") + chunk("TXE1", "Second")) << "Second";
    // A declared length beyond the data is clipped to the bytes that remain, whether 100000 or
    // 0xFFFFFFFF.
    QTest::newRow("length past the end") << chunk("TXE1", "Short", 100000) << "Short";
    QTest::newRow("length all ones") << chunk("TXE1", "Shorter", 0xFFFFFFFFu) << "Shorter";
    // A tag with no complete length field after it gives an empty description.
    QTest::newRow("tag at the very end") << QByteArray("TXE1") << QString();
    QTest::newRow("tag with half a length") << QByteArray("TXE1\x05\x00", 6) << QString();
}

void TestDecoders::zd2Description()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, expected);
    const QByteArray data = zd2() + tail;
    Effect effect;
    EffectFile file;
    QVERIFY(EffectFileDecoder::decodeZd2Data(data, path("DESC.ZD2"), zd2Types, 2600, &effect, &file));
    QCOMPARE(effect.descriptionEng(), expected);
    // The default description is set to the same text.
    QCOMPARE(effect.defaultDescriptionEng(), expected);
}

void TestDecoders::zd2IconChunk_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("hasUrl");
    // An ICON chunk holding a BMP yields a data URL, and the icon file path is then cleared.
    QTest::newRow("bmp") << chunk("ICON", bmp(24, 32, qRgb(0, 0, 0))) << true;
    // The last ICON chunk is used, so junk in an earlier one does not matter.
    QTest::newRow("last of two") << (chunk("ICON", "junk") + chunk("ICON", bmp(8, 8, qRgb(1, 2, 3)))) << true;
    // Chunks that are not a complete BMP leave the URL empty and the default icon file in place.
    QTest::newRow("not a bmp") << chunk("ICON", QByteArray(64, 'x')) << false;
    QTest::newRow("bmp cut short") << chunk("ICON", bmp(24, 32, qRgb(0, 0, 0)).left(30)) << false;
    // A length of 0x7FFFFFFF is clipped to the data, and the two bytes BM alone are not a bitmap.
    QTest::newRow("length past the end") << chunk("ICON", "BM", 0x7FFFFFFF) << false;
}

void TestDecoders::zd2IconChunk()
{
    QFETCH(QByteArray, tail);
    QFETCH(bool, hasUrl);
    Effect effect;
    EffectFile file;
    LogTail log;
    QVERIFY(EffectFileDecoder::decodeZd2Data(zd2() + tail, path("ICONIC.ZD2"), zd2Types, 2600, &effect, &file));
    // The completion line is logged whether or not a URL came out.
    QVERIFY(log.contains("Icon reading from file completed"));
    QCOMPARE(!effect.iconFileUrl().isEmpty(), hasUrl);
    QCOMPARE(file.iconFile(), hasUrl ? QString() : QString("effects_zd2/icons/default.png"));
    // The default ZIC file stays set, as no companion exists beside ICONIC.ZD2.
    QCOMPARE(file.zicFile(), QString(":/effects_zd2/zic/default.ZIC"));
    if (hasUrl)
        QCOMPARE(imageOfDataUrl(effect.iconFileUrl()).height(), 96);
}

void TestDecoders::zd2Companions()
{
    QTemporaryDir dir;
    const QString filePath = dir.path() + "/EGFLTR.zd2";
    // 24 columns x 4 pages of pixel bytes, with one pixel set in the first byte.
    QByteArray pixels(4 * 24, '\0');
    pixels[0] = 0x01;
    const QByteArray zicData = zic(24, 32, true, pixels);
    // Companion suffixes match in any letter case: ZiC and zIR are found beside EGFLTR.zd2.
    QVERIFY(writeFile(dir.path() + "/EGFLTR.ZiC", zicData));
    QVERIFY(writeFile(dir.path() + "/EGFLTR.zIR", QByteArray(5000, 'r')));
    Effect effect;
    EffectFile file;
    LogTail log;
    // The file's own ICON chunk is not used when a ZIC companion exists.
    QVERIFY(EffectFileDecoder::decodeZd2Data(zd2() + chunk("ICON", bmp(8, 8, 0)), filePath, zd2Types, 2600,
                                             &effect, &file));
    QCOMPARE(file.zicFile(), dir.path() + "/EGFLTR.ZiC");
    QCOMPARE(file.zicByteSize(), uint(zicData.size()));
    QCOMPARE(file.zicPageSize(), 1u);
    // A ZIR file beside the effect sets needZir and its own size: 5000 bytes, two pages.
    QVERIFY(file.needZir());
    QCOMPARE(file.zirFile(), dir.path() + "/EGFLTR.zIR");
    QCOMPARE(file.zirByteSize(), 5000u);
    QCOMPARE(file.zirPageSize(), 2u);
    // With a ZIC icon the icon file path is empty, and the URL is built from the ZIC.
    QVERIFY(file.iconFile().isEmpty());
    const QImage icon = imageOfDataUrl(effect.iconFileUrl());
    QCOMPARE(icon.height(), 96);
    QVERIFY(log.contains("ZIC file successfully decoded"));
    QVERIFY(log.contains("ZIR: " + dir.path() + "/EGFLTR.zIR"));
    QVERIFY(!log.contains("Icon reading from file completed"));
}

void TestDecoders::zd2BrokenZicCompanion()
{
    QTemporaryDir dir;
    const QString filePath = dir.path() + "/BROKEN.ZD2";
    // Ten bytes are too short for a ZIC, so decoding still succeeds but takes no icon from it.
    QVERIFY(writeFile(dir.path() + "/BROKEN.zic", QByteArray(10, '\x20')));
    Effect effect;
    EffectFile file;
    LogTail log;
    QVERIFY(EffectFileDecoder::decodeZd2Data(zd2(), filePath, zd2Types, 2600, &effect, &file));
    QVERIFY(log.contains("ZIC file size mismatch"));
    QCOMPARE(file.zicFile(), dir.path() + "/BROKEN.zic");
    // The broken file's path is kept while its size reads 0, and the default icon remains.
    QCOMPARE(file.zicByteSize(), 0u);
    QCOMPARE(file.iconFile(), QString("effects_zd2/icons/default.png"));
    QVERIFY(effect.iconFileUrl().isEmpty());
}

void TestDecoders::zicIcon_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QSize>("size");
    // A 24x32 ZIC with the long header and 96 pixel bytes is 128 bytes in all, so the long header
    // takes 32 bytes; one pixel byte fewer is a size mismatch.
    QTest::newRow("24x32 long header, 128 bytes") << zic(24, 32, true, QByteArray(96, '\0')) << "ok" << QSize(72, 96);
    QTest::newRow("24x32 long header, 127 bytes") << zic(24, 32, true, QByteArray(95, '\0'))
                                                 << "ZIC file size mismatch" << QSize();
    QTest::newRow("one flag only: short header") << withByte(zic(24, 32, false, QByteArray(96, '\0')), 12, 1)
                                                 << "ok" << QSize(72, 96);
    // Pixel bytes are width times height / 8 rounded up (10x100 needs 10 x 13 = 130). Heights from
    // 90 to 100 are kept; others are scaled to 96 rows with the width following, rounded: 10x89
    // becomes 11x96 and 10x101 becomes 10x96.
    QTest::newRow("height 100 kept") << zic(10, 100, false, QByteArray(130, '\0')) << "ok" << QSize(10, 100);
    QTest::newRow("height 90 kept") << zic(10, 90, false, QByteArray(120, '\0')) << "ok" << QSize(10, 90);
    QTest::newRow("height 101 scaled") << zic(10, 101, false, QByteArray(130, '\0')) << "ok" << QSize(10, 96);
    QTest::newRow("height 89 scaled") << zic(10, 89, false, QByteArray(120, '\0')) << "ok" << QSize(11, 96);
    // 255x255 is scaled down to 96x96.
    QTest::newRow("largest header values") << zic(255, 255, true, QByteArray(32 * 255, '\0')) << "ok" << QSize(96, 96);
    // With a zero dimension and no pixel bytes the size check passes, but the image comes out
    // empty.
    QTest::newRow("zero width") << zic(0, 32, false, QByteArray()) << "Decodet icon is empty" << QSize();
    QTest::newRow("zero height") << zic(8, 0, false, QByteArray()) << "Decodet icon is empty" << QSize();
    // Data shorter than the header, even empty data, fails the size check.
    QTest::newRow("shorter than its header") << QByteArray(9, '\x30') << "ZIC file size mismatch" << QSize();
    QTest::newRow("empty") << QByteArray() << "ZIC file size mismatch" << QSize();
}

void TestDecoders::zicIcon()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, answer);
    QFETCH(QSize, size);
    QString url;
    QCOMPARE(EffectFileDecoder::getIconUrlBase64FromZicBa(data, url), answer);
    // A URL is produced only when the answer is ok.
    QCOMPARE(answer == "ok", !url.isEmpty());
    if (size.isValid())
        QCOMPARE(imageOfDataUrl(url).size(), size);
}

void TestDecoders::zicPixels()
{
    // 10 x 96 is kept at its size, so every pixel can be checked.
    QByteArray pixels(12 * 10, '\0');
    pixels[0] = 0x01;    // column 0, row 0
    pixels[10] = char(0x80); // column 0, row 15
    pixels[11 * 10 + 9] = char(0xFF); // last page, last column: rows 88 to 95
    QString url;
    QCOMPARE(EffectFileDecoder::getIconUrlBase64FromZicBa(zic(10, 96, false, pixels), url), QString("ok"));
    const QImage image = imageOfDataUrl(url).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(10, 96));
    // Only set pixels are opaque, and every opaque pixel must be pure black.
    int opaque = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 10; ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                ++opaque;
                QCOMPARE(image.pixel(x, y), qRgba(0, 0, 0, 255));
            }
    // 1 + 1 + 8 set bits give 10 opaque pixels.
    QCOMPARE(opaque, 10);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 15)), 255);
    // Row 8 lies in the same byte as row 15, but its bit is clear.
    QCOMPARE(qAlpha(image.pixel(0, 8)), 0);
    QCOMPARE(qAlpha(image.pixel(9, 88)), 255);
    QCOMPARE(qAlpha(image.pixel(9, 95)), 255);
}

void TestDecoders::zicMismatchKeepsUrl()
{
    // On a mismatch the output argument is left as it was, not cleared.
    QString url = "unchanged";
    QCOMPARE(EffectFileDecoder::getIconUrlBase64FromZicBa(zic(24, 32, true, QByteArray(10, '\0')), url),
             QString("ZIC file size mismatch"));
    QCOMPARE(url, QString("unchanged"));
}

void TestDecoders::bmpIcon()
{
    const QString url = EffectFileDecoder::getIconUrlBase64FromRawData(bmp(16, 32, qRgb(10, 200, 10)));
    const QImage image = imageOfDataUrl(url).convertToFormat(QImage::Format_ARGB32);
    // A 16x32 BMP is scaled by 3 to 48x96.
    QCOMPARE(image.size(), QSize(48, 96));
    // The painted corner becomes opaque black, white becomes transparent.
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(image.pixel(47, 95)), 0);
    // Empty data, and data that only starts with BM, give an empty URL.
    QVERIFY(EffectFileDecoder::getIconUrlBase64FromRawData(QByteArray()).isEmpty());
    QVERIFY(EffectFileDecoder::getIconUrlBase64FromRawData("BM not really").isEmpty());
}

void TestDecoders::bmpRefusesHugeHeader()
{
    // A header that claims a giant bitmap is refused before pixels are made for it.
    QByteArray data = bmp(8, 8, 0);
    // Offsets 18 and 22 of a BMP header hold width and height, so this claims a 60000 x 60000
    // bitmap.
    putUint(data, 18, 60000);
    putUint(data, 22, 60000);
    QVERIFY(EffectFileDecoder::getIconUrlBase64FromRawData(data).isEmpty());
    // So is a thin one whose scaled width would be huge.
    data = bmp(1000, 1, 0);
    QVERIFY(EffectFileDecoder::getIconUrlBase64FromRawData(data).isEmpty());
}

void TestDecoders::shortEffectFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Version suffixes such as -1.40 and -v1.01, _SH, a trailing _120 and everything from a caret
    // are removed; the rest is cut to eight characters and upper-cased, extension included.
    QTest::newRow("version and SH") << "/x/COMP-1.40_SH.ZD2" << "COMP.ZD2";
    QTest::newRow("number prefix kept") << "160_COMP-v1.01_SH.ZDL" << "160_COMP.ZDL";
    QTest::newRow("lower-case extension") << "/a/b/COMP-v1.01_SH.zdl" << "COMP.ZDL";
    QTest::newRow("three digits and version") << "ORG_120-1.10.ZD2" << "ORG.ZD2";
    QTest::newRow("cut to eight") << "VERYLONGNAME.zd2" << "VERYLONG.ZD2";
    QTest::newRow("caret") << "AB^CD-v1.00.zdl" << "AB.ZDL";
    // Only the file name is used, so a dot in a folder name is no extension, and a name without an
    // extension still ends in a dot.
    QTest::newRow("no dot") << "/folder.d/plainname" << "PLAINNAM.";
    // The extension starts at the last dot, so inner dots stay in the name.
    QTest::newRow("inner dot") << "my.fx.zd2" << "MY.FX.ZD2";
    QTest::newRow("lower case made upper") << "comp.Zd2" << "COMP.ZD2";
}

void TestDecoders::shortEffectFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(EffectFileDecoder::getShortEffectFileName(path), expected);
}

void TestDecoders::typeNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    // Numbers 1 to 9, 11 and 20 have names; 10, 12 to 19, 21, 0 and -56 give an empty string.
    const QList<QPair<int, QString>> table = {
        {1, "Dynamics"}, {2, "Filter"}, {3, "Drive"}, {4, "AMP Simulator"}, {5, "Bass AMP Simulator"},
        {6, "Modulation"}, {7, "SFX"}, {8, "Delay"}, {9, "Reverb"}, {10, ""}, {11, "Pedal"},
        {12, ""}, {19, ""}, {20, "Bass Drive"}, {21, ""}, {0, ""}, {-56, ""}};
    for (const auto &entry : table)
        QTest::newRow(qPrintable(QString::number(entry.first))) << entry.first << entry.second;
}

void TestDecoders::typeNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(EffectFileDecoder::getTypeNameByTypeNumber(number), name);
}

void TestDecoders::fieldReaders()
{
    const QByteArray data("ab\0cd", 5);
    // readUntilChar returns the bytes from the start index up to the terminator; with no
    // terminator after the start, or with a start outside the data, it returns nothing.
    QCOMPARE(EffectFileDecoder::readUntilChar(data, 0, 0), QByteArray("ab"));
    QCOMPARE(EffectFileDecoder::readUntilChar(data, 2, 0), QByteArray());
    QCOMPARE(EffectFileDecoder::readUntilChar(data, 3, 0), QByteArray()); // no terminator follows
    QCOMPARE(EffectFileDecoder::readUntilChar(data, 5, 0), QByteArray());
    QCOMPARE(EffectFileDecoder::readUntilChar(data, -1, 0), QByteArray());
    QCOMPARE(EffectFileDecoder::readUntilChar(data, 0, 'c'), QByteArray("ab\0", 3));

    // Little-endian: 35 00 00 01 reads as 0x01000035 = 16777269. Only the first four bytes count,
    // fewer bytes give a smaller number, and none give 0.
    QCOMPARE(EffectFileDecoder::uintFromBArray(QByteArray::fromHex("35000001")), 16777269u);
    QCOMPARE(EffectFileDecoder::uintFromBArray(QByteArray::fromHex("ffffffff99")), 4294967295u);
    QCOMPARE(EffectFileDecoder::uintFromBArray(QByteArray::fromHex("0102")), 0x0201u);
    QCOMPARE(EffectFileDecoder::uintFromBArray(QByteArray()), 0u);

    // Zero-padded to eight lower-case digits after 0x.
    QCOMPARE(EffectFileDecoder::effectIndexHexFromUInt(0), QString("0x00000000"));
    QCOMPARE(EffectFileDecoder::effectIndexHexFromUInt(218103904), QString("0x0d000060"));
    QCOMPARE(EffectFileDecoder::effectIndexHexFromUInt(4294967295u), QString("0xffffffff"));

    // Pages are bytes divided by 4090 and rounded up: 4091 needs 2 and 0 needs 0.
    QCOMPARE(EffectFileDecoder::pageSizeOf(0), 0u);
    QCOMPARE(EffectFileDecoder::pageSizeOf(4090), 1u);
    QCOMPARE(EffectFileDecoder::pageSizeOf(4091), 2u);
}

void TestDecoders::lastChunkStaysInside_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("found");
    // lastChunk returns the bytes after the last tag and its length, at most the declared length
    // and never past the end; found tells whether the tag occurs at all.
    QTest::newRow("none") << QByteArray("no tag here") << QByteArray() << false;
    QTest::newRow("exact") << chunk("ICON", "abc") << QByteArray("abc") << true;
    QTest::newRow("shorter than declared") << chunk("ICON", "abc", 4) << QByteArray("abc") << true;
    QTest::newRow("longer than declared") << chunk("ICON", "abcdef", 2) << QByteArray("ab") << true;
    QTest::newRow("declared zero") << chunk("ICON", "abc", 0) << QByteArray() << true;
    // A declared length of 2^31 is clipped to the three bytes present.
    QTest::newRow("declared 2^31") << chunk("ICON", "abc", 0x80000000u) << QByteArray("abc") << true;
    // A tag with nothing after it still counts as found, with empty content.
    QTest::newRow("no length") << QByteArray("xxICON") << QByteArray() << true;
}

void TestDecoders::lastChunkStaysInside()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    QFETCH(bool, found);
    // Starts opposite to the expected answer, so the call must set the flag itself.
    bool wasFound = !found;
    QCOMPARE(EffectFileDecoder::lastChunk(data, "ICON", &wasFound), expected);
    QCOMPARE(wasFound, found);
}

QTEST_GUILESS_MAIN(TestDecoders)
#include "tst_decoders.moc"
