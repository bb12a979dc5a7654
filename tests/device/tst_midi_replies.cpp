// What Midi takes for the answer to a request: the message kinds that answer
// each request, late answers and stray messages dropped on the way, the link
// brought back in step after a wait that ran out (or given up on a pedal that
// has stopped answering), and the messages the send path refuses. Every wait
// runs on a clock of the test's own, so a busy machine changes nothing.
#include "appglobalvaribles.h"
#include "debuglogtail.h"
#include "devicemanager.h"
#include "emulatedbustestutil.h"
#include "emulatedpedal.h"
#include "manualpedalclock.h"
#include "midi.h"
#include "replymatch.h"
#include "virtualmidibus.h"

#include <QtTest>

using Bytes = Midi::Bytes;
using Fault = EmulatedPedal::FaultKind;
using Kind = EmulatedPedal::MessageKind;

namespace {

// Checks which replies Midi takes as the answer to each request, and that late and stray messages
// are dropped and malformed sends are refused. Each test function gets a new ManualPedalClock, a
// VirtualMidiBus with one emulated pedal holding two files of known sizes, and a Midi already
// connected to it. cleanup() releases these again after each test function. The helpers below
// build the raw reply messages used as data, and the tests compare Midi's result texts, the
// pedal's message counts and the clock's time.
const QString ok = QStringLiteral("ok");
// Start of every refusal text; each refused send appends the byte index and its value in hex.
const QString refusedStart = QStringLiteral("A message for the pedal was not sent: its byte ");
const unsigned char id = 0x6E; // the G1 Four

// Wraps a body in the fixed four-byte start that carries `id` in byte 3, and appends the end byte
// 0xF7. For example, maker({0x00, 0x00}) gives seven bytes.
Bytes maker(std::initializer_list<unsigned char> body)
{
    Bytes m{0xF0, 0x52, 0x00, id};
    m.insert(m.end(), body);
    m.push_back(0xF7);
    return m;
}

// Callers pass byte 3 as 0, and it is overwritten with `id`. The name's characters follow, then a
// 0x00 terminator and the end byte.
Bytes withName(Bytes start, const char *name)
{
    start[3] = id;
    for (const char *c = name; *c; ++c)
        start.push_back(static_cast<unsigned char>(*c));
    start.push_back(0x00);
    start.push_back(0xF7);
    return start;
}

// A file-information answer naming a file of the given size.
Bytes fileInfoAnswer(const char *name, unsigned char command = 0x25, unsigned size = 99)
{
    // Fixed layout: seven header bytes, zeros up to byte 15, the name from byte 15, and zeros up
    // to byte 30. A name over 15 characters would be cut by the resize to 30.
    Bytes m{0xF0, 0x52, 0x00, id, 0x60, 0x04, command};
    m.resize(15, 0x00);
    for (const char *c = name; *c; ++c)
        m.push_back(static_cast<unsigned char>(*c));
    m.resize(30, 0x00);
    Bytes sizeBytes;
    // The size fills bytes 30 to 34 in the five-byte form that Midi itself converts. The message
    // is padded to 40 bytes and ends at byte 40, 41 bytes in all.
    Midi::convertUint32ToMidi5Byte(sizeBytes, size);
    m.insert(m.end(), sizeBytes.begin(), sizeBytes.end());
    m.resize(40, 0x00);
    m.push_back(0xF7);
    return m;
}

// An 11-byte header, the total twice in the five-byte form (bytes 11 to 20), zeros to byte 26,
// then the end byte: 27 bytes.
Bytes fsUsageAnswer(unsigned totalBytes)
{
    Bytes m{0xF0, 0x52, 0x00, id, 0x60, 0x04, 0x29, 0x02, 0x00, 0x08, 0x00};
    Bytes total;
    Midi::convertUint32ToMidi5Byte(total, totalBytes);
    m.insert(m.end(), total.begin(), total.end());
    m.insert(m.end(), total.begin(), total.end());
    m.resize(26, 0x00);
    m.push_back(0xF7);
    return m;
}

// Its reply has 0x02 where the request has 0x01 at index 4; the rest of identityAnswer is fixed,
// with `id` at index 6.
const Bytes identityRequest{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
const Bytes identityAnswer{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, id, 0x00, 0x01, 0x00, 0x31, 0x2E, 0x30, 0x30, 0xF7};
const Bytes good = maker({0x00, 0x00});
const Bytes fsGood = maker({0x60, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00});
const Bytes patchAnswer = maker({0x28, 0x01, 0x02, 0x03});

} // namespace

// Lets QTest carry raw messages in data columns.
Q_DECLARE_METATYPE(Bytes)

class TestMidiReplies : public QObject
{
    Q_OBJECT

private slots:
    // Turns the debug log on once, so modeAskedUnderAFlood can read its lines.
    void initTestCase() { DebugLogTest::enableDebugLog(); }
    void init();
    void cleanup();

