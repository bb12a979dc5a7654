/*
 * Tests the shared device catalog and the manager built on it: the 19 catalog records and the
 * roles the model serves for them, identity lookup by id and sub id, the name tables and
 * model-family checks, free filesystem page figures with and without drums, the signals sent when
 * the current model changes, connection reports, and reading a catalog from a JSON file. Every
 * test works on the same DeviceManager and AppGlobalVaribles singletons. init puts them back to a
 * fixed state before each test, so no test depends on the tests that ran before it.
 */
#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "devicemodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using DN = DeviceManager::DeviceNumber;
// Lets QList<int> serve as a data column type and a QFETCH type in firmwareParts_data and
// firmwareParts.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Both helpers return the process-wide singletons, so a change made through one test is seen by
// the next unless init undoes it.
DeviceManager *manager() { return DeviceManager::Instance(); }
AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }

// Reads one role of one row of the manager's own model. A row outside 0..rowCount-1 gives an
// invalid index, and roles() expects an invalid QVariant back for it.
QVariant role(int row, int role)
{
    DeviceModel *model = manager()->deviceModel();
    return model->data(model->index(row), role);
}

// Writes `text` to a file in `dir` and returns its path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &text)
{
    // The file name is fixed, so a second call with the same directory would overwrite the first
    // file. Each test makes its own QTemporaryDir.
    const QString path = dir.filePath(QStringLiteral("devices.json"));
    QFile file(path);
    // On an open failure the path is empty, and the reader is then handed an empty path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text);
    return path;
}

// The current model is chosen through the globals object, not through the manager. The manager
// follows that index, which is why these tests see its signals and figures change.
void selectModel(DN number)
{
    globals()->setCurrentDeviceIndex(number);
}

} // namespace

// Each private slot is one test case, run in order by QtTest. A slot ending in _data fills the
// table of rows for the test of the same name.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void catalogRow_data();
    void catalogRow();
    void firmwareParts_data();
    void firmwareParts();
    void icons_data();
    void icons();
    void roles();

    void fullId_data();
    void fullId();
    void fullIdNeverGivesAReservedModel();

    void nameTables_data();
    void nameTables();
    void classifiers_data();
    void classifiers();

    void startsWithDrumsOffWhenTheSettingIsMissing();
    void freePages_data();
    void freePages();
    void writeDrumsChangeRecomputesAtOnce();
    void modelWithoutRecordGivesEmptyFigures();

    void currentModelReaction();
    void onlinePagesSetterEmitsOnlyOnChange();

    void connectAndDisconnect_data();
    void connectAndDisconnect();
    void disconnectOfAnotherModelKeepsTheConnectedOne();
    void resetAllDevices();
    void midiErrorIsForwarded();

    void readJson_data();
    void readJson();
    void readJsonFields();
    void catalogRecordsEndWithTheirModel();
};

// Runs once before all tests. The catalog has rows 0..18, from MS-50G to G5n, and the reserved MS
// Plus numbers have no rows.
void TestDeviceManager::initTestCase()
{
    QVERIFY(manager() != nullptr);
    QCOMPARE(manager()->deviceModel()->rowCount(), 19);
}

// Runs before every test. It turns drums off, selects MS-50G, marks every record disconnected and
// turns program normal mode off, so that figures and spies start from known values.
void TestDeviceManager::init()
{
    globals()->setWriteDrums(false);
    selectModel(DeviceManager::MS_50G);
    manager()->resetAllDevices();
    globals()->setIsNormalMode(false);
}

// --- catalog content -------------------------------------------------------

void TestDeviceManager::catalogRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    // Four characters of 0 or 1, in the order given, matched against the four support getters
    // joined together, e.g. "1110" for A1X Four.
    QTest::addColumn<QString>("flags"); // read, normal write, update write, firmware change
    QTest::addColumn<QString>("drumset");
    QTest::addColumn<int>("patches");
    QTest::addColumn<int>("effectsInPatch");
    QTest::addColumn<int>("metadataPages");
    QTest::addColumn<int>("metadataFiles");
    QTest::addColumn<int>("filesStart");

    // The row tag is the model name, which catalogRow also uses to look up the device number.
    auto row = [](const char *name, int gen, int id, int sub, const char *flags, const char *drums, int patches,
                  int eip, int pages, int files, int start) {
        QTest::newRow(name) << QString::fromUtf8(name) << gen << id << sub << QString::fromLatin1(flags)
                            << QString::fromLatin1(drums) << patches << eip << pages << files << start;
    };
    // Rows follow device number order: MS-50G is 0, so the position of a row here is the catalog
    // number catalogRow resolves from the name.
    row("MS-50G", 1, 88, 0, "1011", "", 50, 6, 13, 1, 53248);
    row("MS-60B", 1, 95, 0, "1011", "", 50, 4, 13, 1, 53248);
    row("MS-70CDR", 1, 97, 0, "1011", "", 50, 6, 13, 1, 53248);
    row("G1on", 1, 99, 0, "0011", "default", 100, 5, 13, 1, 53248);
    row("G1Xon", 1, 100, 0, "0011", "default", 100, 5, 13, 1, 53248);
    row("B1on", 1, 101, 0, "0011", "default", 100, 5, 13, 1, 53248);
    row("B1Xon", 1, 102, 0, "0011", "default", 100, 5, 13, 1, 53248);
    row("G1on-AK", 1, 113, 0, "0010", "default", 100, 5, 13, 1, 53248);
    row("G1Xon-K", 1, 115, 0, "0010", "default", 100, 5, 13, 1, 53248);
    // Second-generation models all share id 110 and are told apart by sub id alone.
    row("G1 Four", 2, 110, 12, "1111", "default", 100, 4, 21, 1, 86016);
    row("G1X Four", 2, 110, 13, "1111", "default", 100, 4, 21, 1, 86016);
    row("B1 Four", 2, 110, 14, "1111", "default", 100, 4, 21, 3, 86016);
    row("B1X Four", 2, 110, 15, "1111", "default", 100, 4, 21, 3, 86016);
    row("A1 Four", 2, 110, 17, "1111", "A1_Four", 100, 4, 21, 3, 86016);
    row("A1X Four", 2, 110, 18, "1110", "A1_Four", 100, 4, 21, 3, 86016);
    row("G3n", 2, 110, 2, "1111", "default", 150, 7, 14, 1, 57344);
    row("G3Xn", 2, 110, 3, "1110", "default", 150, 7, 14, 1, 57344);
    row("B3n", 2, 110, 4, "1111", "default", 150, 7, 14, 1, 57344);
    row("G5n", 2, 110, 0, "1100", "default", 200, 9, 14, 1, 57344);
}

