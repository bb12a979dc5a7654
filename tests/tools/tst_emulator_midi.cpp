// The emulated pedal driven through the program's own Midi over in-process
// virtual ports: the paths where the pedal's answers and refusals matter.

#include "emulatedpedal.h"
#include "emulatortestutil.h"
#include "manualpedalclock.h"
#include "pedalprofile.h"
#include "virtualmidibus.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "devicesearch.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "midi.h"

#include <QSignalSpy>
#include <QtTest>

using namespace EmulatorTest;
using Mode = EmulatedPedal::Mode;
using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;

namespace {

// This is the message that every reply timeout in these tests is expected to produce.
const QString timeoutText = QStringLiteral("The response time from the device has expired");

} // namespace

class TestEmulatorMidi : public QObject
{
    Q_OBJECT

private:
    // A fresh bus is created for each test in init, so pedals and port counts never carry over
    // between tests.
    std::shared_ptr<VirtualMidiBus> m_bus;

    // handle receives the pedal's id on the bus, which unplug and replug take later.
    std::shared_ptr<EmulatedPedal> plug(int number, Mode mode = Mode::Normal, int *handle = nullptr)
    {
        return m_bus->addPedal(PedalProfile::fromCatalog(number), mode, handle);
    }
    void current(int number)
    {
        // Midi takes this global selection when it connects, so it must be set before
        // connectToDevice.
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(number));
    }

private slots:
    void init()
    {
        m_bus = VirtualMidiBus::create();
        // Once installed, Midi and DeviceSearch open the bus's virtual ports instead of real ones.
        m_bus->install();
        current(DeviceManager::G1_Four);
    }
    void cleanup()
    {
        // This puts back the program's own reply wait, 0 as in slowPedal_data, so a wait one test
        // sets does not leak into the next.
        Midi::setReplyWaitForTest(0);
        VirtualMidiBus::uninstall();
        // Every port a test opened must be closed by now. The counts are checked after uninstall,
        // on this test's own bus.
        QCOMPARE(m_bus->openInputs(), 0);
        QCOMPARE(m_bus->openOutputs(), 0);
        m_bus.reset();
    }

    void connectFindsTheRightPedal_data();
    void connectFindsTheRightPedal();
    void connectKeepsTheModelTaken();
    void fileRoundTrip();
    void uploadInterrupted_data();
    void uploadInterrupted();
    void readInterrupted_data();
    void readInterrupted();
    void imageWrittenThenReadInNormalMode();
    void blockRefusedOnBadChecksum();
    void slowPedal_data();
    void slowPedal();
    void searchCountsAndReports();
    void searchOnItsOwnThread();
    void firstGenerationReadKeepsThePedalAsItWas();
    void secondGenerationReadCleansThePedal();
};

void TestEmulatorMidi::connectFindsTheRightPedal_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("identityRequests"); // to the G1 Four
    QTest::newRow("wrong model first") << "B1 Four, G1 Four" << "ok" << 1;
    QTest::newRow("through port first") << "through, G1 Four" << "ok" << 1;
    // A port whose name starts with "Zoom" is passed over without a single identity request.
    QTest::newRow("Zoom-cased port") << "Zoom G1 Four" << "Device not found" << 0;
    // Asked again in case the reply was garbled on the way.
    QTest::newRow("wrong identity") << "G1 Four as sub id 1" << "Device not found" << 3;
    QTest::newRow("MS Plus answers") << "MS-50G+" << "Device not found" << 0;
    // Nothing is plugged, so g1 stays null and the identity count is not checked.
    QTest::newRow("nothing plugged") << "" << "Device not found" << 0;
}