    void whatAnswersWhat_data();
    void whatAnswersWhat();
    void lateAnswerDropped_data();
    void lateAnswerDropped();
    void pedalThatStoppedAnswering();
    void strayMessageDropped_data();
    void strayMessageDropped();
    void modeAskedUnderAFlood();
    void namesThePedalCannotTake_data();
    void namesThePedalCannotTake();
    void messagesRefusedBeforeSending_data();
    void messagesRefusedBeforeSending();

private:
    // Made before the bus in init() and released after it in cleanup(), so the bus never outlives
    // the clock its times come from.
    std::unique_ptr<ManualPedalClock> m_clock;
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    // Filled in by addPedal; sendFromDevice needs it to inject messages as if they came from this
    // pedal.
    int m_handle = 0;
    std::unique_ptr<Midi> m_midi;
};

void TestMidiReplies::init()
{
    // Before the bus: what it carries comes at the times of this clock.
    m_clock = std::make_unique<ManualPedalClock>();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    m_bus = VirtualMidiBus::create();
    // Normal mode, so the connection and mode queries succeed without a mode switch.
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four), EmulatedPedal::Mode::Normal, &m_handle);
    QCOMPARE(m_pedal->profile().id, id);
    m_bus->install();
    // The file sizes, 1111 and 2222, are what getFileSize must later report, which tells the two
    // files' answers apart.
    m_pedal->setFile("A.ZD2", QByteArray(1111, 'a'));
    m_pedal->setFile("B.ZD2", QByteArray(2222, 'b'));
    m_midi = std::make_unique<Midi>();
    // Every test starts from an open connection to this pedal.
    QCOMPARE(m_midi->connectToDevice(), ok);
}

void TestMidiReplies::cleanup()
{
    EmulatedBusTest::release(m_midi, m_bus, m_pedal);
    // The bus and pedal are released first, then the clock.
    m_clock.reset();
}

