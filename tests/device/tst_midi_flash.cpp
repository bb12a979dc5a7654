// Flash and firmware commands of Midi against an emulated pedal in its
// firmware-update mode: erase with its wait, block writes (a last partial block
// is padded, never dropped), the multi-part progress, the end commands, the
// firmware change and the two image-file writers.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "emulatedbustestutil.h"
#include "emulatedpedal.h"
#include "midi.h"
#include "specialfiles.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Fault = EmulatedPedal::FaultKind;
using Kind = EmulatedPedal::MessageKind;
// Registers the fault enum with the meta-type system so it can serve as a data column type in
// blockFailures_data and be read back with QFETCH.
Q_DECLARE_METATYPE(EmulatedPedal::FaultKind)

namespace {

// Every successful Midi call is expected to return exactly this text; any other value is treated
// as that call's error message.
const QString ok = QStringLiteral("ok");

// Builds a repeatable byte pattern where the seed shifts every byte, so two buffers written to
// neighbouring ranges can be told apart. For example, with seed 1 the first byte is 7, and with
// seed 5 it is 35.
QByteArray content(int size, int seed = 1)
{
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 7) & 0xFF);
    return data;
}

// Turns each captured emission into a (text, value) pair so a whole sequence of progress reports
// can be checked in one QCOMPARE. It assumes the spied signal carries a string and then a float.
QList<QPair<QString, float>> calls(const QSignalSpy &spy)
{
    QList<QPair<QString, float>> list;
    for (const QList<QVariant> &call : spy)
        list << qMakePair(call.at(0).toString(), call.at(1).toFloat());
    return list;
}

// Keeps only the text of each emission, for checks where the order of messages matters but the
// fractions do not.
QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &call : spy)
        list << call.at(0).toString();
    return list;
}

} // namespace

// Every test function calls start() to build a fresh bus, pedal and Midi, and cleanup() releases
// them after each row, so no flash contents or injected faults carry over between rows.
class TestMidiFlash : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and after every data row.
    void cleanup();

    void eraseFlash_data();
    void eraseFlash();
    void writeFsBlocks();
    void partialBlockIsPadded_data();
    void partialBlockIsPadded();
    void writeMultiPartProgress();
    void blockFailures_data();
    void blockFailures();
    void endCommands_data();
    void endCommands();
    void imageFile_data();
    void imageFile();
    void changeFirmware_data();
    void changeFirmware();

private:
    // The global device index is set before anything else is built. The bus is installed before
    // Midi is constructed, and both the connection check and the firmware-update-mode check must
    // return ok before a test may start talking to the pedal.
    void start(DeviceManager::DeviceNumber model);

    // The bus and the pedal are shared; Midi is owned here alone, and all three are given up in
    // cleanup().
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    std::unique_ptr<Midi> m_midi;
};

void TestMidiFlash::start(DeviceManager::DeviceNumber model)
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(model);
    m_bus = VirtualMidiBus::create();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(model), EmulatedPedal::Mode::FirmwareUpdate);
    m_bus->install();
    m_midi = std::make_unique<Midi>();
    QCOMPARE(m_midi->connectToDevice(), ok);
    QCOMPARE(m_midi->isDeviceInFirmwareUpdateMode(), ok);
    // Flash full of zeros, so erased ranges show.
    m_pedal->setFlash(QByteArray(int(m_pedal->flashSize()), 0));
}

void TestMidiFlash::cleanup()
{
    // This runs even when a test returned early after a failed check, so a broken row cannot leave
    // the bus installed for the next row.
    EmulatedBusTest::release(m_midi, m_bus, m_pedal);
}

void TestMidiFlash::eraseFlash_data()
{
    // Stored as an int so that -1 can mean that no fault is injected; the fault enum values are
    // cast into this column.
    QTest::addColumn<int>("fault"); // -1: none
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("erased");
    QTest::newRow("acknowledged") << -1 << ok << true;
    // With no reply, the pedal neither erases nor answers, so the range keeps its zeros.
    QTest::newRow("no reply") << int(Fault::NoReply) << "Erase Flash: response time from the device has expired" << false;
    // A corrupted acknowledgement still leaves the range erased: only the reply is damaged, yet
    // the call must report an error.
    QTest::newRow("wrong reply") << int(Fault::CorruptReplyCrc) << "Erase flash memory error" << true;
}

