/*
 * Tests FlashImageBuilder, which lays effect, drum, dependency and common files into a flash
 * image: a header, a file table at 0x3000 and linked 4096-byte pages counted from 0xA000. Fixture
 * stores each file's bytes under its source path and hands fx.reader() to the builder, so a test
 * can remove or alter bytes to provoke a refusal. Three geometry helpers give the 3n, Four and MS
 * layouts, and walkChain follows a file's pages back out of the image to compare with the stored
 * bytes. Other tests cover first-page patches, the index correction, the size check of a finished
 * image and reads of special files.
 */
#include <QtTest>

#include "flashimagebuilder.h"
#include "flashimagetestutil.h"
#include "midi.h"
#include "pedallistfile.h"
#include "specialfiles.h"
#include "testbytes.h"

#include <QTemporaryDir>

using Builder = FlashImageBuilder;
// Registered so that both types can be QTest data columns.
Q_DECLARE_METATYPE(Builder::IndexRule)
Q_DECLARE_METATYPE(Builder::Geometry)

namespace {

using FlashImageTest::TableEntry;
using FlashImageTest::readTable;
using TestBytes::forName;

// Spaces only group the digits for reading; they are removed before decoding.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// file() puts bytes from TestBytes::forName into store under the source path, so bytes() later
// gives what the builder should have copied, and records the page count from pagesFor.
struct Fixture : FlashImageTest::FileStore
{
    Builder::File file(const QString &name, int size)
    {
        Builder::File f;
        f.inDeviceFileName = name;
        f.fileName = "bundle/" + name;
        f.sourcePath = ":/bundle/" + name;
        f.byteSize = uint(size);
        f.pageSize = Builder::pagesFor(uint(size));
        store.insert(f.sourcePath, forName(name, size));
        return f;
    }
    Builder::Effect effect(const QString &name, int size, quint32 index, quint8 type = 1)
    {
        Builder::Effect e;
        e.file = file(name, size);
        // Eight zero-padded hex digits: index 1 becomes 0x00000001.
        e.effectIndexHex = QString("0x%1").arg(index, 8, 16, QChar('0'));
        e.typeNumber = type;
        return e;
    }
    QByteArray bytes(const Builder::File &f) const { return store.value(f.sourcePath); }
};

// Files start at 0xE000, page (0xE000 - 0xA000) / 4096 = 4, under the 3n/5n index rule.
Builder::Geometry g3n()
{
    Builder::Geometry g;
    g.generation = 2;
    g.fsPageSize = 1696;
    g.metadataPagesNumber = 14;
    g.startingAddressFilesInFs = 0xE000;
    g.indexRule = Builder::GB3nG5nIndexRule;
    return g;
}

// Files start at 0x15000, page 11, under the Four index rule; bass picks the bass variant of the
// common files.
Builder::Geometry four(bool bass)
{
    Builder::Geometry g;
    g.generation = 2;
    g.fsPageSize = 766;
    g.metadataPagesNumber = 21;
    g.startingAddressFilesInFs = 0x15000;
    g.isFour = true;
    g.isBassFour = bass;
    g.indexRule = Builder::FourIndexRule;
    return g;
}

// First generation with isMs set and no index rule set here; files start at 0xD000, page 3.
Builder::Geometry ms()
{
    Builder::Geometry g;
    g.generation = 1;
    g.fsPageSize = 711;
    g.metadataPagesNumber = 13;
    g.startingAddressFilesInFs = 0xD000;
    g.isMs = true;
    return g;
}

// The list file for an empty list, used where a second-generation test needs no list entries.
QByteArray emptyZt2()
{
    QByteArray zt2;
    PedalListFile::buildFlstSeqZt2({}, zt2);
    return zt2;
}

// The first-generation list page, naming each effect with type number 1.
QByteArray zdtPage(const QStringList &names)
{
    QVector<PedalListFile::Entry> entries;
    for (const QString &name : names) {
        PedalListFile::Entry e;
        e.inDeviceFileName = name;
        e.typeNumber = 1;
        entries.append(e);
    }
    QByteArray page;
    PedalListFile::buildZdtFirstPage(entries, page);
    return page;
}

// The two common files a Four image needs; the bass model takes the B_ variant. Their sizes show
// up in the table entries of emptyFourImageHasTheFixedFiles, e.g. 1040 = 0x410 as the bytes 10 04
// 00.
void addCommonFiles(Fixture &fx, Builder::Contents &contents, bool bass)
{
    contents.commonFiles = {fx.file("GUARDZDL.ZT2", 1040),
                            bass ? fx.file("B_OUT_EQ.BDL", 22739) : fx.file("G_OUT_EQ.BDL", 22837)};
}

// Little-endian 16-bit value at a byte offset: bytes 0xFA 0x0F give 0x0FFA = 4090.
uint word(const QByteArray &image, int at)
{
    return uchar(image.at(at)) | uchar(image.at(at + 1)) << 8;
}

// Follows a page chain from its first page and gives back the file's bytes;
// every link, length and padding byte is checked on the way.
QByteArray walkChain(const QByteArray &image, uint firstPage)
{
    QByteArray data;
    // The first page's previous link must be 0xFFFF.
    uint previous = 0xFFFF;
    uint page = firstPage;
    // Caps the walk at 4096 pages.
    for (int guard = 0; guard < 4096; ++guard) {
        // Page n sits at 0xA000 + n*4096, so page 1 is at 0xB000.
        const int at = int(0xA000 + page * 4096);
        if (at + 4096 > image.size()) {
            qWarning("page %u outside the image", page);
            // "broken" never equals real test bytes, so a bad chain fails the caller's compare,
            // and the warning names the page.
            return QByteArray("broken");
        }
        // Each page starts with three little-endian words, previous page, next page and data
        // length, followed by up to 4090 data bytes.
        const uint length = word(image, at + 4);
        if (word(image, at) != previous || length == 0 || length > 4090) {
            qWarning("page %u has a bad header", page);
            return QByteArray("broken");
        }
        data += image.mid(at + 6, int(length));
        const uint next = word(image, at + 2);
        if (next == 0xFFFF) {
            // On the last page, the data bytes after the file's end must all be 0xFF.
            if (image.mid(at + 6 + int(length), int(4090 - length)) != QByteArray(int(4090 - length), char(0xFF))) {
                qWarning("last page %u is not padded with 0xFF", page);
                return QByteArray("broken");
            }
            return data;
        }
        // A page that is not last must be full and link to the next page number, so a file takes
        // consecutive pages.
        if (length != 4090 || next != page + 1) {
            qWarning("page %u links badly", page);
            return QByteArray("broken");
        }
        previous = page;
        page = next;
    }
    return QByteArray("broken");
}

} // namespace