// Pure checks of ReplyMatch::answers on one request and one candidate reply; no message goes over
// the bus.
void TestMidiReplies::whatAnswersWhat_data()
{
    QTest::addColumn<Bytes>("request");
    QTest::addColumn<Bytes>("reply");
    QTest::addColumn<bool>("answers");
    const Bytes modeQuery = maker({0x01});
    const Bytes fileInfoA = withName({0xF0, 0x52, 0x00, 0, 0x60, 0x25, 0x00, 0x00}, "A.ZD2");
    const Bytes firstFile = maker({0x60, 0x25, 0x00, 0x00, 0x2A, 0x00});
    const Bytes nextFile = maker({0x60, 0x26, 0x00, 0x00, 0x2A, 0x00});
    const Bytes deleteA = withName({0xF0, 0x52, 0x00, 0, 0x60, 0x24}, "A.ZD2");
    const Bytes check = maker({0x60, 0x05, 0x00});
    const Bytes writePart = maker({0x60, 0x23, 0x40, 0x00, 0x00, 0x00, 0x00});
    const Bytes fsUsage = maker({0x60, 0x29});
    const Bytes bankProgram = maker({0x33});
    const Bytes patchRequest = maker({0x29});
    const Bytes programChange{0xC0, 0x31};

    QTest::newRow("identity: its answer") << identityRequest << identityAnswer << true;
    QTest::newRow("identity: an acknowledgement") << identityRequest << good << false;
    QTest::newRow("identity: cut short") << identityRequest << Bytes{0xF0, 0x7E, 0x00} << false;
    QTest::newRow("mode: its answer") << modeQuery << maker({0x00, 0x0B}) << true;
    QTest::newRow("mode: a file answer") << modeQuery << fsGood << false;
    QTest::newRow("mode: an identity answer") << modeQuery << identityAnswer << false;
    QTest::newRow("mode: active sensing") << modeQuery << Bytes{0xFE} << false;
    // The update-mode answer has the same shape as the normal one, so it also counts as the mode
    // answer.
    QTest::newRow("mode: the firmware-update answer") << modeQuery << maker({0x00, 0x00}) << true;
    // The mode decides what the user is told: only a whole answer of the model asked is taken.
    QTest::newRow("mode: cut short") << modeQuery << Bytes{0xF0, 0x52, 0x00, id, 0xF7} << false;
    QTest::newRow("mode: one byte too many") << modeQuery << maker({0x00, 0x0B, 0x00}) << false;
    QTest::newRow("mode: a message the pedal sends of its own") << modeQuery << maker({0x31, 0x00, 0x02, 0x05})
                                                               << false;
    QTest::newRow("mode: another model's answer")
        << modeQuery << Bytes{0xF0, 0x52, 0x00, quint8(id + 1), 0x00, 0x0B, 0xF7} << false;
    QTest::newRow("PC mode: an acknowledgement") << maker({0x52}) << good << true;
    QTest::newRow("PC mode: a patch") << maker({0x52}) << patchAnswer << false;
    QTest::newRow("flash block: an acknowledgement") << maker({0x02, 0x00}) << good << true;
    // A reply with a different command byte still counts for a flash block, unlike the exact match
    // the mode query needs.
    QTest::newRow("flash block: garbled command") << maker({0x02, 0x00}) << maker({0x01, 0x00}) << true;
    QTest::newRow("file info: about that file") << fileInfoA << fileInfoAnswer("A.ZD2") << true;
    QTest::newRow("file info: about another file") << fileInfoA << fileInfoAnswer("B.ZD2") << false;
    // The not-found answer counts for a file-info request, even though it does not name the file.
    QTest::newRow("file info: not found") << fileInfoA << maker({0x60, 0x03, 0x7A, 0x7F, 0x7F, 0x7F, 0x0F}) << true;
    QTest::newRow("file info: the usage") << fileInfoA << fsUsageAnswer(4090) << false;
    QTest::newRow("first file: any file") << firstFile << fileInfoAnswer("B.ZD2") << true;
    QTest::newRow("next file: any file") << nextFile << fileInfoAnswer("B.ZD2", 0x26) << true;
    QTest::newRow("usage: its answer") << fsUsage << fsUsageAnswer(4090) << true;
    QTest::newRow("usage: a file answer") << fsUsage << fileInfoAnswer("A.ZD2") << false;
    QTest::newRow("usage: an acknowledgement") << fsUsage << good << false;
    QTest::newRow("delete: the file system's short answer") << deleteA << fsGood << true;
    QTest::newRow("delete: a file answer") << deleteA << fileInfoAnswer("A.ZD2") << false;
    QTest::newRow("check: ready") << check << fsGood << true;
    QTest::newRow("check: the part being read") << check << maker({0x60, 0x04, 0x22, 0x00, 0x04, 0x00}) << true;
    QTest::newRow("check: a file answer") << check << fileInfoAnswer("A.ZD2") << false;
    QTest::newRow("part: its answer") << writePart << maker({0x60, 0x04, 0x23, 0x00, 0x04}) << true;
    QTest::newRow("part: the usage") << writePart << fsUsageAnswer(4090) << false;
    // For a part write, a reply cut short after the header still counts as its answer.
    QTest::newRow("part: cut short") << writePart << Bytes{0xF0, 0x52, 0x00, id, 0x60, 0x04} << true;
    QTest::newRow("bank and program: a channel message") << bankProgram << Bytes{0xC0, 0x31} << true;
    QTest::newRow("bank and program: a patch") << bankProgram << patchAnswer << false;
    QTest::newRow("patch: its answer") << patchRequest << patchAnswer << true;
    QTest::newRow("patch: an acknowledgement") << patchRequest << good << false;
    QTest::newRow("patch: a clock tick") << patchRequest << Bytes{0xF8} << false;
    // A program change has no reply of its own to match, so any message counts.
    QTest::newRow("program change: whatever comes") << programChange << good << true;
}