void TestDeviceManager::catalogRow()
{
    QFETCH(QString, name);
    QFETCH(int, generation);
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(QString, flags);
    QFETCH(QString, drumset);
    QFETCH(int, patches);
    QFETCH(int, effectsInPatch);
    QFETCH(int, metadataPages);
    QFETCH(int, metadataFiles);
    QFETCH(int, filesStart);

    // A name missing from the table gives UnknownDevice, which fails the check that the number is
    // below 19.
    const int number = int(DeviceManager::DeviceNumberByName.value(name, DeviceManager::UnknownDevice));
    QVERIFY(number < 19);
    const Device *d = manager()->getDeviceByNumber(DN(number));
    QVERIFY(d != nullptr);
    // The model row and the manager lookup must give the same object: one record seen through two
    // access paths.
    QCOMPARE(manager()->deviceModel()->at(number), d);

    QCOMPARE(role(number, DeviceModel::NameRole).toString(), name);
    QCOMPARE(role(number, DeviceModel::NumberRole).toInt(), number);
    QCOMPARE(role(number, DeviceModel::EffectGenerationRole).toInt(), generation);
    QCOMPARE(role(number, DeviceModel::IdRole).toInt(), id);
    QCOMPARE(role(number, DeviceModel::SubIdRole).toInt(), subId);
    // QString::number of each bool yields "1" or "0"; for G1 Four the four calls give "1111".
    const QString actualFlags = QString::number(d->readInstalledEffectsSupport())
        + QString::number(d->normalModeWriteEffectsSupport())
        + QString::number(d->firmwareUpdateModeWriteEffectsSupport()) + QString::number(d->firmwareChangeSupport());
    QCOMPARE(actualFlags, flags);
    QCOMPARE(role(number, DeviceModel::ReadInstalledEffectsSupportRole).toBool(), flags.at(0) == '1');
    QCOMPARE(role(number, DeviceModel::FirmwareChangeSupportRole).toBool(), flags.at(3) == '1');
    QCOMPARE(d->zicSupport(), false);
    // Drums support is exactly the case of a non-empty drumset name. The MS models have "" and no
    // drums.
    QCOMPARE(d->isDrumsSupport(), !drumset.isEmpty());
    QCOMPARE(role(number, DeviceModel::DrumsetRole).toString(), drumset);
    QCOMPARE(role(number, DeviceModel::NumberPatchesRole).toUInt(), uint(patches));
    QCOMPARE(role(number, DeviceModel::NumberEffectsInPatchRole).toUInt(), uint(effectsInPatch));
    QCOMPARE(role(number, DeviceModel::MetadataPagesNumberRole).toUInt(), uint(metadataPages));
    QCOMPARE(role(number, DeviceModel::MetadataFilesCountRole).toUInt(), uint(metadataFiles));
    // Every catalog model allows 255 files in its filesystem.
    QCOMPARE(role(number, DeviceModel::MaxFilesInFsRole).toUInt(), 255u);
    QCOMPARE(role(number, DeviceModel::StartingAddressFilesInFsRole).toUInt(), uint(filesStart));
    QCOMPARE(d->isConnected(), false);
    // Boot file, boot page size and filesystem file are left unset by the catalog for every model.
    QCOMPARE(d->fwBootFile(), QString());
    QCOMPARE(d->fwBootPageSize(), 0);
    QCOMPARE(d->fwFsFile(), QString());
}

