// The demonstration effects that the run command's emulated pedal starts
// with, read back as the program reads a connected pedal: every one of them
// installed and kept, updates offered for the older ones, the memory counted;
// and putting them in leaves the program's own model choice alone.
#include "appglobalvaribles.h"
#include "demoeffects.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedbustestutil.h"
#include "emulatedpedal.h"
#include "flstrecords.h"
#include "midi.h"
#include "pedalpatchbackup.h"
#include "virtualmidibus.h"

#include <QDir>
#include <QtTest>

namespace {

using EmulatedBusTest::onJobThread;

// Every helper and reader used here returns this string on success and a message otherwise, so
// comparing against it makes QCOMPARE print that message when a step fails.
const QString ok = QStringLiteral("ok");

// Keeps only names ending in ".ZD2", matched case-sensitively and in the order the pedal lists
// them, so comparing two results also checks that the order did not change.
QStringList effectFiles(const EmulatedPedal &pedal)
{
    QStringList names;
    for (const QString &name : pedal.fileNames())
        if (name.endsWith(QLatin1String(".ZD2")))
            names << name;
    return names;
}

} // namespace

class TestDemoEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readBackAsInstalled_data();
    void readBackAsInstalled();
    void nothingForAPedalTheCatalogDoesNotKnow();

private:
    // The model is fetched from the EffectManager singleton on every call, so rows always see the
    // one the program currently uses.
    EffectModel *model() const { return EffectManager::Instance()->effectModel(); }
    // Reads a role from column 0, the only column the test queries.
    QVariant role(int row, int r) const { return model()->data(model()->index(row, 0), r); }

    // These three are set only by readBackAsInstalled and handed to EmulatedBusTest::release in
    // cleanup after every row, so each row starts with a new bus, pedal and Midi object.
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    std::unique_ptr<Midi> m_midi;
};

void TestDemoEffects::initTestCase()
{
    // Creates the EffectManager singleton before any bundle is mounted; the bundles are mounted
    // once for every test in this class.
    EffectManager::Instance();
    QCOMPARE(DemoEffects::mountBundles(QStringLiteral(PV_DATA_DIR)), ok);
}

void TestDemoEffects::init()
{
    // Runs before each test, so patch backups written for one pedal model cannot be seen by the
    // next row.
    QDir(PedalPatchBackup::folder()).removeRecursively();
}

// The choice cleared while the pedal's model is still the program's.
void TestDemoEffects::cleanup()
{
    // The bus objects are released before the effect list is cleared, so no read can still be
    // running on the list being emptied.
    EmulatedBusTest::release(m_midi, m_bus, m_pedal);
    EffectManager::Instance()->clearEffectList(AppGlobalVaribles::Instance()->currentEffectGeneration(),
                                               EffectManager::UndefinedAction);
}

void TestDemoEffects::readBackAsInstalled_data()
{
    // Each row is a catalog model number; readBackAsInstalled runs once per model.
    QTest::addColumn<int>("number");
    QTest::newRow("G1 Four") << int(DeviceManager::G1_Four);
    QTest::newRow("B1X Four") << int(DeviceManager::B1X_Four);
    QTest::newRow("A1 Four") << int(DeviceManager::A1_Four);
    QTest::newRow("G3n") << int(DeviceManager::G3n);
    QTest::newRow("G5n") << int(DeviceManager::G5n);
    QTest::newRow("MS-50G") << int(DeviceManager::MS_50G);
    QTest::newRow("MS-60B") << int(DeviceManager::MS_60B);
}