class TestFlashImage : public QObject
{
    Q_OBJECT

private slots:
    void emptySecondGenerationImageOf3n()
    {
        Fixture fx;
        Builder::Contents contents;
        contents.zt2 = emptyZt2();
        QByteArray image;
        QCOMPARE(Builder::buildGen2(g3n(), contents, image, fx.reader()), QString("ok"));
        // With no files, the image ends where files would start, at 0xE000.
        QCOMPARE(image.size(), 0xE000);
        // 1696 pages = 0x06A0.
        QCOMPARE(image.left(10), hex("55AA00010400FF00A006"));
        // After the 10-byte header, the rest up to the table is 0xFF.
        QCOMPARE(image.mid(10, 0x3000 - 10), QByteArray(0x3000 - 10, char(0xFF)));
        // An 8-byte block header, then one 32-byte entry per file: 8 bytes of fields, a
        // 12-character name and 12 bytes of 0xFF; here only FLST_SEQ.ZT2.
        const QByteArray block = hex("01A50300FFFFFFFF")
            + hex("0100 01 FF 362100 00") + QByteArray("FLST_SEQ.ZT2") + QByteArray(12, char(0xFF));
        QCOMPARE(image.mid(0x3000, block.size()), block);
        // The table area is 0xFF up to 0xB000, where page 1 begins.
        QCOMPARE(image.mid(0x3000 + block.size(), 0xB000 - 0x3000 - block.size()),
                 QByteArray(0xB000 - 0x3000 - block.size(), char(0xFF)));
        QCOMPARE(walkChain(image, 1), contents.zt2);
        // Page 1: no previous page, next page 2, 4090 bytes.
        QCOMPARE(image.mid(0xB000, 6), hex("FFFF0200FA0F"));
        // Page 3 at 0xD000 ends the chain with previous page 2 and next 0xFFFF, so the list file
        // takes pages 1 to 3.
        QCOMPARE(image.mid(0xD000, 6), hex("0200FFFF4201"));
    }

