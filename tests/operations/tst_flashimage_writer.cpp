/*
 * Builds in-memory effect catalogs and checks the flash file-system images that EffectsWriter
 * makes from them, for both image generations. Catalog holds an EffectModel and a path-to-bytes
 * store. The writer reads each file's bytes from that store through the reader the store hands
 * out. The helpers then read the image's file table and follow each file's page chain to compare
 * what was written with what was stored. Device model and writer switches live in the
 * AppGlobalVaribles singleton, so init resets them before every test and each test picks its model
 * first.
 */
#include <QtTest>

#include "appglobalvaribles.h"
#include "basefile.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "drumset.h"
#include "effect.h"
#include "effectdependenciefile.h"
#include "effectfile.h"
#include "effectmodel.h"
#include "effectswriter.h"
#include "flashimagetestutil.h"
#include "testbytes.h"

using Builder = FlashImageBuilder;

namespace {

using FlashImageTest::TableEntry;
using FlashImageTest::readTable;
using TestBytes::forName;

// Describes one effect for Catalog::addEffect, filled by aggregate initialisation in field order:
// name, type, typeNumber, checked, available, fromResource, byteSize, effectIndex. So
// {"FIRST.ZD2", "Drive", 3, true, true, true, 9000, 1} is a checked, available resource effect of
// 9000 bytes at index 1.
struct Row
{
    QString inDeviceName;
    QString type;
    uchar typeNumber = 1;
    // Unchecked effects are expected to stay out of the image, as UNCHECK.ZD2 does in
    // chosenFilesInTheirOrder.
    bool checked = true;
    // Unavailable effects are expected to stay out of the image even when checked, as NOTAVAIL.ZD2
    // does.
    bool available = true;
    // Chooses between the resource path ":/effects/NAME" and the user path "/home/user/fx/NAME"
    // for the stored bytes.
    bool fromResource = true;
    int byteSize = 100;
    uint effectIndex = 0;
};

// An effect model of our own with its files in a map the writer reads from.
struct Catalog : FlashImageTest::FileStore
{
    EffectModel model;

    // Resource files are stored under a ":/" prefix and user files under their plain name, so
    // lookups must use the same form. For example, "effects/X.ZD2" from resource is stored as
    // ":/effects/X.ZD2". Returns the key used.
    QString keep(const QString &fileName, bool fromResource, int size)
    {
        const QString path = fromResource ? ":/" + fileName : fileName;
        // forName gives bytes that depend on the file name and size, so a file's content in the
        // image can be compared with what was stored.
        store.insert(path, forName(fileName, size));
        return path;
    }
    // Registers an effect with one file and stores that file's bytes under the path the writer
    // will ask for.
    void addEffect(const Row &row)
    {
        auto *file = new EffectFile;
        file->setInDeviceFileName(row.inDeviceName);
        file->setFileName(row.fromResource ? "effects/" + row.inDeviceName : "/home/user/fx/" + row.inDeviceName);
        file->setByteSize(uint(row.byteSize));
        // Page count is derived from the byte size through BaseFile so the model's sizes match the
        // stored bytes.
        file->setPageSize(BaseFile::pagesForBytes(uint(row.byteSize)));
        file->setEffectIndex(row.effectIndex);
        file->setEffectIndexHex(EffectFile::indexText(row.effectIndex));
        file->setVersion("1.00");
        auto *effect = new Effect;
        effect->setName(row.inDeviceName);
        effect->setType(row.type);
        effect->setTypeNumber(row.typeNumber);
        effect->setIsFromResource(row.fromResource);
        effect->setAvailable(row.available);
        effect->setChecked(row.checked);
        effect->appendEffectFile(file);
        model.addEffect(effect);
        keep(file->fileName(), row.fromResource, row.byteSize);
    }
    // A dependency with a uses counter of 0 is expected to be left out of the image, as CMN_B.ZDL
    // is in chosenFilesInTheirOrder.
    void addDependency(const QString &name, int size, uint uses)
    {
        auto *file = new EffectDependencieFile;
        file->setInDeviceFileName(name);
        file->setFileName("effects_zdl/dependencies/" + name);
        file->setByteSize(uint(size));
        file->setPageSize(BaseFile::pagesForBytes(uint(size)));
        file->setUsesCounter(uses);
        model.addEffectDependencie(name, file);
        keep(file->fileName(), true, size);
    }
    // Common files are always stored as resources under effects_zd2/common.
    void addCommon(const QString &name, int size)
    {
        auto *file = new BaseFile;
        file->setInDeviceFileName(name);
        file->setFileName("effects_zd2/common/" + name);
        file->setByteSize(uint(size));
        file->setPageSize(BaseFile::pagesForBytes(uint(size)));
        model.addCommonFile(name, file);
        keep(file->fileName(), true, size);
    }
    void addFourCommonFiles()
    {
        addCommon("GUARDZDL.ZT2", 1040);
        addCommon("B_OUT_EQ.BDL", 22739);
        addCommon("G_OUT_EQ.BDL", 22837);
    }
};

// File names in the order the image's table lists them, so tests can check both selection and
// order.
QStringList tableNames(const QByteArray &image)
{
    QStringList names;
    for (const TableEntry &entry : readTable(image))
        names << entry.name;
    return names;
}

// The bytes of a file in the image, read through its entry's page chain.
QByteArray fileInImage(const QByteArray &image, const QString &name)
{
    for (const TableEntry &entry : readTable(image)) {
        if (entry.name != name)
            continue;
        QByteArray data;
        // Pages start at 0xA000 and are 4096 bytes each, so page 2 begins at 0xA000 + 8192 =
        // 0xC000.
        int at = int(0xA000 + entry.page * 4096);
        while (at + 4096 <= image.size()) {
            // Each page stores the byte count of its payload little-endian at offsets 4 and 5. The
            // payload itself starts at offset 6.
            const uint length = uchar(image.at(at + 4)) | uchar(image.at(at + 5)) << 8;
            data += image.mid(at + 6, int(length));
            // Offsets 2 and 3 hold the next page number little-endian. 0xFFFF ends the chain.
            const uint next = uchar(image.at(at + 2)) | uchar(image.at(at + 3)) << 8;
            if (next == 0xFFFF)
                return data;
            at = int(0xA000 + next * 4096);
        }
    }
    return QByteArray();
}

// The writer takes its device model from the global current device index, so this must run before
// the writer builds anything.
void useModel(DeviceManager::DeviceNumber number)
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(number);
}