void TestDeviceManager::firmwareParts_data()
{
    QTest::addColumn<int>("number");
    // Eight numbers in pairs of page count then byte offset, for the main, main-info, preset and
    // fs parts.
    QTest::addColumn<QList<int>>("sizes"); // pages and offsets: main, main-info, preset, fs
    QTest::addColumn<QStringList>("files"); // main, main-info, preset

    const QString f = QStringLiteral("devices/firmware/");
    // The MS models have no main-info part: its pages and offset are 0 and its file is "".
    const QList<int> ms{176, 0x40000, 0, 0, 3, 0x3FD000, 711, 0xF0000};
    const QList<int> on{113, 0x23000, 1, 0xA4000, 4, 0x3FC000, 789, 0xA5000};
    const QList<int> four{140, 0x33000, 1, 0xBF000, 11, 0x28000, 766, 0x102000};
    const QList<int> g3n{159, 0x40000, 1, 0xDF000, 29, 0x23000, 1696, 0x160000};
    const QString fourMain = f + "Four-common/Main-v2.00.bin";
    const QString fourInfo = f + "Four-common/MAIN_INFO-v2.00.bin";
    const QString g3Main = f + "BG3n-common/Main-v2.20.bin";
    const QString g3Info = f + "BG3n-common/MAIN_INFO-v2.20.bin";
    const QString onMain = f + "BG1on-common/Main.bin";

    QTest::newRow("MS-50G") << 0 << ms
                            << QStringList{f + "MS-50G_v3.10/Main.bin", "", f + "MS-50G_v3.10/Preset.bin"};
    QTest::newRow("MS-60B") << 1 << ms
                            << QStringList{f + "MS-60B_v2.10/Main.bin", "", f + "MS-60B_v2.10/Preset.bin"};
    QTest::newRow("MS-70CDR") << 2 << ms
                              << QStringList{f + "MS-70CDR_v2.10/Main.bin", "", f + "MS-70CDR_v2.10/Preset.bin"};
    QTest::newRow("G1on") << 3 << on
                          << QStringList{onMain, f + "G1on_v1.21/MAIN_INFO.bin", f + "G1on_v1.21/Preset.bin"};
    QTest::newRow("G1Xon") << 4 << on
                           << QStringList{onMain, f + "G1Xon_v1.21/MAIN_INFO.bin", f + "G1Xon_v1.21/Preset.bin"};
    QTest::newRow("B1on") << 5 << on
                          << QStringList{onMain, f + "B1on_v1.30/MAIN_INFO.bin", f + "B1on_v1.30/Preset.bin"};
    QTest::newRow("B1Xon") << 6 << on
                           << QStringList{onMain, f + "B1Xon_v1.30/MAIN_INFO.bin", f + "B1Xon_v1.30/Preset.bin"};
    // The two K variants share the on-models' figures but name no firmware files.
    QTest::newRow("G1on-AK") << 7 << on << QStringList{"", "", ""};
    QTest::newRow("G1Xon-K") << 8 << on << QStringList{"", "", ""};
    QTest::newRow("G1 Four") << 9 << four << QStringList{fourMain, fourInfo, f + "G1_Four_v2.00/Preset.bin"};
    QTest::newRow("G1X Four") << 10 << four << QStringList{fourMain, fourInfo, f + "G1X_Four_v2.00/Preset.bin"};
    QTest::newRow("B1 Four") << 11 << four << QStringList{fourMain, fourInfo, f + "B1_Four_v2.00/Preset.bin"};
    QTest::newRow("B1X Four") << 12 << four << QStringList{fourMain, fourInfo, f + "B1X_Four_v2.00/Preset.bin"};
    QTest::newRow("A1 Four") << 13 << four
                             << QStringList{f + "A1_Four_v1.01/Main.bin", f + "A1_Four_v1.01/MAIN_INFO.bin",
                                            f + "A1_Four_v1.01/Preset.bin"};
    // A1X Four takes the common Four main files and the G1X Four preset, while A1 Four has a
    // folder of its own.
    QTest::newRow("A1X Four") << 14 << four << QStringList{fourMain, fourInfo, f + "G1X_Four_v2.00/Preset.bin"};
    QTest::newRow("G3n") << 15 << g3n << QStringList{g3Main, g3Info, f + "G3n_v2.20/Preset.bin"};
    QTest::newRow("G3Xn") << 16 << g3n << QStringList{g3Main, g3Info, f + "G3Xn_v2.20/Preset.bin"};
    QTest::newRow("B3n") << 17 << g3n << QStringList{g3Main, g3Info, f + "B3n_v2.20/Preset.bin"};
    // G5n carries only an fs page count of 1571, with every other figure 0 and no files.
    QTest::newRow("G5n") << 18 << QList<int>{0, 0, 0, 0, 0, 0, 1571, 0} << QStringList{"", "", ""};
}

void TestDeviceManager::firmwareParts()
{
    QFETCH(int, number);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, files);

    const QList<int> actual{role(number, DeviceModel::FwMainPageSizeRole).toInt(),
                            role(number, DeviceModel::FwMainOffsetRole).toInt(),
                            role(number, DeviceModel::FwMainInfoPageSizeRole).toInt(),
                            role(number, DeviceModel::FwMainInfoOffsetRole).toInt(),
                            role(number, DeviceModel::FwPresetPageSizeRole).toInt(),
                            role(number, DeviceModel::FwPresetOffsetRole).toInt(),
                            role(number, DeviceModel::FwFsPageSizeRole).toInt(),
                            role(number, DeviceModel::FwFsOffsetRole).toInt()};
    QCOMPARE(actual, sizes);
    QCOMPARE(role(number, DeviceModel::FwMainFileRole).toString(), files.at(0));
    QCOMPARE(role(number, DeviceModel::FwMainInfoFileRole).toString(), files.at(1));
    QCOMPARE(role(number, DeviceModel::FwPresetFileRole).toString(), files.at(2));
    // No model names a filesystem firmware file.
    QCOMPARE(role(number, DeviceModel::FwFsFileRole).toString(), QString());
}