void TestEmulatorMidi::connectFindsTheRightPedal()
{
    QFETCH(QString, setup);
    QFETCH(QString, result);
    QFETCH(int, identityRequests);
    std::shared_ptr<EmulatedPedal> g1;
    // The other ports are added before the G1 Four, so they come first and connect has to skip
    // them.
    if (setup.startsWith("B1 Four"))
        plug(DeviceManager::B1_Four);
    if (setup.startsWith("through"))
        m_bus->addPort("Midi Through Port-0", "Midi Through Port-0");
    if (setup.contains("MS-50G+"))
        m_bus->plugPedal(std::make_shared<EmulatedPedal>(PedalProfile::msPlus(0)));
    if (setup.startsWith("Zoom")) {
        g1 = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::G1_Four));
        m_bus->plugPedal(g1, "Zoom G1 Four", "Zoom G1 Four");
    } else if (setup.contains("G1 Four")) {
        g1 = plug(DeviceManager::G1_Four);
    }
    // Every row containing "sub id 1" also plugs a G1 Four, so g1 is set here.
    if (setup.contains("sub id 1"))
        g1->setIdentityOverride(0x6E, 0x01);

    Midi midi;
    QCOMPARE(midi.connectToDevice(), result);
    // Only a successful connect leaves an input open; a failed search must close what it tried.
    QCOMPARE(m_bus->openInputs(), result == "ok" ? 1 : 0);
    if (g1)
        QCOMPARE(g1->messageCount(Kind::Identity), identityRequests);
    if (result == "ok") {
        QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));
        // A pedal in normal mode answers the update-mode check with this text instead of "ok".
        QCOMPARE(midi.isDeviceInFirmwareUpdateMode(), QStringLiteral("SwitchToUpdateMode"));
        QCOMPARE(midi.onPcMode(), QStringLiteral("ok"));
        QVERIFY(g1->pcMode());
    }
    midi.cleanup();
}

// A job talks to the model it took as it started, though the choice changes
// while it connects; a link that closed its ports takes the choice again.
void TestEmulatorMidi::connectKeepsTheModelTaken()
{
    // Both pedals are on the bus, so the upload's destination shows which model the link used.
    auto b1 = plug(DeviceManager::B1_Four);
    auto g1 = plug(DeviceManager::G1_Four);
    Midi midi;
    // The target is taken while the G1 Four is selected. Switching to the B1 Four on the next line
    // must not change this connect.
    midi.takeTarget();
    current(DeviceManager::B1_Four);
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.targetNumber(), DeviceManager::G1_Four);
    QCOMPARE(midi.uploadFile("TAKEN.ZD2", "g1"), QStringLiteral("ok"));
    QVERIFY(g1->hasFile("TAKEN.ZD2"));
    QVERIFY(!b1->hasFile("TAKEN.ZD2"));

    midi.cleanup();
    // After cleanup has closed the ports, the next connect takes the current selection, now the B1
    // Four.
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.targetNumber(), DeviceManager::B1_Four);
    QCOMPARE(midi.uploadFile("AGAIN.ZD2", "b1"), QStringLiteral("ok"));
    QVERIFY(b1->hasFile("AGAIN.ZD2"));
    midi.cleanup();
}