void TestMidiReplies::whatAnswersWhat()
{
    QFETCH(Bytes, request);
    QFETCH(Bytes, reply);
    QFETCH(bool, answers);
    // Only the matching rule is checked here; the connection made in init() is not used.
    QCOMPARE(ReplyMatch::answers(request, reply), answers);
}

namespace {

// The request made after the late one in lateAnswerDropped, and the request asked in
// strayMessageDropped.
enum Request { FileSizeOfB, FileList, FsUsage, DeleteMissing };

} // namespace

// lateKind picks the delayed answer and the call that asks for it; next picks the request made
// while that answer arrives.
void TestMidiReplies::lateAnswerDropped_data()
{
    QTest::addColumn<int>("lateKind");
    QTest::addColumn<QString>("lateResult");
    QTest::addColumn<int>("next");
    // Late by 200 ms: it comes while the link gets back in step for the next request.
    QTest::newRow("file information, then another file's")
        << int(Kind::FileInfo) << "No answer from device - Get File List" << int(FileSizeOfB);
    QTest::newRow("usage, then the file list") << int(Kind::FsUsage) << "No answer getFsUsage()" << int(FileList);
    QTest::newRow("a listing answer, then the usage")
        << int(Kind::NextFileName) << "No answer Get File List" << int(FsUsage);
    // The two answers look alike: only their order tells them apart.
    QTest::newRow("a delete, then one of a file the pedal does not hold")
        << int(Kind::DeleteFile) << "Delete file, no answer from device" << int(DeleteMissing);
}

// The answer to request N comes after its wait, while request N+1 waits: it
// is dropped, and request N+1 gets its own answer.
void TestMidiReplies::lateAnswerDropped()
{
    QFETCH(int, lateKind);
    QFETCH(QString, lateResult);
    QFETCH(int, next);
    // The answer comes 200 ms after Midi's wait for it ran out, so it arrives during the following
    // request.
    m_pedal->injectFault(Fault::Delay, Kind(lateKind), 1, Midi::replyWaitMs + 200);
    int bytes = 0;
    int pages = 0;
    QString late;
    // Each branch makes the one call that waits for the delayed kind of answer.
    if (lateKind == int(Kind::FileInfo))
        late = m_midi->getFileSize("A.ZD2", bytes, pages);
    else if (lateKind == int(Kind::FsUsage))
        late = m_midi->getFsPageSize().value("result").toString();
    else if (lateKind == int(Kind::NextFileName))
        late = m_midi->getFileList().value("result").toString();
    else
        late = m_midi->deleteFile("A.ZD2");
    // The first call gives up with its own timeout text.
    QCOMPARE(late, lateResult);

    // The later request must get its own answer, not the late one: for example, B's size must be
    // 2222 and not A's 1111.
    if (next == FileSizeOfB) {
        QCOMPARE(m_midi->getFileSize("B.ZD2", bytes, pages), ok);
        QCOMPARE(bytes, 2222);
    } else if (next == FileList) {
        const QVariantMap list = m_midi->getFileList();
        QCOMPARE(list.value("result").toString(), ok);
        QCOMPARE(list.value("fileList").toStringList(), (QStringList{"A.ZD2", "B.ZD2"}));
    } else if (next == FsUsage) {
        const QVariantMap usage = m_midi->getFsPageSize();
        QCOMPARE(usage.value("result").toString(), ok);
        QCOMPARE(usage.value("fsPageSize").toUInt(), m_pedal->totalPages());
    } else {
        // The late delete answer looks like this delete's answer, so the error text proves it was
        // dropped.
        QCOMPARE(m_midi->deleteFile("NONE.ZD2"), QStringLiteral("Error deleting file NONE.ZD2"));
    }
    // Nothing of the late answer is left for a third request.
    QCOMPARE(m_midi->getFileSize("B.ZD2", bytes, pages), ok);
    // A third request still gets B's own size, so nothing of the late answer stayed queued.
    QCOMPARE(bytes, 2222);
}