void TestDeviceManager::icons_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("icons"); // model, firmware change, factory reset
    // 18 stems for rows 0..17. Rows 7 and 8 reuse the G1on and G1Xon stems, and row 16 uses "G3Xn"
    // without the GB prefix.
    const char *stems[] = {"MS", "MS", "MS", "GB1on", "GB1Xon", "GB1on", "GB1Xon", "GB1on", "GB1Xon",
                           "GBA1_Four", "GBA1X_Four", "GBA1_Four", "GBA1X_Four", "GBA1_Four", "GBA1X_Four",
                           "GB3n", "G3Xn", "GB3n"};
    // Each icon path is the stem plus ".png", "_firmwareChange.png" or "_factoryReset.png"; row 0
    // gives "devices/icons/MS.png".
    for (int i = 0; i < 18; ++i) {
        const QString base = QStringLiteral("devices/icons/") + QString::fromLatin1(stems[i]);
        QTest::newRow(qPrintable(QString::number(i)))
            << i << QStringList{base + ".png", base + "_firmwareChange.png", base + "_factoryReset.png"};
    }
    // The G5n alone has no instruction pictures.
    QTest::newRow("18") << 18
                        << QStringList{"devices/icons/G5n.png", "devices/icons/empty.png", "devices/icons/empty.png"};
}

void TestDeviceManager::icons()
{
    QFETCH(int, number);
    QFETCH(QStringList, icons);
    QCOMPARE(role(number, DeviceModel::IconRole).toString(), icons.at(0));
    QCOMPARE(role(number, DeviceModel::IconFirmwareChangeRole).toString(), icons.at(1));
    QCOMPARE(role(number, DeviceModel::IconFactoryResetRole).toString(), icons.at(2));
}

void TestDeviceManager::roles()
{
    DeviceModel *model = manager()->deviceModel();
    const QHash<int, QByteArray> names = model->roleNames();
    // Qt::UserRole is 256, so the 40 roles take the consecutive numbers 257..296 with no gaps.
    QCOMPARE(names.size(), 40);
    for (int r = 257; r <= 296; ++r)
        QVERIFY2(names.contains(r), qPrintable(QString::number(r)));
    QCOMPARE(names.value(257), QByteArray("name"));
    QCOMPARE(names.value(269), QByteArray("fsAddress"));
    QCOMPARE(names.value(272), QByteArray("isDrumsSupport"));
    QCOMPARE(names.value(280), QByteArray("isConnected"));
    QCOMPARE(names.value(296), QByteArray("fwFsOffset"));

    // The fs* roles and unknown roles carry nothing; neither do invalid indexes.
    for (int r : {269, 270, 271, 256, 297, int(Qt::DisplayRole)})
        QVERIFY2(!role(9, r).isValid(), qPrintable(QString::number(r)));
    QVERIFY(!model->data(QModelIndex(), 257).isValid());
    // Row 19 is one past the last row and -1 is negative; both give invalid indexes and so no
    // data.
    QVERIFY(!model->data(model->index(19), 257).isValid());
    QVERIFY(!model->data(model->index(-1), 257).isValid());
    QCOMPARE(role(18, 257).toString(), QStringLiteral("G5n"));

    // MS_50G_Plus has a number in the enum but no record, so the lookup gives nullptr, just as
    // UnknownDevice does.
    QCOMPARE(model->at(19), nullptr);
    QCOMPARE(manager()->getDeviceByNumber(DeviceManager::MS_50G_Plus), nullptr);
    QCOMPARE(manager()->getDeviceByNumber(DeviceManager::UnknownDevice), nullptr);
}

// --- identification ----------------------------------------------------------

void TestDeviceManager::fullId_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    QTest::addColumn<int>("expected");

    // First-generation ids in device number order, so index n is the expected number.
    const int gen1Ids[] = {88, 95, 97, 99, 100, 101, 102, 113, 115};
    for (int n = 0; n < 9; ++n) {
        QTest::addRow("gen1 %d", n) << gen1Ids[n] << 0 << n;
        // A first-generation pedal is known by its id alone.
        QTest::addRow("gen1 %d, other byte 8", n) << gen1Ids[n] << 0x33 << n;
    }
    // Indexed by n - 9: number 9 (G1 Four) has sub id 12 and number 18 (G5n) has sub id 0.
    const int subIds[] = {12, 13, 14, 15, 17, 18, 2, 3, 4, 0};
    for (int n = 9; n < 19; ++n)
        QTest::addRow("gen2 %d", n) << 110 << subIds[n - 9] << n;

    const int unknown = DeviceManager::UnknownDevice;
    // Sub ids 1 and 16 fall in gaps of the table, so 110 with either maps to no model.
    QTest::newRow("sub id 1") << 110 << 1 << unknown;
    QTest::newRow("sub id 16") << 110 << 16 << unknown;
    QTest::newRow("sub id 0x7f") << 110 << 0x7f << unknown;
    QTest::newRow("id 0") << 0 << 0 << unknown;
    QTest::newRow("id 89") << 89 << 0 << unknown;
    // 111 is not the second-generation id, so even a valid sub id finds nothing.
    QTest::newRow("id 111, sub id of G1 Four") << 111 << 12 << unknown;
    QTest::newRow("id 255") << 255 << 255 << unknown;
}