void TestEmulatorMidi::fileRoundTrip()
{
    auto pedal = plug(DeviceManager::G1_Four);
    pedal->setFile("FLST_SEQ.ZT2", pattern(8502, 1));
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));

    const QByteArray data = pattern(1025, 2);
    QCOMPARE(midi.uploadFile("LONGNAME_X.ZD2", data), QStringLiteral("ok")); // sent cut to 12 bytes
    // The name is cut to its first 12 bytes, and the pedal keeps files in creation order.
    QCOMPARE(pedal->fileNames(), QStringList({"FLST_SEQ.ZT2", "LONGNAME_X.Z"}));
    QCOMPARE(pedal->file("LONGNAME_X.Z"), data);
    // 1025 bytes take three parts: 512, 512 and 1.
    QCOMPARE(pedal->messageCount(Kind::WritePart), 3);
    // A finished upload must leave no transfer open on the pedal.
    QVERIFY(!pedal->transferOpen());

    QByteArray back;
    QCOMPARE(midi.readFile("LONGNAME_X.Z", back), QStringLiteral("ok"));
    QCOMPARE(back, data);

    const QVariantMap list = midi.getFileList();
    QCOMPARE(list.value("result").toString(), QStringLiteral("ok"));
    QCOMPARE(list.value("fileList").toStringList(), pedal->fileNames());
    // byteSizeList follows fileList order, so index 1 is the uploaded file.
    QCOMPARE(list.value("byteSizeList").toList().value(1).toUInt(), 1025u);
    QCOMPARE(list.value("pageSizeList").toList().value(0).toUInt(), 3u);

    const QVariantMap usage = midi.getFsPageSize();
    QCOMPARE(usage.value("fsPageSize").toUInt(), pedal->totalPages());
    // Four pages are in use, as the later test counts them: 3 for the 8502-byte list and 1 for the
    // 1025-byte file.
    QCOMPARE(usage.value("freePageSize").toUInt(), pedal->totalPages() - 4);

    QCOMPARE(midi.deleteFile("LONGNAME_X.Z"), QStringLiteral("ok"));
    // A second delete of the same name fails, so the first one really removed the file.
    QCOMPARE(midi.deleteFile("LONGNAME_X.Z"), QStringLiteral("Error deleting file LONGNAME_X.Z"));
    QCOMPARE(midi.uploadFile("FLST_SEQ.ZT2", data),
             QStringLiteral("Error writing file FLST_SEQ.ZT2, bad file name or file exist"));
    // The refused upload leaves the existing file's contents untouched.
    QCOMPARE(pedal->file("FLST_SEQ.ZT2"), pattern(8502, 1));
    midi.cleanup();
}

void TestEmulatorMidi::uploadInterrupted_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("partialLeft");
    QTest::newRow("part corrupted in transit") << int(Fault::CorruptIncoming) << "Writing error, bad packet" << false;
    QTest::newRow("part lost") << int(Fault::NoReply) << timeoutText << false;
    // Only a pedal that vanished keeps what it took, because the program's abort never reaches it.
    QTest::newRow("pedal unplugged") << int(Fault::Disappear) << timeoutText << true;
}

void TestEmulatorMidi::uploadInterrupted()
{
    QFETCH(int, fault);
    QFETCH(QString, result);
    QFETCH(bool, partialLeft);
    int handle = 0;
    auto pedal = plug(DeviceManager::G1_Four, Mode::Normal, &handle);
    {
        Midi midi;
        QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
        // The fault hits the second of three parts (512, 512, 476 bytes). The first 512 bytes are
        // already stored when it fires.
        pedal->injectFault(Fault(fault), Kind::WritePart, 2);
        QCOMPARE(midi.uploadFile("CUT.ZD2", pattern(1500, 3)), result);
        // The abort closes and deletes, so only a pedal that vanished keeps the part it took.
        QCOMPARE(pedal->hasFile("CUT.ZD2"), partialLeft);
        if (partialLeft)
            QCOMPARE(pedal->file("CUT.ZD2"), pattern(1500, 3).left(512));
        midi.cleanup();
    }
    // The pedal is replugged and restarted so the next link meets a pedal with no transfer left
    // open from the failed one.
    m_bus->replug(handle);
    pedal->restart(Mode::Normal);
    Midi next;
    QCOMPARE(next.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(next.uploadFile("NEXT.ZD2", "abc"), QStringLiteral("ok"));
    QCOMPARE(pedal->file("NEXT.ZD2"), QByteArray("abc"));
    next.cleanup();
}

void TestEmulatorMidi::readInterrupted_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("bytesKept");
    // Per part: check, part request, check that brings the data.
    QTest::newRow("second part's checksum") << int(Fault::CorruptReplyCrc) << int(Kind::CheckOrRun) << 4 << 0
                                             << "Checksum error" << 512;
    QTest::newRow("file information cut short") << int(Fault::ShortReply) << int(Kind::FileInfo) << 1 << 20
                                                 << "The reply from the device is too short" << 0;
    // The second check is the first part's data reply, so nothing has been kept yet.
    QTest::newRow("data reply cut short") << int(Fault::ShortReply) << int(Kind::CheckOrRun) << 2 << 12
                                           << "The reply from the device is too short" << 0;
    // The third check is the readiness check for the second part. Losing it times out after the
    // first 512 bytes.
    QTest::newRow("readiness check lost") << int(Fault::NoReply) << int(Kind::CheckOrRun) << 3 << 0 << timeoutText
                                           << 512;
}