// A pedal that does not answer again soon after a wait ran out gets no more
// reply waits on this connection: what the link still asks fails at once,
// and a new connection starts afresh.
void TestMidiReplies::pedalThatStoppedAnswering()
{
    // The pedal stops answering file-info requests, and keeps ignoring requests until
    // setFrozen(false).
    m_pedal->injectFault(Fault::Freeze, Kind::FileInfo);
    int bytes = 0;
    int pages = 0;
    // Times on the manual clock, so the bounds hold however busy the machine is.
    qint64 start = m_clock->nowMs();
    QCOMPARE(m_midi->getFileSize("A.ZD2", bytes, pages), QStringLiteral("No answer from device - Get File List"));
    // The first request waits at least the full reply wait before it gives up.
    QVERIFY(m_clock->nowMs() - start >= Midi::replyWaitMs);

    start = m_clock->nowMs();
    QCOMPARE(m_midi->deleteFile("B.ZD2"), QStringLiteral("Delete file, no answer from device"));
    // The next request costs at most one resync wait plus 30 ms, not a full reply wait.
    QVERIFY2(m_clock->nowMs() - start <= Midi::resyncWaitMs + 30, qPrintable(QString::number(m_clock->nowMs() - start)));
    start = m_clock->nowMs();
    QCOMPARE(m_midi->closeFile(), QStringLiteral("No answer from device - close File 1"));
    QCOMPARE(m_midi->offPcMode(), QStringLiteral("The response time from the device has expired"));
    // After that, requests fail without the clock moving at all.
    QCOMPARE(m_clock->nowMs(), start);

    // The pedal is woken and the link rebuilt; the new connection gets full reply waits again.
    m_pedal->setFrozen(false);
    m_midi->cleanup();
    QCOMPARE(m_midi->connectToDevice(), ok);
    QCOMPARE(m_midi->getFileSize("A.ZD2", bytes, pages), ok);
    QCOMPARE(bytes, 1111);
}

// Each row is a stray message and the request it arrives in the middle of.
void TestMidiReplies::strayMessageDropped_data()
{
    QTest::addColumn<Bytes>("stray");
    QTest::addColumn<int>("request");
    QTest::newRow("another file's information, asking about one") << fileInfoAnswer("A.ZD2", 0x25, 99)
                                                                  << int(FileSizeOfB);
    QTest::newRow("the usage, asking about a file") << fsUsageAnswer(40900) << int(FileSizeOfB);
    QTest::newRow("active sensing, asking about a file") << Bytes{0xFE} << int(FileSizeOfB);
    QTest::newRow("a patch, asking about a file") << patchAnswer << int(FileSizeOfB);
    QTest::newRow("a file's information, asking for the usage") << fileInfoAnswer("A.ZD2") << int(FsUsage);
    QTest::newRow("an acknowledgement, asking for the usage") << good << int(FsUsage);
    QTest::newRow("an identity answer, asking for the list") << identityAnswer << int(FileList);
    QTest::newRow("the usage, asking for the list") << fsUsageAnswer(40900) << int(FileList);
}