    void emptyFourImageHasTheFixedFiles_data()
    {
        QTest::addColumn<bool>("bass");
        QTest::addColumn<QByteArray>("outEqEntry");
        QTest::newRow("G1 Four") << false
                                 << hex("0500 01 FF 355900 00") + QByteArray("G_OUT_EQ.BDL") + QByteArray(12, char(0xFF));
        QTest::newRow("B1 Four") << true
                                 << hex("0500 01 FF D35800 00") + QByteArray("B_OUT_EQ.BDL") + QByteArray(12, char(0xFF));
    }

    void emptyFourImageHasTheFixedFiles()
    {
        QFETCH(bool, bass);
        QFETCH(QByteArray, outEqEntry);
        Fixture fx;
        Builder::Contents contents;
        contents.zt2 = emptyZt2();
        addCommonFiles(fx, contents, bass);
        QByteArray image;
        QCOMPARE(Builder::buildGen2(four(bass), contents, image, fx.reader()), QString("ok"));
        QCOMPARE(image.size(), 0x15000);
        const QByteArray guardEntry = hex("0400 01 FF 100400 00") + QByteArray("GUARDZDL.ZT2") + QByteArray(12, char(0xFF));
        // The first entry after the block header is FLST_SEQ.ZT2, so the common files are entries
        // two and three.
        QCOMPARE(image.mid(0x3000 + 8 + 32, 64), guardEntry + outEqEntry);
        // The fourth entry slot is unused: its first word reads 0xFFFF.
        QCOMPARE(word(image, 0x3000 + 8 + 96), 0xFFFFu);
        // After the list file's pages 1 to 3, GUARDZDL takes page 4 and the 22837-byte OUT_EQ
        // takes six pages from 5 to 10, which ends just before files start at page 11.
        QCOMPARE(walkChain(image, 4), fx.bytes(contents.commonFiles.at(0)));
        QCOMPARE(walkChain(image, 5), fx.bytes(contents.commonFiles.at(1)));
    }

    void everyFileCanBeRecoveredFromTheImage_data()
    {
        QTest::addColumn<int>("generation");
        QTest::newRow("first generation") << 1;
        QTest::newRow("second generation, Four") << 2;
    }