void setSetting(const QString &key, bool value)
{
    AppGlobalVaribles::Instance()->settings()->setValue(key, value);
}

} // namespace

class TestFlashImageWriter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. It clears both ZD2 patch settings, drum writing and normal
    // mode, so a value set by one test cannot leak into the next.
    void init()
    {
        setSetting("main/replaceTypeNumberZd2", false);
        setSetting("main/replace0xCIndexZd2", false);
        AppGlobalVaribles::Instance()->setWriteDrums(false);
        AppGlobalVaribles::Instance()->setIsNormalMode(false);
    }

    void chosenFilesInTheirOrder_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("expected");
        // Per model, the table's first entry is FLST_SEQ.ZT2, or FLST_SEQ.ZDT for MS-50G. B1 Four
        // also gets GUARDZDL.ZT2 and B_OUT_EQ.BDL before the dependencies, while the other two
        // rows get no common files.
        QTest::newRow("G3n") << int(DeviceManager::G3n)
                             << QStringList{"FLST_SEQ.ZT2", "CMN_A.ZDL", "CMN_C.ZDL", "FIRST.ZD2", "THIRD.ZD2"};
        QTest::newRow("B1 Four") << int(DeviceManager::B1_Four)
                                 << QStringList{"FLST_SEQ.ZT2", "GUARDZDL.ZT2", "B_OUT_EQ.BDL", "CMN_A.ZDL",
                                                "CMN_C.ZDL", "FIRST.ZD2", "THIRD.ZD2"};
        QTest::newRow("MS-50G") << int(DeviceManager::MS_50G)
                                << QStringList{"FLST_SEQ.ZDT", "CMN_A.ZDL", "CMN_C.ZDL", "FIRST.ZD2", "THIRD.ZD2"};
    }

    void chosenFilesInTheirOrder()
    {
        QFETCH(int, model);
        QFETCH(QStringList, expected);
        useModel(DeviceManager::DeviceNumber(model));
        Catalog catalog;
        catalog.addFourCommonFiles();
        // Dependencies are added as C, B, A but expected as A then C. B is dropped because its
        // uses counter is 0.
        catalog.addDependency("CMN_C.ZDL", 5000, 2);
        catalog.addDependency("CMN_B.ZDL", 5000, 0);
        catalog.addDependency("CMN_A.ZDL", 300, 1);
        catalog.addEffect({"FIRST.ZD2", "Drive", 3, true, true, true, 9000, 1});
        catalog.addEffect({"NOTAVAIL.ZD2", "Drive", 3, true, false, true, 100, 2});
        catalog.addEffect({"UNCHECK.ZD2", "Drive", 3, false, true, true, 100, 3});
        catalog.addEffect({"THIRD.ZD2", "Delay", 8, true, true, true, 100, 4});
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        // Models numbered up to G1Xon_K use the first-generation layout; later ones use the
        // second. Both return "ok" on success.
        const QString result = model <= DeviceManager::G1Xon_K ? writer.makeFsFileGen1(image)
                                                                 : writer.makeFsFileGen2(image);
        QCOMPARE(result, QString("ok"));
        QCOMPARE(tableNames(image), expected);
        // CMN_A.ZDL is 300 bytes, small enough to check that its content arrives intact through
        // the page chain.
        QCOMPARE(fileInImage(image, "CMN_A.ZDL"), forName("effects_zdl/dependencies/CMN_A.ZDL", 300));
        // The writer's own image check must accept what it produced.
        QCOMPARE(writer.checkFsImage(image), QString("ok"));
    }

    void drumsOnlyWhenWantedAndSupported_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("writeDrums");
        QTest::addColumn<bool>("expectDrums");
        QTest::newRow("G1 Four, drums on") << int(DeviceManager::G1_Four) << true << true;
        QTest::newRow("G1 Four, drums off") << int(DeviceManager::G1_Four) << false << false;
        QTest::newRow("G1on, drums on") << int(DeviceManager::G1on) << true << true;
        QTest::newRow("MS-60B has no drums") << int(DeviceManager::MS_60B) << true << false;
    }

    void drumsOnlyWhenWantedAndSupported()
    {
        QFETCH(int, model);
        QFETCH(bool, writeDrums);
        QFETCH(bool, expectDrums);
        useModel(DeviceManager::DeviceNumber(model));
        AppGlobalVaribles::Instance()->setWriteDrums(writeDrums);
        // Uses the compiled-in default drum kit as the expected drum files. The test is skipped
        // rather than failed when no such kit exists.
        const Drumset *kit = DrumManager::Instance()->drumset("default");
        if (!kit || kit->sampleFiles().isEmpty())
            QSKIP("the compiled-in drum catalog has no default kit");
        Catalog catalog;
        catalog.addFourCommonFiles();
        QStringList kitNames;
        for (const BaseFile *sample : kit->sampleFiles()) {
            // Stores each sample's bytes under its resource path so the writer can read them.
            catalog.keep(sample->fileName(), true, int(sample->byteSize()));
            kitNames << sample->inDeviceFileName();
        }
        catalog.addEffect({"ONE.ZD2", "Drive", 3, true, true, true, 100, 1});
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        const bool first = model <= DeviceManager::G1Xon_K;
        QCOMPARE(first ? writer.makeFsFileGen1(image) : writer.makeFsFileGen2(image), QString("ok"));
        QStringList names = tableNames(image);
        // The single effect must come last, after any drum files.
        QCOMPARE(names.takeLast(), QString("ONE.ZD2"));
        // Skips the leading FLST entry for first-generation images, or the first three entries for
        // second-generation ones, so only the drum entries remain.
        const QStringList drums = names.mid(first ? 1 : 3);
        // Drums must appear in kit order only when wanted and supported. MS-60B gets none even
        // with drum writing on.
        QCOMPARE(drums, expectDrums ? kitNames : QStringList());
        if (expectDrums) {
            const BaseFile *sample = kit->sampleFiles().last();
            QCOMPARE(fileInImage(image, sample->inDeviceFileName()),
                     forName(sample->fileName(), int(sample->byteSize())));
        }
    }

    void zd2PatchesFollowOriginAndSettings_data()
    {
        QTest::addColumn<bool>("fromResource");
        QTest::addColumn<bool>("replaceType");
        QTest::addColumn<bool>("replaceIndex");
        QTest::addColumn<bool>("typePatched");
        QTest::addColumn<bool>("indexPatched");
        QTest::newRow("resource effect") << true << false << false << true << true;
        QTest::newRow("user effect") << false << false << false << false << false;
        QTest::newRow("user effect, type setting") << false << true << false << true << false;
        QTest::newRow("user effect, index setting") << false << false << true << false << true;
    }

    // The file's type byte at 0x5F and its little-endian index at 0x0C are patched for resource
    // effects. For user effects each is patched only when its own setting is on.
    void zd2PatchesFollowOriginAndSettings()
    {
        QFETCH(bool, fromResource);
        QFETCH(bool, replaceType);
        QFETCH(bool, replaceIndex);
        QFETCH(bool, typePatched);
        QFETCH(bool, indexPatched);
        useModel(DeviceManager::G1_Four);
        setSetting("main/replaceTypeNumberZd2", replaceType);
        setSetting("main/replace0xCIndexZd2", replaceIndex);
        Catalog catalog;
        catalog.addFourCommonFiles();
        // Catalogued as "Drive" (3) with the number 9 of the file's own header.
        catalog.addEffect({"DRV.ZD2", "Drive", 9, true, true, fromResource, 500, 1});
        const QString path = fromResource ? ":/effects/DRV.ZD2" : "/home/user/fx/DRV.ZD2";
        QByteArray original = catalog.store.value(path);
        // Sets the header type byte and index field so patched and unpatched results can be told
        // apart. Patched, 9 becomes 3 and 5 becomes 7.
        original[0x5F] = char(9);
        original.replace(0x0C, 4, QByteArray("\x05\x00\x00\x00", 4));
        // Rewrites the stored bytes so the writer reads the prepared header.
        catalog.store.insert(path, original);

        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        QCOMPARE(writer.makeFsFileGen2(image), QString("ok"));
        const QByteArray written = fileInImage(image, "DRV.ZD2");
        QCOMPARE(written.at(0x5F), char(typePatched ? 3 : 9));
        // The index field is four bytes, so all four are compared, not just the low byte.
        QCOMPARE(written.mid(0x0C, 4), QByteArray(indexPatched ? "\x07\x00\x00\x00" : "\x05\x00\x00\x00", 4));

        // The normal-mode upload patches the whole file under the same rules.
        QByteArray upload = original;
        QModelIndex index = catalog.model.index(0, 0);
        // Row 0, column 0 of the model is the only effect here, DRV.ZD2.
        writer.patchEffectFileForUpload(upload, index);
        // The upload patch must give exactly the bytes the image holds, so both paths apply the
        // same rules.
        QCOMPARE(upload, written);
    }

    void msTypeBytePatch_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("typeNumber");
        QTest::addColumn<char>("expected");
        QTest::newRow("MS-70CDR, type 20") << int(DeviceManager::MS_70CDR) << 20 << char(0x0C);
        QTest::newRow("MS-70CDR, type 22") << int(DeviceManager::MS_70CDR) << 22 << char(0x0D);
        QTest::newRow("G1Xon, type 20") << int(DeviceManager::G1Xon) << 20 << char(0x55);
    }

    // On first-generation models, byte 0x3C of a stored effect file is checked after writing.
    // MS-70CDR replaces it according to the type number, while G1Xon keeps the stored 0x55.
    void msTypeBytePatch()
    {
        QFETCH(int, model);
        QFETCH(int, typeNumber);
        QFETCH(char, expected);
        useModel(DeviceManager::DeviceNumber(model));
        Catalog catalog;
        catalog.addEffect({"BDRV.ZDL", "Bass Drive", uchar(typeNumber), true, true, true, 500, 1});
        QByteArray original = catalog.store.value(":/effects/BDRV.ZDL");
        // Seeds 0x55 so the G1Xon row can show the byte stays unchanged.
        original[0x3C] = char(0x55);
        catalog.store.insert(":/effects/BDRV.ZDL", original);
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        QCOMPARE(writer.makeFsFileGen1(image), QString("ok"));
        const QByteArray written = fileInImage(image, "BDRV.ZDL");
        QCOMPARE(written.at(0x3C), expected);
        // Only byte 0x3C may change. Everything before it must match the stored file.
        QCOMPARE(written.left(0x3C), original.left(0x3C));
    }

    void indexFieldOffsetFollowsTheMode()
    {
        useModel(DeviceManager::G3n);
        EffectsWriter writer;
        // The index field is written at 0x0C in normal mode and at 0x12 otherwise. Seeding both
        // with 2 shows which one moved.
        QByteArray data(0x40, '\0');
        data[0x0C] = char(0x02);
        data[0x12] = char(0x02);
        AppGlobalVaribles::Instance()->setIsNormalMode(true);
        writer.correct0xCIndex(data, 4);
        QCOMPARE(data.at(0x0C), char(0x07));
        // In normal mode, 0x12 must stay untouched.
        QCOMPARE(data.at(0x12), char(0x02));
        AppGlobalVaribles::Instance()->setIsNormalMode(false);
        // The second call runs with normal mode off, so only offset 0x12 is checked here.
        writer.correct0xCIndex(data, 4);
        QCOMPARE(data.at(0x12), char(0x07));
    }

    void partsAgreeWithTheWholeImage_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("first generation") << int(DeviceManager::G1on);
        QTest::newRow("Four") << int(DeviceManager::G1X_Four);
        QTest::newRow("5n") << int(DeviceManager::G5n);
    }

    // The whole-image builders must equal their parts run in sequence. A change to one part that
    // the whole builder does not share will show up here.
    void partsAgreeWithTheWholeImage()
    {
        QFETCH(int, model);
        useModel(DeviceManager::DeviceNumber(model));
        Catalog catalog;
        catalog.addFourCommonFiles();
        // Sizes are chosen so files span more than one page.
        catalog.addDependency("CMN_DRV.ZDL", 22933, 1);
        catalog.addEffect({"ONE.ZD2", "Drive", 3, true, true, true, 8181, 1});
        catalog.addEffect({"TWO.ZD2", "Delay", 8, true, true, false, 10, 2});
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        QByteArray files;
        if (model <= DeviceManager::G1Xon_K) {
            QCOMPARE(writer.makeFsFileGen1(image), QString("ok"));
            // First-generation parts write into a shared buffer of 0xD000 bytes filled with 0xFF,
            // in this order: start, address block, ZDT, pointer block, files.
            QByteArray rebuilt(0xD000, char(0xFF));
            writer.makeFsStartGen1(rebuilt);
            writer.makeAddressBlokGen1(rebuilt);
            QCOMPARE(writer.makeZDT(rebuilt), QString("ok"));
            writer.makePointerBlockEffectListFile(rebuilt);
            QCOMPARE(writer.makeFilesGen1(rebuilt), QString("ok"));
            QCOMPARE(rebuilt, image);
        } else {
            QCOMPARE(writer.makeFsFileGen2(image), QString("ok"));
            QByteArray header;
            QByteArray block;
            writer.makeFsStartGen2(header);
            writer.makeAddressBlokGen2(block);
            QCOMPARE(writer.makeFilesGen2(files), QString("ok"));
            // Second-generation parts are separate arrays whose concatenation must be the image.
            QCOMPARE(header + block + files, image);
        }
    }

    // A1 Four needs G_OUT_EQ.BDL, which is absent here. The writer must report it by name and
    // leave the image empty.
    void missingCommonFileIsRefused()
    {
        useModel(DeviceManager::A1_Four);
        Catalog catalog;
        catalog.addCommon("GUARDZDL.ZT2", 1040);
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        QCOMPARE(writer.makeFsFileGen2(image), QString("Common file G_OUT_EQ.BDL is missing from the catalog."));
        QVERIFY(image.isEmpty());
    }

    void userFileThatVanishedIsNamed()
    {
        useModel(DeviceManager::G3Xn);
        Catalog catalog;
        catalog.addEffect({"MINE.ZD2", "Drive", 3, true, true, false, 100, 1});
        // The effect stays in the model but its bytes are gone, so the error must name the missing
        // path.
        catalog.store.remove("/home/user/fx/MINE.ZD2");
        EffectsWriter writer;
        writer.setEffectModel(&catalog.model);
        writer.setFileReader(catalog.reader());
        QByteArray image;
        QCOMPARE(writer.makeFsFileGen2(image), QString("Cannot open file: /home/user/fx/MINE.ZD2"));
    }
};

QTEST_GUILESS_MAIN(TestFlashImageWriter)
#include "tst_flashimage_writer.moc"