void TestDeviceManager::fullId()
{
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(int, expected);
    QCOMPARE(int(manager()->getDeviceNumberByFullId(uchar(id), uchar(subId))), expected);
}

// Tries all 65536 id and sub id pairs. It relies on the enum placing catalog numbers at or below
// G5n and the reserved Plus numbers above it.
void TestDeviceManager::fullIdNeverGivesAReservedModel()
{
    // The MS Plus numbers exist in the tables but not in the catalog, so no identity maps to them.
    int known = 0;
    for (int id = 0; id < 256; ++id) {
        for (int sub = 0; sub < 256; ++sub) {
            const int n = manager()->getDeviceNumberByFullId(uchar(id), uchar(sub));
            QVERIFY(n <= DeviceManager::G5n || n == DeviceManager::UnknownDevice);
            known += n != DeviceManager::UnknownDevice;
        }
    }
    // 9 first-generation ids match for all 256 sub ids (2304 pairs), plus 10 pairs of id 110 with
    // a listed sub id, for 2314 in all.
    QCOMPARE(known, 9 * 256 + 10);
}

// --- name tables and classifiers ---------------------------------------------

void TestDeviceManager::nameTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    // 23 names: the 19 catalog models in number order, then the four Plus models as 19..22.
    const char *names[] = {"MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "G1on-AK",
                           "G1Xon-K", "G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four",
                           "G3n", "G3Xn", "B3n", "G5n", "MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+"};
    for (int n = 0; n < 23; ++n)
        QTest::newRow(names[n]) << QString::fromLatin1(names[n]) << n;
}

void TestDeviceManager::nameTables()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    // The ZDL table holds the 9 first-generation names (0..8) and the ZD2 table the other 14,
    // reserved Plus names included.
    QCOMPARE(DeviceManager::DeviceNumberByName.size(), 23);
    QCOMPARE(DeviceManager::DeviceNumberByNameZdl.size(), 9);
    QCOMPARE(DeviceManager::DeviceNumberByNameZd2.size(), 14);

    QCOMPARE(int(DeviceManager::DeviceNumberByName.value(name, DeviceManager::UnknownDevice)), number);
    // G1Xon_K is number 8, the last first-generation model.
    const bool firstGeneration = number <= DeviceManager::G1Xon_K;
    QCOMPARE(DeviceManager::DeviceNumberByNameZdl.contains(name), firstGeneration);
    QCOMPARE(DeviceManager::DeviceNumberByNameZd2.contains(name), !firstGeneration);
    const auto &own = firstGeneration ? DeviceManager::DeviceNumberByNameZdl : DeviceManager::DeviceNumberByNameZd2;
    QCOMPARE(int(own.value(name)), number);
    // Only catalog numbers have a record to compare names with; the Plus names stop at the tables.
    if (number <= DeviceManager::G5n)
        QCOMPARE(manager()->getDeviceByNumber(DN(number))->name(), name);
    // Names are exact: other case or blanks are not found.
    QVERIFY(!DeviceManager::DeviceNumberByName.contains(name.toLower()) || name.toLower() == name);
    QVERIFY(!DeviceManager::DeviceNumberByName.contains(name + " "));
}

void TestDeviceManager::classifiers_data()
{
    QTest::addColumn<int>("number");
    // The column order must match the order of calls in the results array of classifiers.
    QTest::addColumn<QString>("expected"); // Ms BGon BGXon Four GBA GBAX BBX GB3n G5n MsPlus
    const char *rows[] = {
        "1000000000", "1000000000", "1000000000", // MS
        "0100000000", "0010000000", "0100000000", "0010000000", "0100000000", "0010000000",
        "0001100000", "0001010000", "0001101000", "0001011000", "0001100000", "0001010000",
        "0000000100", "0000000100", "0000000100", "0000000010",
        "0000000001", "0000000001", "0000000001", "0000000001",
        "0000000000", "0000000000"}; // DeviceCount, UnknownDevice
    for (int n = 0; n < 25; ++n)
        QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromLatin1(rows[n]);
}

void TestDeviceManager::classifiers()
{
    QFETCH(int, number);
    QFETCH(QString, expected);
    const DN n = DN(number);
    DeviceManager *m = manager();
    // Each classifier is called with the same number, and a true result adds a '1' to the string
    // in this order.
    const bool results[] = {m->isMsDevice(n),       m->isBGonDevice(n),      m->isBGXonDevice(n),
                            m->isFourDevice(n),     m->isGBA_FourDevice(n),  m->isGBAX_FourDevice(n),
                            m->isBBX_FourDevice(n), m->isGB3nDevice(n),      m->isG5nDevice(n),
                            m->isMsPlusDevice(n)};
    QString actual;
    for (bool r : results)
        actual += r ? '1' : '0';
    QCOMPARE(actual, expected);
}