    void everyFileCanBeRecoveredFromTheImage()
    {
        QFETCH(int, generation);
        Fixture fx;
        Builder::Contents contents;
        Builder::Geometry geometry = generation == 1 ? ms() : four(false);
        geometry.isMs = false; // no patches here: the bytes must come back unchanged
        // Kik1 fills one page exactly and Snr1 needs two, which the byte checks below rely on.
        contents.drums = {fx.file("Kik1.raw", 4090), fx.file("Snr1.raw", 4091)};
        contents.dependencies = {fx.file("CMN_DRV.ZDL", 1)};
        contents.effects = {fx.effect("LONG.ZDL", 8180, 0x01000001), fx.effect("SMALL.ZDL", 100, 0x01000002),
                            fx.effect("MID.ZDL", 5000, 0x01000003)};
        QByteArray image;
        QString result;
        if (generation == 1) {
            contents.zdtFirstPage = zdtPage({"LONG.ZDL", "SMALL.ZDL", "MID.ZDL"});
            result = Builder::buildGen1(geometry, contents, image, fx.reader());
        } else {
            contents.zt2 = emptyZt2();
            addCommonFiles(fx, contents, false);
            result = Builder::buildGen2(geometry, contents, image, fx.reader());
        }
        QCOMPARE(result, QString("ok"));

        // Expected table order: drums, then dependencies, then effects, each in the given order.
        QVector<Builder::File> files = contents.drums + contents.dependencies;
        for (const auto &effect : contents.effects)
            files.append(effect.file);
        const QVector<TableEntry> table = readTable(image);
        // Entries before these files: the list file alone in the first generation; the list and
        // the two common files in the Four image.
        const int fixedCount = generation == 1 ? 1 : 3;
        QCOMPARE(table.size(), fixedCount + files.size());
        // Files take consecutive pages from the first page of the files area.
        uint page = (geometry.startingAddressFilesInFs - 0xA000) / 4096;
        for (int i = 0; i < files.size(); ++i) {
            const TableEntry &entry = table.at(fixedCount + i);
            QCOMPARE(entry.name, files.at(i).inDeviceFileName);
            QCOMPARE(entry.size, files.at(i).byteSize);
            QCOMPARE(entry.page, page);
            QCOMPARE(walkChain(image, entry.page), fx.bytes(files.at(i)));
            page += files.at(i).pageSize;
        }
        // The image ends right after the last file's pages.
        QCOMPARE(uint(image.size()), 0xA000 + page * 4096);

        // A file of exactly 4090 bytes fills its one page; one more byte needs a second page.
        const int kik = int(geometry.startingAddressFilesInFs);
        // Kik1's page: no previous, no next, length 0x0FFA = 4090.
        QCOMPARE(image.mid(kik, 6), hex("FFFFFFFFFA0F"));
        // Snr1's second page, two pages on, holds 1 byte.
        QCOMPARE(image.mid(kik + 8192 + 4, 2), hex("0100"));
        // After that byte at offset 6, the remaining 4089 bytes are 0xFF.
        QCOMPARE(image.mid(kik + 8192 + 7, 4089), QByteArray(4089, char(0xFF)));

        if (generation == 1) {
            const QByteArray zdtEntry = hex("0100 01 FF 0C1000 00") + QByteArray("FLST_SEQ.ZDT") + QByteArray(12, char(0xFF));
            QCOMPARE(image.left(10), hex("55AA00010400C800C702"));
            QCOMPARE(image.mid(0x3000, 40), hex("01A50200FFFFFFFF") + zdtEntry);
            // The list file is the ZDT page without its first 6 bytes, followed by 18 zero bytes.
            QCOMPARE(walkChain(image, 1), contents.zdtFirstPage.mid(6) + QByteArray(18, '\0'));
            // Page 2 holds only the last 18 bytes: 0xC000 + 6 + 18 = 0xC018, and from there to
            // 0xD000, where files start, everything is 0xFF.
            QCOMPARE(image.mid(0xC018, 0xD000 - 0xC018), QByteArray(0xD000 - 0xC018, char(0xFF)));
        }
    }

    void firstPagePatches_data()
    {
        QTest::addColumn<Builder::Geometry>("geometry");
        QTest::addColumn<quint8>("type");
        QTest::addColumn<bool>("replaceType");
        QTest::addColumn<bool>("correctIndex");
        QTest::addColumn<quint32>("indexValue");
        QTest::addColumn<int>("typeOffset");
        QTest::addColumn<quint8>("expectedType");
        QTest::addColumn<quint32>("expectedIndex");

        Builder::Geometry g1on = ms();
        g1on.isMs = false;
        // The ZDL type byte sits at 0x3C, the ZD2 one at 0x5F; fixture bytes there are 0x33 and 0x44.
        QTest::newRow("MS type 20") << ms() << quint8(20) << false << false << 5u << 0x3C << quint8(0x0C) << 5u;
        QTest::newRow("MS type 22") << ms() << quint8(22) << false << false << 5u << 0x3C << quint8(0x0D) << 5u;
        QTest::newRow("MS type 5") << ms() << quint8(5) << false << false << 5u << 0x3C << quint8(0x33) << 5u;
        QTest::newRow("G1on type 20") << g1on << quint8(20) << false << false << 5u << 0x3C << quint8(0x33) << 5u;
        // replaceTypeNumber writes typeNumberByName, 3, at 0x5F.
        QTest::newRow("ZD2 type by name") << four(false) << quint8(9) << true << false << 5u << 0x5F << quint8(3) << 5u;
        QTest::newRow("ZD2 own type") << four(false) << quint8(9) << false << false << 5u << 0x5F << quint8(0x44) << 5u;
        // The Four rule turns index 5 into 7 but keeps 2; the 3n rule does the opposite, as
        // indexCorrection checks in full.
        QTest::newRow("Four index 0x05") << four(false) << quint8(9) << false << true << 5u << 0x5F << quint8(0x44) << 7u;
        QTest::newRow("Four index 0x02") << four(false) << quint8(9) << false << true << 2u << 0x5F << quint8(0x44) << 2u;
        QTest::newRow("3n index 0x02") << g3n() << quint8(9) << false << true << 2u << 0x5F << quint8(0x44) << 7u;
        QTest::newRow("3n index 0x05") << g3n() << quint8(9) << false << true << 5u << 0x5F << quint8(0x44) << 5u;
        // With type number 0 the index stays 2, where the 3n rule would give 7, while the type is
        // still replaced.
        QTest::newRow("type 0 keeps index") << g3n() << quint8(0) << true << true << 2u << 0x5F << quint8(3) << 2u;
        QTest::newRow("user file untouched") << g3n() << quint8(9) << false << false << 2u << 0x5F << quint8(0x44) << 2u;
    }