void TestEmulatorMidi::readInterrupted()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    QFETCH(int, bytesKept);
    auto pedal = plug(DeviceManager::G1_Four);
    // 1200 bytes take three 512-byte parts, the last holding 176 bytes.
    pedal->setFile("R.ZD2", pattern(1200, 4));
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    // param goes to the pedal with the fault; rows that need none pass 0.
    pedal->injectFault(Fault(fault), Kind(on), nth, param);
    QByteArray data;
    QCOMPARE(midi.readFile("R.ZD2", data), result);
    // data holds exactly what arrived before the failure, and nothing from a partial reply.
    QCOMPARE(data, pattern(1200, 4).left(bytesKept));
    // The next operation starts afresh.
    data.clear();
    // The fault does not come back on the retry, which must read the whole file again from the
    // start.
    QCOMPARE(midi.readFile("R.ZD2", data), QStringLiteral("ok"));
    QCOMPARE(data, pattern(1200, 4));
    midi.cleanup();
}

void TestEmulatorMidi::imageWrittenThenReadInNormalMode()
{
    current(DeviceManager::G3n);
    auto pedal = plug(DeviceManager::G3n, Mode::FirmwareUpdate);
    const PedalProfile p = pedal->profile();
    QByteArray image = buildImage(2, p.fsPageCount, {{"FLST_SEQ.ZT2", pattern(8502, 5)}, {"FX.ZD2", pattern(3000, 6)}});
    // 0xF000 is 61440 bytes, thirty 2048-byte blocks, which matches blockWriteCount below.
    QCOMPARE(image.size(), 0xF000);
    {
        Midi midi;
        QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
        QCOMPARE(midi.isDeviceInFirmwareUpdateMode(), QStringLiteral("ok"));
        QCOMPARE(midi.eraseFlash(p.fsOffset, unsigned(image.size()), "Erasing flash memory", 0), QStringLiteral("ok"));
        QCOMPARE(midi.writeFs(p.fsOffset, image, true), QStringLiteral("ok"));
        QCOMPARE(midi.endWriteFs(), QStringLiteral("ok"));
        // The link is closed inside this scope before the restart, so the normal-mode link below
        // is new.
        midi.cleanup();
    }
    QCOMPARE(pedal->eraseCount(), 1);
    QCOMPARE(pedal->blockWriteCount(), 30);
    QCOMPARE(pedal->flash(p.fsOffset, unsigned(image.size())), image);
    pedal->restart(Mode::Normal);
    // On a restart in normal mode the pedal parses its flash into files. An empty error list means
    // the written image held together.
    QCOMPARE(pedal->imageErrors(), QStringList());
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));
    QCOMPARE(midi.getFileList().value("fileList").toStringList(), QStringList({"FLST_SEQ.ZT2", "FX.ZD2"}));
    QByteArray fx;
    QCOMPARE(midi.readFile("FX.ZD2", fx), QStringLiteral("ok"));
    QCOMPARE(fx, pattern(3000, 6));
    midi.cleanup();
}