void TestMidiFlash::eraseFlash()
{
    QFETCH(int, fault);
    QFETCH(QString, result);
    QFETCH(bool, erased);
    start(DeviceManager::G1_Four);
    // The fault is tied to erase messages only, so the connection made in start() is not affected.
    if (fault >= 0)
        m_pedal->injectFault(Fault(fault), Kind::EraseFlash);

    const unsigned address = 0x102000;
    QSignalSpy progress(m_midi.get(), &Midi::progress);
    QElapsedTimer timer;
    timer.start();
    // 0x7000 bytes is 7 pages of 0x1000. That gives the wait checked below: 7 × 50 + 600 = 950 ms.
    QCOMPARE(m_midi->eraseFlash(address, 0x7000, "Erasing", 0.25f), result);
    // The pedal is given 7 x 50 + 600 ms before the reply is read.
    QVERIFY(timer.elapsed() >= 950);
    // Progress is reported once, with the caller's text and fraction, before the outcome is known,
    // so failing rows emit it too.
    QCOMPARE(calls(progress), (QList<QPair<QString, float>>{{"Erasing", 0.25f}}));
    QCOMPARE(m_pedal->flash(address, 0x7000) == QByteArray(0x7000, char(0xFF)), erased);
    // The bytes just outside the range stay zero, which shows the erase covers exactly [address,
    // address + 0x7000).
    QCOMPARE(m_pedal->flash(address - 1, 1), QByteArray(1, 0));
    QCOMPARE(m_pedal->flash(address + 0x7000, 1), QByteArray(1, 0));
}

void TestMidiFlash::writeFsBlocks()
{
    start(DeviceManager::G1_Four);
    const unsigned address = 0x102000;
    // The range is erased first because the pedal counts any block programmed over cells that are
    // not erased; the check below expects that count to be 0.
    QCOMPARE(m_midi->eraseFlash(address, 0x1000, "e", 0), ok);
    QByteArray data = content(4096);
    QSignalSpy progress(m_midi.get(), &Midi::writeProgress);
    // With progress on, 4096 bytes go as two 2048-byte blocks. The start report comes at 0, then
    // one report follows each block: 1/2 = 0.5 and 2/2 = 1.0.
    QCOMPARE(m_midi->writeFs(address, data, true), ok);
    QCOMPARE(calls(progress), (QList<QPair<QString, float>>{
                                  {"Start data transmit", 0.f}, {"Data transmit", 0.5f}, {"Data transmit", 1.f}}));
    QCOMPARE(m_pedal->blockWriteCount(), 2);
    QCOMPARE(m_pedal->flash(address, 4096), data);
    QCOMPARE(m_pedal->programmedOverUnerased(), 0);

    progress.clear();
    QCOMPARE(m_midi->eraseFlash(address + 0x1000, 0x1000, "e", 0), ok);
    QByteArray more = content(2048, 5);
    // With the flag false, writeProgress is never emitted; the cleared spy must stay empty.
    QCOMPARE(m_midi->writeFs(address + 0x1000, more, false), ok);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(m_pedal->flash(address + 0x1000, 2048), more);
}

void TestMidiFlash::partialBlockIsPadded_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    // The expected block count is size rounded up to 2048-byte blocks: 100 → 1, 3000 → 2, 4097 →
    // 3.
    QTest::newRow("under one block") << 100 << 1;
    QTest::newRow("block and a half") << 3000 << 2;
    QTest::newRow("two blocks and one byte") << 4097 << 3;
}