    void firstPagePatches()
    {
        QFETCH(Builder::Geometry, geometry);
        QFETCH(quint8, type);
        QFETCH(bool, replaceType);
        QFETCH(bool, correctIndex);
        QFETCH(quint32, indexValue);
        QFETCH(int, typeOffset);
        QFETCH(quint8, expectedType);
        QFETCH(quint32, expectedIndex);

        Fixture fx;
        Builder::Effect effect = fx.effect("FX.ZD2", 5000, 0x07000001, type);
        effect.replaceTypeNumber = replaceType;
        effect.typeNumberByName = 3;
        effect.correctIndex = correctIndex;
        QByteArray original = fx.bytes(effect.file);
        // Both type offsets and the 4-byte index at 0x0C are overwritten, so each row knows the
        // exact bytes before patching; the index is written in host byte order.
        original[0x3C] = char(0x33);
        original[0x5F] = char(0x44);
        original.replace(0x0C, 4, QByteArray(reinterpret_cast<const char *>(&indexValue), 4));
        // Stored back so the builder reads the altered bytes.
        fx.store.insert(effect.file.sourcePath, original);

        Builder::Contents contents;
        contents.effects = {effect};
        QByteArray image;
        if (geometry.generation == 1) {
            contents.zdtFirstPage = zdtPage({"FX.ZD2"});
            QCOMPARE(Builder::buildGen1(geometry, contents, image, fx.reader()), QString("ok"));
        } else {
            contents.zt2 = emptyZt2();
            // Only the Four layout needs the common files.
            if (geometry.isFour)
                addCommonFiles(fx, contents, false);
            QCOMPARE(Builder::buildGen2(geometry, contents, image, fx.reader()), QString("ok"));
        }
        // Only the type byte and the index may change; any other change fails the compare.
        QByteArray expected = original;
        expected[typeOffset] = char(expectedType);
        expected.replace(0x0C, 4, QByteArray(reinterpret_cast<const char *>(&expectedIndex), 4));
        // The effect is the only file, so its chain starts at the first page of the files area.
        QCOMPARE(walkChain(image, (geometry.startingAddressFilesInFs - 0xA000) / 4096), expected);
    }

    void indexCorrection_data()
    {
        QTest::addColumn<Builder::IndexRule>("rule");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<quint32>("expected");
        // Under the Four rule these values become 7.
        for (quint32 v : {0x90u, 0x08u, 0x05u, 0x04u, 0x01u})
            QTest::addRow("Four 0x%x", v) << Builder::FourIndexRule << v << 7u;
        for (quint32 v : {0x02u, 0x06u, 0x07u, 0x190u, 0x01000005u})
            QTest::addRow("Four keeps 0x%x", v) << Builder::FourIndexRule << v << v;
        // Under the 3n/5n rule these values become 7.
        for (quint32 v : {0x90u, 0x08u, 0x02u, 0x04u, 0x06u})
            QTest::addRow("3n/5n 0x%x", v) << Builder::GB3nG5nIndexRule << v << 7u;
        for (quint32 v : {0x05u, 0x01u, 0x0900u})
            QTest::addRow("3n/5n keeps 0x%x", v) << Builder::GB3nG5nIndexRule << v << v;
        QTest::newRow("other model") << Builder::NoIndexRule << 0x90u << 0x90u;
    }