// A message that comes between a request and its answer and answers
// something else is not taken for the answer.
void TestMidiReplies::strayMessageDropped()
{
    QFETCH(Bytes, stray);
    QFETCH(int, request);
    // The pedal answers 100 ms after each request, and the stray message is sent at 50 ms, between
    // the request and its answer.
    m_pedal->setReplyDelay(100);
    // Comes from the pedal's own handle, as a message the pedal sends of its own would.
    m_bus->sendFromDevice(m_handle, stray, 50);
    if (request == FileSizeOfB) {
        int bytes = 0;
        int pages = 0;
        QCOMPARE(m_midi->getFileSize("B.ZD2", bytes, pages), ok);
        QCOMPARE(bytes, 2222);
    } else if (request == FsUsage) {
        const QVariantMap usage = m_midi->getFsPageSize();
        QCOMPARE(usage.value("result").toString(), ok);
        QCOMPARE(usage.value("fsPageSize").toUInt(), m_pedal->totalPages());
    } else {
        const QVariantMap list = m_midi->getFileList();
        QCOMPARE(list.value("result").toString(), ok);
        QCOMPARE(list.value("fileList").toStringList(), (QStringList{"A.ZD2", "B.ZD2"}));
    }
}

// Stray messages while the mode is asked (messages a pedal sends of its own
// as its controls move, and active sensing), as many as the input queue
// holds, over 1.5 s: the query takes its own answer only, and the log counts
// what it dropped in a line a second instead of a line each.
void TestMidiReplies::modeAskedUnderAFlood()
{
    // Ninety strays, one every 16 ms: the last goes at 89 × 16 = 1424 ms, before the answer due at
    // 1600 ms.
    const int strays = 90;
    m_pedal->setReplyDelay(1600);
    for (int i = 0; i < strays; ++i) {
        // Alternates active sensing with the pedal's own messages. The byte at index 2 runs
        // through i % 7, so the messages are not all the same.
        const Bytes stray = i % 2 == 0 ? Bytes{0xFE} : maker({0x31, 0x00, quint8(i % 7), 0x05});
        m_bus->sendFromDevice(m_handle, stray, i * 16);
    }
    // Starts reading the log before the query, so every count line it writes is seen.
    const DebugLogTest::LogTail log;
    Midi::Mode mode = Midi::OtherMode;
    QCOMPARE(m_midi->getMode(mode), ok);
    QCOMPARE(int(mode), int(Midi::NormalMode));
    // Closing the ports writes the count still left, and the assertions below need that line too.
    m_midi->cleanup();

    // Only the count lines are taken; their numbers are added up.
    const QRegularExpression countLine(QStringLiteral("^messages dropped, not the answer awaited: (\\d+) since"));
    int lines = 0;
    int dropped = 0;
    for (const QString &line : log.lines()) {
        const QRegularExpressionMatch match = countLine.match(line);
        if (match.hasMatch()) {
            ++lines;
            dropped += match.captured(1).toInt();
        }
    }
    // At the first, a second later, and what was left when the ports closed.
    QVERIFY2(lines >= 2 && lines <= 3, qPrintable(QString::number(lines)));
    // Every stray is counted exactly once across the lines.
    QCOMPARE(dropped, strays);
}

void TestMidiReplies::namesThePedalCannotTake_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("operation");
    // %s puts the operation name into the row name, giving two rows per operation and ten in all,
    // plus the two rows below.
    for (const char *operation : {"delete", "size", "read", "upload", "info"}) {
        QTest::addRow("Überkomp, %s", operation) << QStringLiteral("ÜBERKOMP.ZD2") << operation;
        QTest::addRow("Эхо, %s", operation) << QStringLiteral("ЭХО.ZD2") << operation;
    }
    QTest::newRow("café, delete") << QStringLiteral("CAFÉ.ZD2") << "delete";
    QTest::newRow("a wide letter, upload") << QStringLiteral("日本.ZD2") << "upload";
}