void TestMidiFlash::partialBlockIsPadded()
{
    QFETCH(int, size);
    QFETCH(int, blocks);
    start(DeviceManager::G1_Four);
    const unsigned address = 0x102000;
    // 0x2000 bytes covers four blocks, which is enough for the three-block row.
    QCOMPARE(m_midi->eraseFlash(address, 0x2000, "e", 0), ok);
    QByteArray data = content(size);
    QCOMPARE(m_midi->writeFs(address, data, false), ok);
    QCOMPARE(m_pedal->blockWriteCount(), blocks);
    // Every byte given is written; the rest of the last block stays erased.
    QCOMPARE(m_pedal->flash(address, unsigned(size)), data);
    // For example, 3000 bytes in 2 blocks leaves 4096 − 3000 = 1096 bytes after the data that must
    // still read 0xFF. For 4097 bytes it is 6144 − 4097 = 2047.
    const int padding = blocks * 2048 - size;
    QCOMPARE(m_pedal->flash(address + unsigned(size), unsigned(padding)), QByteArray(padding, char(0xFF)));

    int pagesDone = 0;
    // The range is erased again so that the multi-part write() path also starts from erased flash
    // and is checked on its own.
    QCOMPARE(m_midi->eraseFlash(address, 0x2000, "e", 0), ok);
    QCOMPARE(m_midi->write(address, data, "FW", 2, pagesDone), ok);
    QCOMPARE(m_pedal->flash(address, unsigned(size)), data);
}

void TestMidiFlash::writeMultiPartProgress()
{
    start(DeviceManager::G1_Four);
    const unsigned address = 0x33000;
    QCOMPARE(m_midi->eraseFlash(address, 0x2000, "e", 0), ok);
    QByteArray data = content(8192);
    // Three of ten pages are already done, so the start report is 3/10 = 0.3.
    int pagesDone = 3;
    QSignalSpy progress(m_midi.get(), &Midi::progress);
    // The 8192 bytes go as four blocks. The fraction rises by a tenth only when a whole 4096-byte
    // page completes: 2048 → 0.3, 4096 → 0.4, 6144 → 0.4, 8192 → 0.5.
    QCOMPARE(m_midi->write(address, data, "Main.bin", 10, pagesDone), ok);
    // The counter advances by the pages written (8192 / 4096 = 2), so several parts can share one
    // counter across calls.
    QCOMPARE(pagesDone, 5);
    QCOMPARE(calls(progress), (QList<QPair<QString, float>>{{"Start data transmit - Main.bin", 0.3f},
                                                            {"Data transmit - Main.bin", 0.3f},
                                                            {"Data transmit - Main.bin", 0.4f},
                                                            {"Data transmit - Main.bin", 0.4f},
                                                            {"Data transmit - Main.bin", 0.5f}}));
    QCOMPARE(m_pedal->flash(address, 8192), data);
}

void TestMidiFlash::blockFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("blocksWritten");
    // nth picks which WriteBlock message the fault hits. A lost second reply leaves only the first
    // block written.
    QTest::newRow("second block lost") << Fault::NoReply << 2
                                       << "Data transmit: response time from the device has expired" << 1;
    // A corrupted incoming block is rejected by the pedal, so nothing is written.
    QTest::newRow("first block corrupted on the way") << Fault::CorruptIncoming << 1 << "Write error" << 0;
    // A wrong acknowledgement on block 2 still lets that block be written, so 2 are counted, yet
    // the write fails.
    QTest::newRow("acknowledgement wrong") << Fault::CorruptReplyCrc << 2 << "Write error" << 2;
}

void TestMidiFlash::blockFailures()
{
    QFETCH(Fault, fault);
    QFETCH(int, nth);
    QFETCH(QString, result);
    QFETCH(int, blocksWritten);
    start(DeviceManager::G1_Four);
    const unsigned address = 0x102000;
    QCOMPARE(m_midi->eraseFlash(address, 0x2000, "e", 0), ok);
    m_pedal->injectFault(fault, Kind::WriteBlock, nth);
    QByteArray data = content(8192);
    // 8192 bytes make four blocks; every row fails before the fourth.
    QCOMPARE(m_midi->writeFs(address, data, true), result);
    QCOMPARE(m_pedal->blockWriteCount(), blocksWritten);
    // The first failure ends the write: no block after it is sent.
    QCOMPARE(m_pedal->messageCount(Kind::WriteBlock), qMax(nth, 1));

    // The next write goes through.
    QCOMPARE(m_midi->eraseFlash(address, 0x2000, "e", 0), ok);
    // The same data written again after the fault must land intact, which shows the injected fault
    // did not outlast the failed write.
    QCOMPARE(m_midi->writeFs(address, data, false), ok);
    QCOMPARE(m_pedal->flash(address, 8192), data);
}