    void indexCorrection()
    {
        QFETCH(Builder::IndexRule, rule);
        QFETCH(quint32, value);
        QFETCH(quint32, expected);
        // 32 bytes of 0xAB with the value at 0x0C; only those 4 bytes may change.
        QByteArray file(0x20, char(0xAB));
        file.replace(0x0C, 4, QByteArray(reinterpret_cast<const char *>(&value), 4));
        QByteArray wanted = file;
        wanted.replace(0x0C, 4, QByteArray(reinterpret_cast<const char *>(&expected), 4));
        Builder::correct0xCIndex(file, 0x0C, 9, rule);
        QCOMPARE(file, wanted);
    }

    void wholeFilePatchesForUpload()
    {
        Builder::Effect effect;
        effect.typeNumber = 9;
        effect.replaceTypeNumber = true;
        effect.typeNumberByName = 8;
        effect.correctIndex = true;
        QByteArray file(0x80, '\0');
        // 0x90 at 0x0C followed by zero bytes reads as index 0x90, which the Four rule turns into
        // 7.
        file[0x0C] = char(0x90);
        Builder::patchZd2File(file, effect, Builder::FourIndexRule);
        // The type at 0x5F is replaced by typeNumberByName.
        QCOMPARE(file.at(0x5F), char(8));
        QCOMPARE(file.mid(0x0C, 4), hex("07000000"));
        // A file too short for the fields is left alone rather than grown.
        QByteArray tiny = hex("0102");
        Builder::patchZd2File(tiny, effect, Builder::FourIndexRule);
        QCOMPARE(tiny, hex("0102"));
    }

    void repeatedIndexStopsTheBuild_data()
    {
        QTest::addColumn<int>("generation");
        QTest::newRow("first generation") << 1;
        QTest::newRow("second generation") << 2;
    }

    void repeatedIndexStopsTheBuild()
    {
        QFETCH(int, generation);
        Fixture fx;
        Builder::Contents contents;
        // FIRST and SECOND share 0x0d000060, with OTHER between them, so a repeat is found even
        // when it is not next to the first use.
        contents.effects = {fx.effect("FIRST.ZDL", 3000, 0x0d000060), fx.effect("OTHER.ZDL", 10, 0x0d000061),
                            fx.effect("SECOND.ZDL", 5000, 0x0d000060), fx.effect("LATER.ZDL", 10, 0x0d000062)};
        fx.store.remove(contents.effects.at(3).file.sourcePath); // never reached
        QByteArray image;
        QString result;
        if (generation == 1) {
            contents.zdtFirstPage = zdtPage({});
            result = Builder::buildGen1(ms(), contents, image, fx.reader());
            // Left partly built; the caller throws it away.
            QCOMPARE(image.size(), 0xD000 + 2 * 4096);
        } else {
            contents.zt2 = emptyZt2();
            result = Builder::buildGen2(g3n(), contents, image, fx.reader());
            // The second generation gives back no image at all.
            QVERIFY(image.isEmpty());
        }
        QCOMPARE(result, QString("Effect file SECOND.ZDL has a repeating index effect - 0x0d000060\n\n"
                                 "Current file: bundle/SECOND.ZDL\n\nPrevious file: bundle/FIRST.ZDL"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("missing drum sample") << "missing" << "Cannot open file: bundle/Snr1.raw";
        QTest::newRow("file differs from its record") << "size" << "File bundle/Snr1.raw has 4091 bytes";
        QTest::newRow("name too long") << "name" << "VERYLONGNAME.ZD2 is longer than 12";
        // 1024 entries: 1018 dependencies, 2 drums, 1 effect and 3 fixed entries.
        QTest::newRow("more than 1023 entries") << "capacity" << "holds at most 1023 files, but this choice needs 1024";
        // The geometry claims 0x16000, while the pages before the files end at 0x15000 in this
        // layout, so the build is refused.
        QTest::newRow("layout off the catalog") << "layout" << "files start at 0x15000 instead of 0x16000";
        QTest::newRow("common file missing") << "common" << "Common file G_OUT_EQ.BDL is missing";
        QTest::newRow("common file of another size") << "commonSize" << "File bundle/G_OUT_EQ.BDL has 100 bytes";
    }

    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, messagePart);
        Fixture fx;
        Builder::Geometry geometry = four(false);
        Builder::Contents contents;
        contents.zt2 = emptyZt2();
        addCommonFiles(fx, contents, false);
        contents.drums = {fx.file("Kik1.raw", 10), fx.file("Snr1.raw", 4091)};
        contents.effects = {fx.effect("A.ZD2", 100, 1)};
        // Each fault breaks one thing in an otherwise valid Four build: removed bytes, a recorded
        // size that differs, a 16-character name, too many entries, a moved files area, a missing
        // or a wrong-sized common file.
        if (fault == "missing")
            fx.store.remove(contents.drums.at(1).sourcePath);
        else if (fault == "size")
            contents.drums[1].byteSize = 4000;
        else if (fault == "name")
            contents.effects[0].file.inDeviceFileName = "VERYLONGNAME.ZD2";
        else if (fault == "capacity")
            for (int i = 0; i < 1018; ++i)
                contents.dependencies.append(fx.file(QString("D%1").arg(i), 1));
        else if (fault == "layout")
            geometry.startingAddressFilesInFs = 0x16000;
        else if (fault == "common")
            contents.commonFiles.removeLast();
        else if (fault == "commonSize")
            contents.commonFiles[1] = fx.file("G_OUT_EQ.BDL", 100);
        QByteArray image;
        const QString result = Builder::buildGen2(geometry, contents, image, fx.reader());
        QVERIFY2(result.contains(messagePart), qPrintable(result));
        // Every refusal leaves the image empty.
        QVERIFY(image.isEmpty());
    }