void TestEmulatorMidi::blockRefusedOnBadChecksum()
{
    current(DeviceManager::G1_Four);
    auto pedal = plug(DeviceManager::G1_Four, Mode::FirmwareUpdate);
    const PedalProfile p = pedal->profile();
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    // An erase at 0x1000 into the area is accepted, while one at 0x800 is refused. The test pins
    // which start offsets the pedal accepts.
    QCOMPARE(midi.eraseFlash(p.fsOffset + 0x1000, 0x1000, "Erasing", 0), QStringLiteral("ok"));
    QCOMPARE(midi.eraseFlash(p.fsOffset + 0x800, 0x1000, "Erasing", 0), QStringLiteral("Erase flash memory error"));
    QByteArray data = pattern(3 * 2048, 7);
    // The data is three 2048-byte blocks, and the second one is corrupted in transit.
    pedal->injectFault(Fault::CorruptIncoming, Kind::WriteBlock, 2);
    QCOMPARE(midi.writeFs(p.fsOffset + 0x1000, data, false), QStringLiteral("Write error"));
    // The write stops at the refused block, so only the first block is counted.
    QCOMPARE(pedal->blockWriteCount(), 1);
    // The earlier 0x1000-byte erase covered this second block, so it still reads as erased 0xFF
    // bytes.
    QCOMPARE(pedal->flash(p.fsOffset + 0x1000 + 2048, 2048), QByteArray(2048, char(0xFF)));
    midi.cleanup();
}

void TestEmulatorMidi::slowPedal_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("lagMs"); // what every wait lasts longer than it says
    QTest::addColumn<int>("waitMs"); // the reply wait a test sets; 0: the program's own
    QTest::addColumn<QString>("result");
    const QString tooLate = "Check device: response time from the device has expired";
    // Rows bracket the limit: a delay of exactly replyWaitMs passes, replyWaitMs + 1 fails, and
    // the same holds at 300 and 301 with a wait the test sets.
    QTest::newRow("a little late") << 200 << 0 << 0 << "ok";
    QTest::newRow("at the end of the wait") << Midi::replyWaitMs << 0 << 0 << "ok";
    QTest::newRow("just after the wait") << Midi::replyWaitMs + 1 << 0 << 0 << tooLate;
    QTest::newRow("too late") << 2100 << 0 << 0 << tooLate;
    // On a busy machine each look at the queue comes later than planned; the
    // wait still ends when its time is up.
    QTest::newRow("a little late, busy machine") << 200 << 20 << 0 << "ok";
    QTest::newRow("too late, busy machine") << 2100 << 20 << 0 << tooLate;
    QTest::newRow("within a wait the test set") << 300 << 0 << 300 << "ok";
    QTest::newRow("after a wait the test set") << 301 << 0 << 300 << tooLate;
}