using EndCommand = QString (Midi::*)();
using ProgressSignal = void (Midi::*)(QString, float);
// Member-function pointer types must be registered before they can be used as test data columns.
Q_DECLARE_METATYPE(EndCommand)
Q_DECLARE_METATYPE(ProgressSignal)

void TestMidiFlash::endCommands_data()
{
    QTest::addColumn<EndCommand>("command");
    QTest::addColumn<ProgressSignal>("signal");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("result");
    // An empty success text marks a row where the command's signal must not fire at all.
    QTest::addColumn<QString>("successText");

    // Pairs each end command with the signal it reports on, its CRC-failure text and its
    // completion text.
    struct Row {
        const char *name;
        EndCommand command;
        ProgressSignal signal;
        QString failure;
        QString success;
    };
    // Each of the four commands gets three rows: acknowledged, no reply and wrong reply.
    const Row rows[] = {
        {"fs", &Midi::endWriteFs, &Midi::writeProgress, "Exit firmware update mode error",
         "Completed, restart your device"},
        {"fw", &Midi::endWriteFw, &Midi::fwChangeProgress, "Exit firmware update mode error",
         "Completed, reboot your device with factory reset"},
        {"fs file", &Midi::endWriteFsFromBinFile, &Midi::fsWriteProgress, "Exit fs write error",
         "Completed, reboot your device"},
        {"fw file", &Midi::endWriteFwFromBinFile, &Midi::fwWriteProgress, "Exit fw write error",
         "Completed, reboot your device"},
    };
    for (const Row &row : rows) {
        QTest::addRow("%s acknowledged", row.name) << row.command << row.signal << -1 << ok << row.success;
        // The no-reply text is the same for all four commands.
        QTest::addRow("%s no reply", row.name) << row.command << row.signal << int(Fault::NoReply)
                                               << "The response time from the device has expired" << QString();
        QTest::addRow("%s wrong reply", row.name) << row.command << row.signal << int(Fault::CorruptReplyCrc)
                                                  << row.failure << QString();
    }
}

void TestMidiFlash::endCommands()
{
    QFETCH(EndCommand, command);
    QFETCH(ProgressSignal, signal);
    QFETCH(int, fault);
    QFETCH(QString, result);
    QFETCH(QString, successText);
    start(DeviceManager::G1_Four);
    if (fault >= 0)
        m_pedal->injectFault(Fault(fault), Kind::WriteCompleted);
    QSignalSpy spy(m_midi.get(), signal);
    // Calls the fetched member function on the Midi instance through ->*.
    QCOMPARE((m_midi.get()->*command)(), result);
    if (successText.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        // On success, one report arrives with the completion text at 1.0, and the pedal sees
        // exactly one completion message.
        QCOMPARE(calls(spy), (QList<QPair<QString, float>>{{successText, 1.f}}));
        QCOMPARE(m_pedal->writeCompletedCount(), 1);
    }
}

void TestMidiFlash::imageFile_data()
{
    QTest::addColumn<bool>("fs");
    // -1 means no file is created; -2 to -4 create the special files listed below.
    QTest::addColumn<qint64>("size"); // -1: no such file
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("erasedPages");
    // 45056 is 11 × 4096, the smallest accepted size, so one byte less is refused.
    QTest::newRow("fs too small") << true << qint64(45055) << "FS file size too small" << 0;
    QTest::newRow("fs smallest") << true << qint64(45056) << ok << 11;
    // One byte past 11 pages needs a twelfth page to be erased.
    QTest::newRow("fs part page") << true << qint64(45057) << ok << 12;
    // 134217728 is 128 MiB, so this size is one byte over the limit.
    QTest::newRow("fs too large") << true << qint64(134217729) << "FS file size too large" << 0;
    // %1 is replaced with the file's path before comparing.
    QTest::newRow("fs missing") << true << qint64(-1) << "Error open file %1" << 0;
    // Not files at all: refused unread and without waiting (-2 FIFO, -3 folder, -4 /dev/zero).
    QTest::newRow("fs fifo") << true << qint64(-2) << "%1 is not a regular file" << 0;
    QTest::newRow("fw folder") << false << qint64(-3) << "%1 is not a regular file" << 0;
    QTest::newRow("fw link to /dev/zero") << false << qint64(-4) << "%1 is not a regular file" << 0;
    QTest::newRow("fw too small") << false << qint64(45055) << "Fw file size too small" << 0;
    QTest::newRow("fw part page") << false << qint64(45057) << ok << 12;
    QTest::newRow("fw too large") << false << qint64(134217729) << "Fw file size too large" << 0;
}