// --- free pages ----------------------------------------------------------------

void TestDeviceManager::startsWithDrumsOffWhenTheSettingIsMissing()
{
    // initTestCase created the manager in an empty settings store.
    QVERIFY(!globals()->settings()->contains(QStringLiteral("main/writeDrums")));
    // After a round trip of the setting through true back to false, G1 Four gives its figure
    // without drums, 745.
    globals()->setWriteDrums(true);
    globals()->setWriteDrums(false);
    selectModel(DeviceManager::G1_Four);
    QCOMPARE(manager()->currentFsPageSize(), 745u);
}

void TestDeviceManager::freePages_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<uint>("withoutDrums");
    QTest::addColumn<uint>("withDrums");
    // Free pages per family without drums. Drum models lose 148 pages, A1 Four and A1X Four (13,
    // 14) lose 177, and the MS models (0..2) lose none. For example G3n gives 1682 - 148 = 1534
    // and A1 Four gives 745 - 177 = 568.
    const uint ms = 698, on = 776, four = 745, g3n = 1682, g5n = 1557;
    const uint kit = 148, a1 = 177;
    const uint without[] = {ms, ms, ms, on, on, on, on, on, on, four, four, four, four, four, four, g3n, g3n, g3n, g5n};
    for (int n = 0; n < 19; ++n) {
        const uint drums = n < 3 ? 0 : (n == 13 || n == 14) ? a1 : kit;
        QTest::newRow(qPrintable(QString::number(n))) << n << without[n] << without[n] - drums;
    }
}

void TestDeviceManager::freePages()
{
    QFETCH(int, number);
    QFETCH(uint, withoutDrums);
    QFETCH(uint, withDrums);
    // Selecting the model alone must already give the no-drums figure, and each toggle of the
    // setting must change it at once.
    selectModel(DN(number));
    QCOMPARE(manager()->currentFsPageSize(), withoutDrums);
    globals()->setWriteDrums(true);
    QCOMPARE(manager()->currentFsPageSize(), withDrums);
    globals()->setWriteDrums(false);
    QCOMPARE(manager()->currentFsPageSize(), withoutDrums);
}

void TestDeviceManager::writeDrumsChangeRecomputesAtOnce()
{
    selectModel(DeviceManager::G3n);
    // The spy is made after the selection, so only changes of the drums setting are counted.
    QSignalSpy spy(manager(), &DeviceManager::currentFsPageSizeChanged);
    globals()->setWriteDrums(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(manager()->currentFsPageSize(), 1682u - 148u);
    // Working the figure out again with the same result sends no second signal.
    manager()->calculateCurrentFsPageSize(); // same figure: no signal
    QCOMPARE(spy.count(), 1);

    // Models without drums keep their figure and emit nothing.
    selectModel(DeviceManager::MS_60B);
    // Cleared after the model switch, since the switch itself may change the figure and signal.
    spy.clear();
    globals()->setWriteDrums(false);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(manager()->currentFsPageSize(), 698u);
}

void TestDeviceManager::modelWithoutRecordGivesEmptyFigures()
{
    // The reserved numbers have no record: every current-device reading is empty, nothing crashes.
    selectModel(DeviceManager::MS_50G_Plus);
    // With a reserved number selected there is no current record: the pointer is null, the name
    // empty, and the counts and flags zero or false.
    QCOMPARE(manager()->currentDevice(), nullptr);
    QCOMPARE(manager()->currentDeviceName(), QString());
    QCOMPARE(manager()->currentDeviceMaxFilesInFs(), 0u);
    QCOMPARE(manager()->currentDeviceIsConnected(), false);
    QCOMPARE(manager()->currentFsPageSize(), 0u);
    // Selecting a catalog model again brings back real figures.
    selectModel(DeviceManager::G5n);
    QCOMPARE(manager()->currentDeviceName(), QStringLiteral("G5n"));
    QCOMPARE(manager()->currentFsPageSize(), 1557u);
}

// --- current model -------------------------------------------------------------

void TestDeviceManager::currentModelReaction()
{
    selectModel(DeviceManager::G1_Four);
    // A non-catalog online figure set beforehand, so the switch can be seen to replace it.
    manager()->setCurrentFsPageSizeOnline(300);
    QCOMPARE(manager()->currentFsPageSizeOnline(), 300u);

    DeviceManager *m = manager();
    // These six are expected to fire once on the switch from G1 Four to B1on.
    const QList<QPair<const char *, QSharedPointer<QSignalSpy>>> emitted{
        {"name", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceNameChanged)},
        {"icon", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceIconChanged)},
        {"iconFw", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceIconFirmwareChangeChanged)},
        {"iconReset", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceIconFactoryResetChanged)},
        {"fwChange", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceFirmwareChangeSupportChanged)},
        {"generation", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceEffectGenerationChanged)},
    };
    // These four are expected to stay at zero signals across the same switch. The id still reads
    // 101 afterwards and the online figure 776.
    const QList<QPair<const char *, QSharedPointer<QSignalSpy>>> silent{
        {"id", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceIdChanged)},
        {"subId", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceSubIdChanged)},
        {"drumset", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentDeviceDrumsetNameChanged)},
        {"online", QSharedPointer<QSignalSpy>::create(m, &DeviceManager::currentFsPageSizeOnlineChanged)},
    };
    // The page figure goes from 745 (Four) to 776 (on-models), so one change signal.
    QSignalSpy pages(m, &DeviceManager::currentFsPageSizeChanged);

    selectModel(DeviceManager::B1on);
    for (const auto &spy : emitted)
        QVERIFY2(spy.second->count() == 1, spy.first);
    for (const auto &spy : silent)
        QVERIFY2(spy.second->count() == 0, spy.first);
    QCOMPARE(pages.count(), 1);
    QCOMPARE(m->currentDeviceName(), QStringLiteral("B1on"));
    QCOMPARE(int(m->currentDeviceId()), 101);
    QCOMPARE(int(m->currentDeviceEffectGeneration()), 1);
    QCOMPARE(m->currentDeviceDrumsetName(), QStringLiteral("default"));
    QCOMPARE(m->currentDeviceIcon(), QStringLiteral("devices/icons/GB1on.png"));
    // The online figure follows the new model's catalog figure, silently.
    QCOMPARE(m->currentFsPageSize(), 776u);
    QCOMPARE(m->currentFsPageSizeOnline(), 776u);

    // The same model again: no change, no signals.
    selectModel(DeviceManager::B1on);
    QCOMPARE(emitted.first().second->count(), 1);
}