void TestEmulatorMidi::slowPedal()
{
    QFETCH(int, delay);
    QFETCH(int, lagMs);
    QFETCH(int, waitMs);
    QFETCH(QString, result);
    // The waits run on this clock alone: the machine's own pace changes nothing.
    const ManualPedalClock clock(lagMs);
    Midi::setReplyWaitForTest(waitMs);
    auto pedal = plug(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    // The delay is set only after connecting, so just the mode query is slowed.
    pedal->setReplyDelay(delay);
    // The mode starts at OtherMode, so a failed query cannot leave NormalMode behind by accident.
    Midi::Mode mode = Midi::OtherMode;
    QCOMPARE(midi.getMode(mode), result);
    QCOMPARE(mode == Midi::NormalMode, result == "ok");
    midi.cleanup();
}

void TestEmulatorMidi::searchCountsAndReports()
{
    int first = 0;
    int second = 0;
    plug(DeviceManager::G1_Four, Mode::Normal, &first);
    plug(DeviceManager::G1_Four, Mode::FirmwareUpdate, &second);
    // This pedal has a custom profile outside the catalog. Its absence from the signals below
    // shows that unknown identities are ignored.
    m_bus->plugPedal(std::make_shared<EmulatedPedal>(PedalProfile::custom("Stranger", 0x6E, 0x01, 2)));
    auto ms = plug(DeviceManager::MS_50G);

    DeviceSearch search;
    QSignalSpy connected(&search, &DeviceSearch::deviceConnected);
    QSignalSpy disconnected(&search, &DeviceSearch::deviceDisconected);
    search.searchDevice();
    // Two G1 Four pedals produce a single connected signal, one per model rather than per pedal.
    QCOMPARE(connected.count(), 2);
    QCOMPARE(connected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::MS_50G);
    QCOMPARE(connected.at(1).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
    // The second G1 Four was scanned last: its firmware-update mode is what the catalog holds.
    QVERIFY(!DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->isNormalMode());
    QCOMPARE(ms->messageCount(Kind::Identity), 2);
    // The scan closes every input it opened before returning.
    QCOMPARE(m_bus->openInputs(), 0);

    m_bus->unplug(second);
    // One G1 Four is still plugged, so the model is not reported gone. Its normal mode now
    // replaces what the catalog held.
    search.searchDevice();
    QCOMPARE(connected.count(), 2);
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->isNormalMode());
    m_bus->unplug(first);
    search.searchDevice();
    // Only when the last pedal of the model is unplugged does the scan report it gone.
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(disconnected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
}

void TestEmulatorMidi::searchOnItsOwnThread()
{
    // As the program runs it: the search on a thread of its own, the test (GUI) thread
    // plugging and unplugging meanwhile and serving the search's hand-overs.
    QThread thread;
    // The search is created without a parent so it can move threads. It is deleted by deleteLater
    // once the thread finishes.
    auto *search = new DeviceSearch;
    search->moveToThread(&thread);
    connect(&thread, &QThread::finished, search, &QObject::deleteLater);
    thread.start();
    QSignalSpy connected(search, &DeviceSearch::deviceConnected);
    QSignalSpy disconnected(search, &DeviceSearch::deviceDisconected);
    int handle = 0;
    auto pedal = plug(DeviceManager::B1_Four, Mode::FirmwareUpdate, &handle);
    // The catalog is set to normal mode first, so the check below proves the scan itself wrote
    // update mode.
    DeviceManager::Instance()->getDeviceByNumber(DeviceManager::B1_Four)->setIsNormalMode(true);
    QMetaObject::invokeMethod(search, "searchDevice", Qt::QueuedConnection);
    // QTRY_COMPARE spins this thread's event loop while it waits, which is what serves the
    // search's hand-overs.
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::B1_Four);
    QVERIFY(!DeviceManager::Instance()->getDeviceByNumber(DeviceManager::B1_Four)->isNormalMode());
    QCOMPARE(pedal->messageCount(Kind::ModeQuery), 1);
    m_bus->unplug(handle);
    QMetaObject::invokeMethod(search, "searchDevice", Qt::QueuedConnection);
    QTRY_COMPARE(disconnected.count(), 1);
    // The thread is quit and waited on before it goes out of scope, so it is no longer running
    // when it is destroyed.
    thread.quit();
    thread.wait();
}

namespace {

// These are the model data roles read and written for the checked and available flags.
const int checkedRole = 267;
const int availableRole = 282;

bool checked(EffectModel *model, int row)
{
    return model->data(model->index(row, 0), checkedRole).toBool();
}

void putRecord(QByteArray &list, int unit, const QByteArray &name, const QByteArray &version, bool enabled, quint32 index)
{
    // Records are 26 bytes each. The name starts the record, the version is at +13, the enabled
    // flag at +18, and the index is little-endian at +19 to +22. For example, index 0x01020304 is
    // written as bytes 04 03 02 01.
    const int at = unit * 26;
    // Replacing exactly name.size() bytes overwrites them in place and keeps the list at its full
    // length.
    list.replace(at, name.size(), name);
    list.replace(at + 13, version.size(), version);
    list[at + 18] = enabled ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        list[at + 19 + i] = char((index >> (8 * i)) & 0xFF);
}

} // namespace

void TestEmulatorMidi::firstGenerationReadKeepsThePedalAsItWas()
{
    current(DeviceManager::MS_50G);
    QCOMPARE(int(AppGlobalVaribles::Instance()->currentEffectGeneration()), 1);
    EffectModel *model = EffectManager::Instance()->effectModel();
    const int rows = model->rowCount();
    // Only effects available for the model can be checked; take every row as one.
    QList<int> available;
    for (int row = 0; row < rows; ++row) {
        model->setData(model->index(row, 0), true, availableRole);
        available << row;
    }
    QVERIFY(available.size() >= 3);
    // The installed effects are the first, middle and last available rows.
    const QList<int> installedRows{available.first(), available.at(available.size() / 2), available.last()};
    QSet<quint32> installed;
    for (int row : installedRows)
        installed.insert(model->currentEffectFile(row)->effectIndex());
    for (int row : available)
        model->setData(model->index(row, 0), !installedRows.contains(row), checkedRole);

    auto pedal = plug(DeviceManager::MS_50G);
    pedal->setInstalledEffects(installed);
    pedal->setCurrentProgram(7);
    // The patch and program are saved here so the test can confirm the read puts back everything
    // it touched.
    const QByteArray last = pedal->patch(49);
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.readInstalledEffectsGen1(), QStringLiteral("ok"));
    for (int row : available)
        QCOMPARE(checked(model, row), installed.contains(model->currentEffectFile(row)->effectIndex()));
    // This is a ceiling division of rows by 5 plus one restore write. For example, 23 rows give
    // (23 + 4) / 5 = 5 test writes plus 1, so 6.
    QCOMPARE(pedal->messageCount(Kind::PatchWrite), (rows + 4) / 5 + 1); // the tests and the restore
    QCOMPARE(pedal->patch(49), last);
    QCOMPARE(pedal->currentProgram(), 7);
    QVERIFY(!pedal->parameterEdit());
    QCOMPARE(m_bus->openInputs(), 0); // the read closes the ports itself
}