void TestMidiFlash::imageFile()
{
    QFETCH(bool, fs);
    QFETCH(qint64, size);
    QFETCH(QString, result);
    QFETCH(int, erasedPages);
    start(DeviceManager::G1_Four);

    QTemporaryDir dir;
    const QString path = dir.filePath("image.bin");
    // Content is only built for sizes under 1,000,000 bytes. The oversize row gets a sparse file
    // from resize(), so the test never allocates 128 MiB. Negative sizes get no data.
    const QByteArray data = size > 0 && size < 1000000 ? content(int(size), 3) : QByteArray();
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (data.isEmpty())
            QVERIFY(file.resize(size)); // sparse: never read, the size alone refuses it
        else
            file.write(data);
    }
    // The index is -size − 2: −2 → FIFO, −3 → folder, −4 → device.
    if (size <= -2) {
        const SpecialFiles::Kind kinds[] = {SpecialFiles::Fifo, SpecialFiles::Folder, SpecialFiles::Device};
        QVERIFY(SpecialFiles::make(kinds[-size - 2], path));
    }
    if (result.contains("%1"))
        result = result.arg(path);
    SpecialFiles::Watchdog watchdog;

    // The FS writer picks its own address; the FW writer is given 0x33000 here and expected to
    // write there.
    const unsigned address = fs ? 0x102000 : 0x33000;
    const ProgressSignal signal = fs ? &Midi::fsWriteProgress : &Midi::fwWriteProgress;
    QSignalSpy spy(m_midi.get(), signal);
    // Both writers take a file URL, not a plain path.
    const QString url = QUrl::fromLocalFile(path).toString();
    QCOMPARE(fs ? m_midi->writeFsFromBinFile(url) : m_midi->writeFwFromBinFile(url, address), result);
    // The start text is emitted even on refusal rows; spy.first() relies on at least one emission.
    QCOMPARE(spy.first().at(0).toString(), fs ? QStringLiteral("Start writing FS") : QStringLiteral("Start writing FW"));
    // An accepted file is erased in one erase message; refused files are never erased.
    QCOMPARE(m_pedal->eraseCount(), erasedPages > 0 ? 1 : 0);
    if (result != ok)
        return;

    const QString part = fs ? QStringLiteral("FS.bin") : QStringLiteral("FW");
    const QStringList seen = texts(spy);
    QCOMPARE(seen.at(1), fs ? QStringLiteral("Erasing flash memory for FS.bin") : QStringLiteral("Erasing flash memory for FW"));
    QCOMPARE(seen.at(2), "Start data transmit - " + part);
    // One transmit report per 2048-byte block, rounded up: 45057 bytes → 23 reports.
    QCOMPARE(seen.count("Data transmit - " + part), int((size + 2047) / 2048));
    QCOMPARE(calls(spy).last(), qMakePair(fs ? QStringLiteral("Writing FS bin completed")
                                             : QStringLiteral("Writing FW bin completed"),
                                          1.f));
    // For example, 12 pages is 49152 bytes, so for 45057 bytes the 4095 bytes after the data must
    // read 0xFF, and the 16 bytes beyond the erased range keep the zeros from start().
    const unsigned erased = unsigned(erasedPages) * 4096;
    QCOMPARE(m_pedal->flash(address, unsigned(size)), data);
    QCOMPARE(m_pedal->flash(address + unsigned(size), erased - unsigned(size)),
             QByteArray(int(erased - unsigned(size)), char(0xFF)));
    QCOMPARE(m_pedal->flash(address + erased, 16), QByteArray(16, 0));

    // The relay ends with the write.
    const int before = spy.count();
    // If the forwarding from progress to the file signal were still connected, this emission would
    // add one to the spy.
    emit m_midi->progress("after", 0);
    QCOMPARE(spy.count(), before);
}

