// The firmware change job through ThreadManager for one model of each family,
// with the firmware parts of the bundle at their catalog sizes: afterwards the
// emulated pedal's flash holds the target model's parts at their offsets.
// Long (each change erases and writes hundreds of pages), so a file of its own.
#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "emulatedpedal.h"
#include "startupresources.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using Number = DeviceManager::DeviceNumber;

namespace {

// Reads a file under the Qt resource root ":/"; a file that cannot be opened yields an empty
// array, which the size check in the test then compares against the catalog size.
QByteArray resourceFile(const QString &name)
{
    QFile file(QStringLiteral(":/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPedalJobsFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firmwareChangeForEachFamily_data();
    void firmwareChangeForEachFamily();
};

void TestPedalJobsFirmware::initTestCase()
{
    // The call must return an empty list before any row runs, since every row reads its part files
    // through the ":/" resource root.
    QCOMPARE(StartupResources::registerDataBundles(AppGlobalVaribles::Instance(), QStringLiteral(PV_DATA_DIR "/")),
             QStringList());
}

void TestPedalJobsFirmware::firmwareChangeForEachFamily_data()
{
    // "pedal" is the emulated model and "target" is the model the firmware is changed to; both
    // travel as int and are cast back to DeviceManager::DeviceNumber.
    QTest::addColumn<int>("pedal");
    QTest::addColumn<int>("target");
    QTest::newRow("MS-50G family") << int(DeviceManager::MS_60B) << int(DeviceManager::MS_70CDR);
    QTest::newRow("G1Xon family") << int(DeviceManager::G1Xon) << int(DeviceManager::B1Xon);
    QTest::newRow("G1on family") << int(DeviceManager::G1on) << int(DeviceManager::B1on);
    QTest::newRow("G1 Four family") << int(DeviceManager::G1_Four) << int(DeviceManager::A1_Four);
    QTest::newRow("G1X Four family") << int(DeviceManager::G1X_Four) << int(DeviceManager::B1X_Four);
    // Here pedal and target are the same model, so the job is also checked when no family change
    // is needed.
    QTest::newRow("G3n family, own model") << int(DeviceManager::G3n) << int(DeviceManager::G3n);
}

void TestPedalJobsFirmware::firmwareChangeForEachFamily()
{
    QFETCH(int, pedal);
    QFETCH(int, target);
    std::shared_ptr<VirtualMidiBus> bus = VirtualMidiBus::create();
    bus->install();
    // The guard uninstalls the bus even when a failing QCOMPARE returns from the function early.
    auto uninstall = qScopeGuard([]() { VirtualMidiBus::uninstall(); });
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(Number(pedal));
    std::shared_ptr<EmulatedPedal> emulated =
        bus->addPedal(PedalProfile::fromCatalog(pedal), EmulatedPedal::Mode::FirmwareUpdate);
    // Zero-filled flash means any part bytes found afterwards can only have been written by the
    // job.
    emulated->setFlash(QByteArray(int(emulated->flashSize()), 0));
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(Number(target));
    // Decides below whether the main-info part is expected in flash.
    const bool ms = DeviceManager::Instance()->isMsDevice(Number(target));

    ThreadManager *manager = ThreadManager::Instance();
    // The spy is attached before the job starts so that its first progress signal is captured.
    QSignalSpy progress(manager, &ThreadManager::fwChangeProgressSignal);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(manager->changeFirmware(Number(target)), QStringLiteral("ok"));
    qInfo("%s: %lld ms", QTest::currentDataTag(), timer.elapsed());

    struct Part {
        QString file;
        int offset;
        int pages;
    };
    // Each part is taken from the target Device: its file, flash offset and size in 4096-byte
    // pages.
    QVector<Part> parts{{device->fwMainFile(), device->fwMainOffset(), device->fwMainPageSize()},
                        {device->fwPresetFile(), device->fwPresetOffset(), device->fwPresetPageSize()}};
    if (!ms)
        parts << Part{device->fwMainInfoFile(), device->fwMainInfoOffset(), device->fwMainInfoPageSize()};
    for (const Part &part : qAsConst(parts)) {
        const QByteArray bytes = resourceFile(part.file);
        // For example, a part of 3 pages must be exactly 12288 bytes.
        QCOMPARE(bytes.size(), part.pages * 4096);
        // The flash region at the part's offset must equal the file, and the file name appears in
        // the failure message.
        QVERIFY2(emulated->flash(unsigned(part.offset), unsigned(bytes.size())) == bytes, qPrintable(part.file));
    }
    // An MS model has no main-info part: two erases, else three.
    QCOMPARE(emulated->eraseCount(), parts.size());
    QCOMPARE(emulated->writeCompletedCount(), 1);
    // The first signal argument is the stage text and the second is a fraction that must end at 1.
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Completed, reboot your device with factory reset"));
    QCOMPARE(progress.last().at(1).toFloat(), 1.f);
    // Every MIDI port the job opened must be closed again.
    QCOMPARE(bus->openInputs(), 0);
    QCOMPARE(bus->openOutputs(), 0);
}

QTEST_GUILESS_MAIN(TestPedalJobsFirmware)
#include "tst_pedaljobs_firmware.moc"