    void fullAddressBlockIsAccepted()
    {
        Fixture fx;
        Builder::Contents contents;
        contents.zt2 = emptyZt2();
        // 1022 drums plus the list file fill the 1023-entry table exactly, one short of the
        // capacity refusal.
        for (int i = 0; i < 1022; ++i)
            contents.drums.append(fx.file(QString("S%1.raw").arg(i), 1));
        QByteArray image;
        QCOMPARE(Builder::buildGen2(g3n(), contents, image, fx.reader()), QString("ok"));
        const QVector<TableEntry> table = readTable(image);
        QCOMPARE(table.size(), 1023);
        QCOMPARE(table.last().name, QString("S1021.raw"));
        // The last entry's page chain is still intact.
        QCOMPARE(walkChain(image, table.last().page), fx.bytes(contents.drums.last()));
    }

    void imageChecks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        // 766 pages of 4096 bytes: a whole-page image up to the partition size passes.
        QTest::newRow("exactly the partition") << 766 * 4096 << "ok";
        QTest::newRow("one page more") << 767 * 4096 << "FS.bin size is greater than the maximum";
        // When an image is both too large and ragged, the size limit is reported.
        QTest::newRow("oversized and ragged") << 767 * 4096 + 5 << "FS.bin size is greater than the maximum";
        QTest::newRow("ragged within the partition") << 765 * 4096 + 1 << "FS.bin size mismatch";
        // The size is not a whole number of 4096-byte pages.
        QTest::newRow("less than a page") << 4095 << "FS.bin size mismatch";
    }

    void imageChecks()
    {
        QFETCH(int, size);
        QFETCH(QString, expected);
        QCOMPARE(Builder::checkImage(QByteArray(size, char(0xFF)), 766), expected);
    }

    // The writer reads a folder effect's file when it writes it: whatever has
    // taken the file's place since start-up is refused, never waited on.
    void sourceFilesThatAreNoFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("fifo") << int(SpecialFiles::Fifo);
        QTest::newRow("folder") << int(SpecialFiles::Folder);
        QTest::newRow("link to /dev/zero") << int(SpecialFiles::Device);
        QTest::newRow("larger than any pedal file") << int(SpecialFiles::Oversized);
    }
    void sourceFilesThatAreNoFiles()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("FX.ZD2");
        QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), path, Midi::maxImageByteSize));
        SpecialFiles::Watchdog watchdog;
        QByteArray data("untouched");
        // A refused read leaves data as it was.
        QVERIFY(!Builder::readWholeFile(path, data));
        QCOMPARE(data, QByteArray("untouched"));
        // The same call reads a resource file in full, so the refusals come from the kind of file
        // and not from the function.
        QVERIFY(Builder::readWholeFile(":/qt/etc/qt.conf", data));
        QCOMPARE(data.size(), 46);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestFlashImage)
#include "tst_flashimage.moc"