void TestEmulatorMidi::secondGenerationReadCleansThePedal()
{
    current(DeviceManager::G1_Four);
    EffectModel *model = EffectManager::Instance()->effectModel();
    QVERIFY(model->rowCount() >= 2);
    for (int row : {0, 1}) {
        model->setData(model->index(row, 0), true, availableRole);
        model->setData(model->index(row, 0), false, checkedRole); // as the reading job clears the list first
    }
    const EffectFile *kept = model->currentEffectFile(0);
    const EffectFile *disabled = model->currentEffectFile(1);
    // The layout is unit 0 ">>>", unit 1 BYPASS, unit 2 "<<<" at 52, unit 3 ">>>" at 78, units 4
    // and 5 the two effects, and unit 6 "<<<".
    QByteArray list(8502, '\0');
    list.replace(0, 3, ">>>");
    putRecord(list, 1, "BYPASS.ZD2", QByteArray(), true, 0);
    list.replace(52, 3, "<<<");
    list.replace(78, 3, ">>>");
    putRecord(list, 4, kept->inDeviceFileName().toLatin1(), "1.00", true, kept->effectIndex());
    putRecord(list, 5, disabled->inDeviceFileName().toLatin1(), "1.00", false, disabled->effectIndex());
    list.replace(6 * 26, 3, "<<<");

    auto pedal = plug(DeviceManager::G1_Four);
    pedal->setFile("FLST_SEQ.ZT2", list);
    pedal->setFile("GUARDZDL.ZT2", pattern(1040, 1));
    pedal->setFile(kept->inDeviceFileName(), pattern(5000, 2));
    pedal->setFile(disabled->inDeviceFileName(), pattern(100, 3));
    pedal->setFile("STRAY.ZD2", pattern(100, 4));
    pedal->setFile("EMPTY.BDL", QByteArray());
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.readInstalledEffectsGen2(), QStringLiteral("ok"));
    midi.cleanup();
    // The read deletes the disabled effect's file, the stray file and the empty file. It keeps the
    // list, the guard file and the enabled effect.
    QCOMPARE(pedal->fileNames(), QStringList({"FLST_SEQ.ZT2", "GUARDZDL.ZT2", kept->inDeviceFileName()}));
    QVERIFY(checked(model, 0));
    QVERIFY(!checked(model, 1));
    // Free pages for effects: the total less the files that are no effects (3 + 1 pages).
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), pedal->totalPages() - 4);
}

QTEST_GUILESS_MAIN(TestEmulatorMidi)
#include "tst_emulator_midi.moc"