void TestDeviceManager::onlinePagesSetterEmitsOnlyOnChange()
{
    // init leaves the online figure at the MS-50G catalog figure, so setting 123 is a change and
    // the repeated 123 is not.
    QSignalSpy spy(manager(), &DeviceManager::currentFsPageSizeOnlineChanged);
    manager()->setCurrentFsPageSizeOnline(123);
    manager()->setCurrentFsPageSizeOnline(123);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(manager()->currentFsPageSizeOnline(), 123u);
}

// --- connection reports ----------------------------------------------------------

void TestDeviceManager::connectAndDisconnect_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("pedalNormalMode");
    QTest::newRow("G1 Four, normal mode") << int(DeviceManager::G1_Four) << true;
    QTest::newRow("G1 Four, update mode") << int(DeviceManager::G1_Four) << false;
    QTest::newRow("MS-50G, normal mode") << int(DeviceManager::MS_50G) << true;
    QTest::newRow("G5n, normal mode") << int(DeviceManager::G5n) << true;
}

// The reports change the model's record and row only: whether the program
// works in normal mode follows the chosen model (tst_pedalconnection).
void TestDeviceManager::connectAndDisconnect()
{
    QFETCH(int, number);
    QFETCH(bool, pedalNormalMode);
    Device *d = manager()->getDeviceByNumber(DN(number));
    // The pedal's own mode is stored on its record before the connection is reported.
    d->setIsNormalMode(pedalNormalMode);

    QSignalSpy list(manager(), &DeviceManager::deviceListChanged);
    QSignalSpy changed(manager()->deviceModel(), &DeviceModel::dataChanged);
    // Connect and disconnect must not touch the program-wide normal mode.
    QSignalSpy programMode(globals(), &AppGlobalVaribles::isNormalModeChanged);
    manager()->deviceConnected(DN(number));
    QVERIFY(d->isConnected());
    QCOMPARE(list.count(), 1);
    // The list-change signal carries the connected device number as its argument.
    QCOMPARE(list.at(0).at(0).value<DN>(), DN(number));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), number);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), number);
    // One dataChanged for just that row, top-left and bottom-right alike, naming role 280
    // (isConnected) only.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{280});
    QVERIFY(role(number, DeviceModel::IsConnectedRole).toBool());

    manager()->deviceDisconnected(DN(number));
    QVERIFY(!d->isConnected());
    QCOMPARE(list.count(), 1); // no list change on a disconnect
    // A disconnect sends a second dataChanged for the row but no deviceListChanged.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(d->isNormalMode(), pedalNormalMode); // kept after the disconnect
    QCOMPARE(programMode.count(), 0);
}

void TestDeviceManager::disconnectOfAnotherModelKeepsTheConnectedOne()
{
    selectModel(DeviceManager::G1_Four);
    Device *g1Four = manager()->getDeviceByNumber(DeviceManager::G1_Four);
    g1Four->setIsNormalMode(true);
    manager()->deviceConnected(DeviceManager::G1_Four);
    // A disconnect report for a model that was never connected leaves G1 Four connected, with its
    // mode unchanged.
    manager()->deviceDisconnected(DeviceManager::B3n);
    QVERIFY(g1Four->isConnected());
    QVERIFY(g1Four->isNormalMode());
}

void TestDeviceManager::resetAllDevices()
{
    manager()->deviceConnected(DeviceManager::MS_60B);
    manager()->deviceConnected(DeviceManager::G5n);
    QSignalSpy changed(manager()->deviceModel(), &DeviceModel::dataChanged);
    // One dataChanged spanning rows 0..18 for role 280, not one signal per device.
    manager()->resetAllDevices();
    for (int n = 0; n < 19; ++n)
        QVERIFY(!manager()->getDeviceByNumber(DN(n))->isConnected());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 18);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{280});
}