void TestDemoEffects::readBackAsInstalled()
{
    QFETCH(int, number);
    const auto pedalModel = DeviceManager::DeviceNumber(number);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The program shows another model while the pedal is made.
    globals->setCurrentDeviceIndex(pedalModel == DeviceManager::G3n ? DeviceManager::MS_50G : DeviceManager::G3n);
    // Kept to prove that installing the demo effects does not change which model the program
    // shows.
    const int shownBefore = int(globals->currentDeviceIndex());
    m_bus = VirtualMidiBus::create();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(number), EmulatedPedal::Mode::Normal);
    // The factory files are put in first, so install adds the demo effects to an ordinary pedal
    // instead of an empty one.
    m_pedal->seedFactoryFiles();
    QCOMPARE(DemoEffects::install(*m_pedal), ok);
    QCOMPARE(int(globals->currentDeviceIndex()), shownBefore);

    // Only now is the program switched to the pedal's model, before the page size is recounted and
    // before Midi connects.
    globals->setCurrentDeviceIndex(pedalModel);
    EffectManager *manager = EffectManager::Instance();
    manager->recountCheckedEffectsPageSize();
    // The bus is installed before the Midi object is created, so connectToDevice finds the
    // emulated pedal.
    m_bus->install();
    m_midi = std::make_unique<Midi>();
    QCOMPARE(m_midi->connectToDevice(), ok);

    // First-generation pedals are read through another path and are checked only by their count of
    // checked effects.
    if (globals->currentEffectGeneration() == 1) {
        QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen1(); }), ok);
        QCOMPARE(model()->checkedEffectsCount(), DemoEffects::defaultCount);
        return;
    }
    // Captured before the read so that it can be compared with the files left afterwards.
    const QStringList installed = effectFiles(*m_pedal);
    QCOMPARE(installed.size(), DemoEffects::defaultCount);
    // The file list on the pedal must enable one record per installed effect file.
    QCOMPARE(FlstRecords::enabledRecords(m_pedal->file(QStringLiteral("FLST_SEQ.ZT2"))).size(), installed.size());
    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen2(); }), ok);

    // The read keeps every file: each one is an effect the catalog knows, whole and listed.
    QCOMPARE(effectFiles(*m_pedal), installed);
    QCOMPARE(model()->checkedEffectsCount(), installed.size());
    // Counts the checked rows that offer a newer version.
    int updates = 0;
    for (int row = 0; row < model()->rowCount(); ++row) {
        // Unchecked rows are catalog effects that are not on the pedal and are skipped.
        if (!role(row, EffectModel::CheckedRole).toBool())
            continue;
        QVERIFY(installed.contains(role(row, EffectModel::FileNameInDeviceRole).toString()));
        if (role(row, EffectModel::VersionUpdateAvailableRole).toBool()) {
            ++updates;
            // A row that offers an update must also have UpdateAction chosen, and
            // compareEffectVersion must hold for its device version against the bundle's current
            // version.
            QCOMPARE(role(row, EffectModel::ActionRole).toInt(), int(EffectManager::UpdateAction));
            QVERIFY(Midi::compareEffectVersion(role(row, EffectModel::VersionInDeviceRole).toString(),
                                               role(row, EffectModel::CurrentEffectFileVersionRole).toString()));
        }
    }
    // Half of them offer their update.
    QCOMPARE(updates, installed.size() / 2);
    // Installed effects take some space, but always less than the file system has; for example 0
    // would mean the count was never done.
    QVERIFY(model()->checkedEffectsPageSizeOnline() > 0);
    QVERIFY(DeviceManager::Instance()->currentFsPageSizeOnline() > model()->checkedEffectsPageSizeOnline());
}

void TestDemoEffects::nothingForAPedalTheCatalogDoesNotKnow()
{
    // A custom profile that the catalog has no entry for, so install must refuse it.
    EmulatedPedal pedal(PedalProfile::custom(QStringLiteral("Stranger"), 110, 1, 2), EmulatedPedal::Mode::Normal);
    pedal.seedFactoryFiles();
    const QStringList before = pedal.fileNames();
    QCOMPARE(DemoEffects::install(pedal), QStringLiteral("The catalog has no effects for Stranger"));
    // The whole list is compared, so install neither added nor removed any file.
    QCOMPARE(pedal.fileNames(), before);
}

QTEST_MAIN(TestDemoEffects)
#include "tst_demoeffects.moc"