// A file name with a letter outside plain ASCII never reaches the pedal, nor
// one turned into '?': the operation says why, at once.
void TestMidiReplies::namesThePedalCannotTake()
{
    QFETCH(QString, name);
    QFETCH(QString, operation);
    // Taken before the call, so the check below shows the pedal saw nothing it had to ignore.
    const int ignored = m_pedal->ignoredCount();
    // Starts the clock check used below: the refusal must come well inside one reply wait.
    const qint64 start = m_clock->nowMs();
    QString result;
    int bytes = 0;
    int pages = 0;
    if (operation == "delete") {
        result = m_midi->deleteFile(name);
    } else if (operation == "size") {
        result = m_midi->getFileSize(name, bytes, pages);
    } else if (operation == "read") {
        QByteArray data;
        result = m_midi->readFile(name, data);
    } else if (operation == "upload") {
        result = m_midi->uploadFile(name, QByteArray(600, 'x'));
    } else {
        result = m_midi->getFileInfoExperimental(name).value("result").toString();
    }
    // Each operation returns the refusal text instead of sending the name.
    QVERIFY2(result.startsWith(refusedStart), qPrintable(result));
    // None of the kinds that carry a file name reached the pedal.
    for (Kind kind : {Kind::DeleteFile, Kind::FileInfo, Kind::ReadFileName, Kind::WriteFileName, Kind::WritePart})
        QCOMPARE(m_pedal->messageCount(kind), 0);
    QCOMPARE(m_pedal->ignoredCount(), ignored);
    // Neither file was changed by a delete or upload.
    QVERIFY(m_pedal->fileNames().size() == 2);
    // Refused, not waited for.
    QVERIFY2(m_clock->nowMs() - start < Midi::replyWaitMs, qPrintable(QString::number(m_clock->nowMs() - start)));
    // The link goes on as before.
    QCOMPARE(m_midi->getFileSize("A.ZD2", bytes, pages), ok);
}

// The refusal gives the index and value of the first byte that cannot be sent; sends that pass
// give "ok".
void TestMidiReplies::messagesRefusedBeforeSending_data()
{
    QTest::addColumn<Bytes>("message");
    QTest::addColumn<QString>("result");
    // withName puts the name from index 6, so the refusal names byte 6. The literal is split after
    // "\xDC" so that the hex escape does not take in the B and E that follow.
    QTest::newRow("a name byte of DC") << withName({0xF0, 0x52, 0x00, 0, 0x60, 0x24}, "\xDC" "BER.ZD2")
                                       << refusedStart
            + "6 is dc (hexadecimal), and a MIDI message carries only bytes below 80 after its first. A file name "
              "with a letter outside plain ASCII gives such a byte.";
    // An end byte before the message's last byte is refused at its own index, 4.
    QTest::newRow("an end byte inside") << Bytes{0xF0, 0x52, 0x00, id, 0xF7, 0x01, 0xF7} << refusedStart + "4 is f7";
    // A message without an end byte is refused for its high byte at index 5.
    QTest::newRow("no end byte, a high last byte") << Bytes{0xF0, 0x52, 0x00, id, 0x60, 0x80} << refusedStart + "5 is 80";
    // A program number of 128 does not fit, so byte 1 is refused.
    QTest::newRow("program 128") << Bytes{0xC0, 0x80} << refusedStart + "1 is 80";
    QTest::newRow("a whole message") << maker({0x01}) << ok;
    QTest::newRow("a program change") << Bytes{0xC0, 0x31} << ok;
}

void TestMidiReplies::messagesRefusedBeforeSending()
{
    QFETCH(Bytes, message);
    QFETCH(QString, result);
    // Counts every message the pedal receives, of any kind.
    const int before = m_pedal->messageCount(Kind::Any);
    const QString sent = m_midi->sendMessage(&message);
    QVERIFY2(sent.startsWith(result), qPrintable(sent));
    // One more message for an "ok" send, none for a refused one.
    QCOMPARE(m_pedal->messageCount(Kind::Any), before + (result == ok ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestMidiReplies)
#include "tst_midi_replies.moc"