void TestMidiFlash::changeFirmware_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("mainFile");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("parts");
    // The parts column lists the names from the erase reports in the order they are expected.
    QTest::newRow("MS model: main and preset") << int(DeviceManager::MS_50G) << "devices/devices.json" << ok
                                               << QStringList{"Main.bin", "Preset.bin"};
    QTest::newRow("G1 Four: main info, main, preset") << int(DeviceManager::G1_Four) << "devices/devices.json" << ok
                                                      << QStringList{"Main_Info.bin", "Main.bin", "Preset.bin"};
    // A missing main resource is refused before any erase, so no part is listed.
    QTest::newRow("main part missing") << int(DeviceManager::G1_Four) << "devices/missing.bin"
                                       << "Error open file Main.bin from resource" << QStringList{};
}

void TestMidiFlash::changeFirmware()
{
    QFETCH(int, target);
    QFETCH(QString, mainFile);
    QFETCH(QString, result);
    QFETCH(QStringList, parts);
    // The model travels as an int column and is cast back here.
    const auto model = DeviceManager::DeviceNumber(target);
    start(model);

    // Small compiled-in files stand in for the firmware parts, so the write stays short.
    Device *device = DeviceManager::Instance()->getDeviceByNumber(model);
    const QString savedMain = device->fwMainFile();
    const QString savedInfo = device->fwMainInfoFile();
    const QString savedPreset = device->fwPresetFile();
    const int savedMainPages = device->fwMainPageSize();
    const int savedInfoPages = device->fwMainInfoPageSize();
    const int savedPresetPages = device->fwPresetPageSize();
    // The Device comes from a singleton that outlives this test, so the guard puts the six
    // settings back on every return, including after a failed check.
    auto restore = qScopeGuard([&]() {
        device->setFwMainFile(savedMain);
        device->setFwMainInfoFile(savedInfo);
        device->setFwPresetFile(savedPreset);
        device->setFwMainPageSize(savedMainPages);
        device->setFwMainInfoPageSize(savedInfoPages);
        device->setFwPresetPageSize(savedPresetPages);
    });
    // Pages are the resource size rounded up to 4096. A resource that does not exist reports size
    // 0, so it gets 0 pages; hence the qMax(1, …) for the main file.
    auto pagesOf = [](const QString &file) { return int((QFileInfo(":/" + file).size() + 4095) / 4096); };
    device->setFwMainFile(mainFile);
    device->setFwMainPageSize(qMax(1, pagesOf(mainFile)));
    device->setFwMainInfoFile("drums/drums.json");
    device->setFwMainInfoPageSize(pagesOf("drums/drums.json"));
    device->setFwPresetFile("qt/etc/qt.conf");
    device->setFwPresetPageSize(1);

    QSignalSpy spy(m_midi.get(), &Midi::fwChangeProgress);
    QCOMPARE(m_midi->changeFw(model), result);
    const QStringList seen = texts(spy);
    QCOMPARE(seen.first(), QStringLiteral("Start changing firmware"));
    QStringList erased;
    for (const QString &text : seen) {
        // 25 is the length of "Erasing flash memory for ", so only the part name is kept.
        if (text.startsWith("Erasing flash memory for "))
            erased << text.mid(25);
    }
    QCOMPARE(erased, parts);
    // One erase message per part: the failing row erases nothing.
    QCOMPARE(m_pedal->eraseCount(), parts.size());
    if (result != ok)
        return;
    QCOMPARE(calls(spy).last(), qMakePair(QStringLiteral("Changing firmware completed"), 1.f));

    // Compares each resource's full contents with flash at the device's offset for that part.
    auto check = [&](const QString &file, int offset) {
        QFile f(":/" + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(m_pedal->flash(unsigned(offset), unsigned(bytes.size())), bytes);
    };
    check(mainFile, device->fwMainOffset());
    check("qt/etc/qt.conf", device->fwPresetOffset());
    if (parts.contains("Main_Info.bin"))
        check("drums/drums.json", device->fwMainInfoOffset());
    else
        QCOMPARE(m_pedal->flash(unsigned(device->fwMainInfoOffset()), 4), QByteArray(4, 0));
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestMidiFlash)
#include "tst_midi_flash.moc"