void TestDeviceManager::midiErrorIsForwarded()
{
    // The search error is passed on as midiError with the same type and text.
    QSignalSpy spy(manager(), &DeviceManager::midiError);
    manager()->midiErrorDeviceSearch(DeviceManager::Error, QStringLiteral("port lost"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DeviceManager::MessageType>(), DeviceManager::Error);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("port lost"));
}

// --- reading a catalog document -----------------------------------------------------

void TestDeviceManager::readJson_data()
{
    // An empty byte array writes no file, so the reader is given a path that does not exist.
    QTest::addColumn<QByteArray>("text"); // empty: no file at all
    QTest::addColumn<int>("rows");
    QTest::newRow("missing file") << QByteArray() << 0;
    QTest::newRow("malformed") << QByteArray("[{\"name\": \"G1 Four\",") << 0;
    QTest::newRow("object at top") << QByteArray("{\"devices\": []}") << 0;
    QTest::newRow("empty array") << QByteArray("[]") << 0;
    // Array entries that are not objects still make rows, with default figures.
    QTest::newRow("not objects") << QByteArray("[1, \"x\"]") << 2;
    QTest::newRow("two models") << QByteArray("[{\"name\": \"A\"}, {\"name\": \"B\"}]") << 2;
}

void TestDeviceManager::readJson()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = text.isEmpty() ? dir.filePath(QStringLiteral("absent.json")) : writeFile(dir, text);
    DeviceModel model;
    // The catalog is read into a fresh model, so the singleton's model is untouched.
    DeviceManager::readJsonDevices(path, &model);
    QCOMPARE(model.rowCount(), rows);
    for (int i = 0; i < rows; ++i) {
        // Each record's number is its position in the array.
        QCOMPARE(int(model.at(i)->number()), i);
        QCOMPARE(model.at(i)->fwMainPageSize(), 0);
    }
}

void TestDeviceManager::readJsonFields()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, R"([
        {"name": "One", "effectGeneration": 1, "id": 7, "subId": 9, "drumsSupport": false, "drumset": "default",
         "firmware": {"main": {"file": "m.bin", "byteSize": 4096, "offset": 16},
                      "preset": {"file": "p.bin", "byteSize": 4097},
                      "fs": {"byteSize": 1}}},
        {"name": "Two", "effectGeneration": 2, "id": 110, "subId": 9, "drumsSupport": true, "drumset": "kit",
         "metadataPagesNumber": 5, "firmware": {"main_info": {"byteSize": 0, "offset": 3}}}
    ])");
    DeviceModel model;
    DeviceManager::readJsonDevices(path, &model);
    QCOMPARE(model.rowCount(), 2);
    const Device *one = model.at(0);
    // A sub id of 9 on a first-generation entry reads as 0.
    QCOMPARE(int(one->subId()), 0); // sub ids belong to the second generation only
    QCOMPARE(one->isDrumsSupport(), false);
    // With drumsSupport false the drumset field is skipped, so it stays empty.
    QCOMPARE(one->drumset(), QString()); // read only for a model with drums
    QCOMPARE(one->fwMainFile(), QStringLiteral("m.bin"));
    // Byte sizes become pages of 4096 bytes, rounded up: 4096 gives 1 page, 4097 gives 2, and a
    // 1-byte fs gives 1.
    QCOMPARE(one->fwMainPageSize(), 1);
    QCOMPARE(one->fwMainOffset(), 16);
    QCOMPARE(one->fwPresetPageSize(), 2);
    // A part without an offset gets offset 0; parts and fields absent from the file stay 0 or
    // empty.
    QCOMPARE(one->fwPresetOffset(), 0);
    QCOMPARE(one->fwFsPageSize(), 1);
    QCOMPARE(one->fwMainInfoFile(), QString());
    QCOMPARE(one->fwMainInfoPageSize(), 0);
    QCOMPARE(one->maxFilesInFs(), 0u);
    QCOMPARE(one->icon(), QString());

    const Device *two = model.at(1);
    QCOMPARE(int(two->number()), 1);
    QCOMPARE(int(two->subId()), 9);
    QCOMPARE(two->drumset(), QStringLiteral("kit"));
    QCOMPARE(two->metadataPagesNumber(), 5u);
    QCOMPARE(two->fwMainInfoOffset(), 3);
    // main_info has byteSize 0, so it has 0 pages, while its offset 3 is still read.
    QCOMPARE(two->fwMainInfoPageSize(), 0);
}

// A catalog read into a model of its own (as the tests and tools do) is gone
// with the model, not left behind.
void TestDeviceManager::catalogRecordsEndWithTheirModel()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, R"([{"name": "One", "effectGeneration": 1, "id": 7}])");
    auto model = std::make_unique<DeviceModel>();
    DeviceManager::readJsonDevices(path, model.get());
    QCOMPARE(model->rowCount(), 1);
    // A QPointer becomes null when the object it points to is destroyed, so this shows the model
    // deletes its records when it is destroyed.
    const QPointer<Device> record = model->at(0);
    model.reset();
    QVERIFY(record.isNull());
}

// Creates a QCoreApplication with no GUI and runs every private slot of the class.
QTEST_GUILESS_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
