// Port pairing by the "ZOOM" prefix, the model check, mode and PC-mode queries
// and the pedal search over a tiny scripted port; and the RtMidi back-end
// fallback (no interface must give texts, never a crash).
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "midi.h"
#include "rtmidiport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <deque>
#include <iostream>
#include <unistd.h>

using Bytes = Midi::Bytes;
// Checks how Midi pairs input and output ports whose names carry the upper-case prefix, confirms
// the model from the identity reply, asks for the mode and PC mode, and counts pedals in a search,
// all over FakePort. FakePort runs on a FakeBus, which holds the port names, the scripted pedals
// and a log of every open and close. install() points MidiPort's factory at FakePort, and
// cleanup() resets the factory after each test function. The last three tests use the real
// RtMidiPort to check the paths taken when no MIDI interface works.
Q_DECLARE_METATYPE(Bytes)

namespace {

// One scripted pedal. It answers only while the FakePort has its input index `in` and its output
// index `out` open together. Its fields decide what each request queues as a reply.
struct FakePedal
{
    // Index into FakeBus::inputs and FakeBus::outputs. Input and output need not share an index: a
    // pedal at (1, 0) answers only when input 1 is paired with output 0.
    int in = 0;
    int out = 0;
    Bytes identity;          // reply to the identity request; empty: silent
    int identityAnswers = 99; // identity requests it answers before falling silent
    // Each identity request takes one entry from the front. An empty entry queues nothing, which
    // plays a lost reply. Only when the list is used up do `identity` and `identityAnswers` apply.
    QVector<Bytes> firstIdentities; // replies to its first identity requests (empty: none), before `identity`
    // Queued before any identity reply on every identity request, so the reader must skip a
    // message that is not the answer.
    Bytes stray;             // a message of its own that comes ahead of every identity reply
    Bytes modeReply;         // empty: no answer to the mode query
    bool pcReply = true;
};

// State shared by every FakePort that the factory makes during one test. The test's copies of the
// names and pedals live here, so scripted changes such as consumed firstIdentities carry across
// ports.
struct FakeBus
{
    QStringList inputs;
    QStringList outputs;
    QVector<FakePedal> pedals;
    // Opens and closes in call order, such as "in 0", "out 0", "close in". The tests compare this
    // list with the order they expect.
    QStringList events;
    // How many of the next openInput calls fail. Output opens never fail.
    int failOpens = 0;
};

// Ports of the listed names; a pedal answers only on its own pair.
class FakePort : public MidiPort
{
public:
    // The bus is not owned; it is the test object's member and outlives every port made by the
    // factory.
    explicit FakePort(FakeBus *bus) : m_bus(bus) {}

    void ignoreTypes(bool, bool, bool, QString *) override {}
    QStringList inputPortNames(QString *) override { return m_bus->inputs; }
    QStringList outputPortNames(QString *) override { return m_bus->outputs; }

    // Fails while failOpens is above zero, counting it down each time. The index is not recorded
    // on a failure, so isInputOpen stays false.
    bool openInput(unsigned index, const QString &, QString *error) override
    {
        if (m_bus->failOpens > 0) {
            --m_bus->failOpens;
            *error = QStringLiteral("scripted open failure");
            return false;
        }
        m_in = int(index);
        m_bus->events << QStringLiteral("in %1").arg(index);
        return true;
    }
    bool openOutput(unsigned index, const QString &, QString *) override
    {
        m_out = int(index);
        m_bus->events << QStringLiteral("out %1").arg(index);
        return true;
    }
    // -1 means closed; pedalOnPair compares these indices with the pedals' own.
    bool isInputOpen() const override { return m_in >= 0; }
    bool isOutputOpen() const override { return m_out >= 0; }
    // Logs "close in" only if the input was open, so the close counts in connectPairs match the
    // open counts exactly.
    void closeInput(QString *) override
    {
        if (m_in >= 0)
            m_bus->events << QStringLiteral("close in");
        m_in = -1;
    }
    void closeOutput(QString *) override
    {
        if (m_out >= 0)
            m_bus->events << QStringLiteral("close out");
        m_out = -1;
    }

    // Replies go into this port's queue, to be read back by poll(). Nothing is sent when no pedal
    // sits on the open pair.
    void send(const Bytes &message, QString *) override
    {
        FakePedal *pedal = pedalOnPair();
        // Every request is at least five bytes here, and the check also guards the message[4]
        // reads below.
        if (pedal == nullptr || message.size() < 5)
            return;
        if (message == Midi::MidiCmd_identityRequest) {
            if (!pedal->stray.empty())
                m_queue.push_back(pedal->stray);
            // Scripted first replies win over the steady identity. For example, with
            // firstIdentities {Bytes(), Bytes()} the first two requests get no reply and the third
            // gets `identity`.
            if (!pedal->firstIdentities.isEmpty()) {
                const Bytes first = pedal->firstIdentities.takeFirst();
                if (!first.empty())
                    m_queue.push_back(first);
            } else if (pedal->identityAnswers-- > 0 && !pedal->identity.empty()) {
                m_queue.push_back(pedal->identity);
            }
        } else if (message[4] == 0x01 && !pedal->modeReply.empty()) {
            m_queue.push_back(pedal->modeReply);
        } else if ((message[4] == 0x52 || message[4] == 0x53) && pedal->pcReply) {
            m_queue.push_back(Bytes{0xF0, 0x52, 0x00, message[3], 0x00, 0x00, 0xF7});
        }
    }
    // Clears first so that an empty queue reads as an empty message, which is how the reader sees
    // "nothing yet".
    void poll(Bytes *message, QString *) override
    {
        message->clear();
        if (!m_queue.empty()) {
            *message = m_queue.front();
            m_queue.pop_front();
        }
    }

private:
    // Returns the first pedal scripted on exactly the open pair. With either side closed (-1), no
    // pedal matches, because every pedal uses indices from 0 upward.
    FakePedal *pedalOnPair()
    {
        for (FakePedal &pedal : m_bus->pedals) {
            if (pedal.in == m_in && pedal.out == m_out)
                return &pedal;
        }
        return nullptr;
    }

    FakeBus *m_bus;
    int m_in = -1;
    int m_out = -1;
    // Replies in the order they were queued; poll() takes them one at a time from the front.
    std::deque<Bytes> m_queue;
};

// A 15-byte identity reply with the given id at index 6 and the sub id at index 8. Every other
// byte is fixed.
Bytes identityOf(uchar id, uchar subId)
{
    return Bytes{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, id, 0x00, subId, 0x00, 0x30, 0x31, 0x30, 0x30, 0xF7};
}

// The reply a real model from the DeviceManager table would give, built from its id and sub id.
Bytes identityOf(DeviceManager::DeviceNumber number)
{
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(number);
    return identityOf(device->id(), device->subId());
}

// A 7-byte mode reply: the id at index 3 and the mode byte at index 5. The tests read 0x0B as
// normal mode and 0x00 as update mode.
Bytes modeReply(uchar id, uchar mode)
{
    return Bytes{0xF0, 0x52, 0x00, id, 0x00, mode, 0xF7};
}

// A pedal on the pair (in, out). Its mode reply carries the identity's byte 6 as its id (0 if the
// identity is too short) and reads as normal mode.
FakePedal pedal(int in, int out, const Bytes &identity)
{
    FakePedal p;
    p.in = in;
    p.out = out;
    p.identity = identity;
    p.modeReply = modeReply(identity.size() > 6 ? identity[6] : 0, 0x0B);
    return p;
}

} // namespace

// Lets QTest carry a list of scripted pedals in a data column.
Q_DECLARE_METATYPE(QVector<FakePedal>)

class TestMidiPorts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void connectPairs_data();
    void connectPairs();
    void openRetriesThreeTimes_data();
    void openRetriesThreeTimes();
    void modeQueries_data();
    void modeQueries();
    void pcMode_data();
    void pcMode();
    void search_data();
    void search();

    void noBackendGivesTexts();
    void defaultBackendNeverThrows();
    void interfaceMessagesStayOffTheErrorOutput();

private:
    // Resets the bus and routes every MidiPort that Midi creates to a FakePort on it.
    void install(const QStringList &inputs, const QStringList &outputs, const QVector<FakePedal> &pedals);
    FakeBus m_bus;
};

// The bus is rebuilt from scratch, so failOpens and events from an earlier row never leak in.
// Callers set failOpens only after install().
void TestMidiPorts::install(const QStringList &inputs, const QStringList &outputs, const QVector<FakePedal> &pedals)
{
    m_bus = FakeBus();
    m_bus.inputs = inputs;
    m_bus.outputs = outputs;
    m_bus.pedals = pedals;
    FakeBus *bus = &m_bus;
    // Captures a pointer to m_bus; every port made later in this test shares that bus.
    MidiPort::setFactory([bus]() { return std::make_unique<FakePort>(bus); });
}

void TestMidiPorts::cleanup()
{
    // Runs after every test function, so a later test never gets FakePorts over a bus it did not
    // install.
    MidiPort::resetFactory();
}

// Each row names the model the app expects ("current"), the port names, the pedals, the text
// connectToDevice() returns, and the exact open and close sequence during the connection.
void TestMidiPorts::connectPairs_data()
{
    using DM = DeviceManager;
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QVector<FakePedal>>("pedals");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("events");

    // Both names carry the prefix, so input i and output i form pair i.
    const QStringList two{"ZOOM G Series", "ZOOM G Series-01"};
    // Pair 0 answers as B1_Four, the wrong model, so it is closed before pair 1 is tried and kept.
    QTest::newRow("two pedals, second is ours")
        << int(DM::G1_Four) << two << two
        << QVector<FakePedal>{pedal(0, 0, identityOf(DM::B1_Four)), pedal(1, 1, identityOf(DM::G1_Four))} << "ok"
        << QStringList{"in 0", "out 0", "close in", "close out", "in 1", "out 1"};
    // A match on the first pair stops the scan; its ports stay open until the Midi is destroyed.
    QTest::newRow("two pedals, first is ours")
        << int(DM::B1_Four) << two << two
        << QVector<FakePedal>{pedal(0, 0, identityOf(DM::B1_Four)), pedal(1, 1, identityOf(DM::G1_Four))} << "ok"
        << QStringList{"in 0", "out 0"};
    // The prefix match is case-sensitive: a name spelled with a lower-case prefix is not even
    // opened, so the event list is empty.
    QTest::newRow("Zoom-cased port is no pedal")
        << int(DM::G1_Four) << QStringList{"Zoom G Series"} << QStringList{"Zoom G Series"}
        << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four))} << "Device not found" << QStringList();
    // Without any prefixed input there is no pair to open, even though the output list has one.
    QTest::newRow("no ZOOM input")
        << int(DM::G1_Four) << QStringList{"Midi Through"} << QStringList{"ZOOM G"}
        << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four))} << "Device not found" << QStringList();
    // Pairing goes by the order of prefixed names, not by index: input 1 is the first prefixed
    // input and output 0 the first prefixed output.
    QTest::newRow("other ports in between")
        << int(DM::G1_Four) << QStringList{"Midi Through", "ZOOM G"} << QStringList{"ZOOM G", "Midi Through"}
        << QVector<FakePedal>{pedal(1, 0, identityOf(DM::G1_Four))} << "ok" << QStringList{"in 1", "out 0"};
    // The identity is built from a raw id and sub id, not from a Device, and the row expects
    // MS_50G to accept it.
    QTest::newRow("first generation known by id alone")
        << int(DM::MS_50G) << QStringList{"ZOOM MS"} << QStringList{"ZOOM MS"}
        << QVector<FakePedal>{pedal(0, 0, identityOf(88, 0x33))} << "ok" << QStringList{"in 0", "out 0"};
    // An answer that identifies nothing, or another model: the pair is opened
    // and asked again, after the other pairs, two more times for the whole
    // connection.
    const QStringList asked{"in 0", "out 0", "close in", "close out"};
    // One first try plus the two repeats gives three open and close rounds on the single pair.
    const QStringList askedThrice = asked + asked + asked;
    QTest::newRow("wrong-model pair only")
        << int(DM::G1X_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"}
        << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four))} << "Device not found" << askedThrice;
    const QStringList askedCrossed{"in 0", "out 1", "close in", "close out"};
    // The one prefixed output (index 1) goes to input 0. Input 1 then has no prefixed output after
    // it and is never opened, so the right pedal at (1, 1) is never reached. Only input 0 and
    // output 1 are opened, three times over.
    QTest::newRow("input without output after the last used is skipped")
        << int(DM::G1_Four) << QStringList{"ZOOM A", "ZOOM B"} << QStringList{"Midi Through", "ZOOM A"}
        << QVector<FakePedal>{pedal(0, 1, identityOf(DM::B1_Four)), pedal(1, 1, identityOf(DM::G1_Four))}
        << "Device not found" << askedCrossed + askedCrossed + askedCrossed;
    // An identity reply cut to six bytes; it is treated like a reply that identifies nothing.
    const Bytes sixBytes{0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7};
    QTest::newRow("identity reply of 6 bytes")
        << int(DM::G1_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"}
        << QVector<FakePedal>{pedal(0, 0, sixBytes)} << "Device not found" << askedThrice;
    QTest::newRow("silent pedal")
        << int(DM::G1_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"}
        << QVector<FakePedal>{pedal(0, 0, Bytes())} << "Device not found" << askedThrice;
    // Changes the constant byte at index 5 that identityOf always writes, so this reply differs
    // from a real model's identity in that byte alone.
    Bytes otherMaker = identityOf(DM::G1_Four);
    otherMaker[5] = 0x41;
    const QVector<QPair<QString, QVector<Bytes>>> firstAnswers{
        {"identity reply lost", {Bytes()}},
        {"identity reply of 6 bytes first", {sixBytes}},
        {"another maker's identity reply first", {otherMaker}},
        {"two identity replies lost", {Bytes(), Bytes()}}};
    // Each bad or lost first reply costs one open and close round before the try that works. For
    // example, two lost replies give asked, asked, then "in 0", "out 0" left open.
    for (const auto &answers : firstAnswers) {
        FakePedal late = pedal(0, 0, identityOf(DM::G1_Four));
        late.firstIdentities = answers.second;
        QStringList events;
        for (int i = 0; i < answers.second.size(); ++i)
            events += asked;
        QTest::newRow(qPrintable(answers.first))
            << int(DM::G1_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"} << QVector<FakePedal>{late} << "ok"
            << events + QStringList{"in 0", "out 0"};
    }
    // Three lost replies use up the first try and both repeats, so the real identity behind them
    // is never asked for.
    FakePedal lostThrice = pedal(0, 0, identityOf(DM::G1_Four));
    lostThrice.firstIdentities = {Bytes(), Bytes(), Bytes()};
    QTest::newRow("three identity replies lost")
        << int(DM::G1_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"} << QVector<FakePedal>{lostThrice}
        << "Device not found" << askedThrice;
    // The stray message comes ahead of the real reply on the same request, so a reader that skips
    // it connects on the first try.
    FakePedal stray = pedal(0, 0, identityOf(DM::G1_Four));
    stray.stray = modeReply(0x6E, 0x0B);
    QTest::newRow("a stray message ahead of the reply is read past")
        << int(DM::G1_Four) << QStringList{"ZOOM G"} << QStringList{"ZOOM G"} << QVector<FakePedal>{stray} << "ok"
        << QStringList{"in 0", "out 0"};
    // Pair 1 loses only its first identity reply.
    FakePedal lostOnce = pedal(1, 1, identityOf(DM::G1_Four));
    lostOnce.firstIdentities = {Bytes()};
    const QStringList askedSecond{"in 1", "out 1", "close in", "close out"};
    // The repeats go back over the pairs in order: pair 0 is tried again before pair 1, and pair 1
    // then connects on its second try.
    QTest::newRow("silent device ahead, the pedal's reply lost")
        << int(DM::G1_Four) << two << two << QVector<FakePedal>{pedal(0, 0, Bytes()), lostOnce} << "ok"
        << asked + askedSecond + asked + QStringList{"in 1", "out 1"};
    // Both pairs fail their first try, then one repeat each: the two repeats are shared across the
    // whole connection, not given to each pair.
    QTest::newRow("two silent pairs: two repeats in all")
        << int(DM::G1_Four) << two << two << QVector<FakePedal>{pedal(0, 0, Bytes()), pedal(1, 1, Bytes())}
        << "Device not found" << asked + askedSecond + asked + askedSecond;
}

void TestMidiPorts::connectPairs()
{
    QFETCH(int, current);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    QFETCH(QVector<FakePedal>, pedals);
    QFETCH(QString, result);
    QFETCH(QStringList, events);

    // The expected model is read from the app's global state, so it must be set before the Midi
    // connects.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(current));
    install(inputs, outputs, pedals);
    {
        Midi midi;
        QCOMPARE(midi.connectToDevice(), result);
        // Compared inside the block, while the Midi still holds its ports, so only the closes made
        // during the connection are counted.
        QCOMPARE(m_bus.events, events);
    }
    // Nothing stays open once the Midi is gone.
    QCOMPARE(m_bus.events.count("close in"), m_bus.events.filter(QRegularExpression("^in ")).size());
    // The pattern "^in " does not match "close in", so each side counts only its own kind of
    // event.
    QCOMPARE(m_bus.events.count("close out"), m_bus.events.filter(QRegularExpression("^out ")).size());
}

// Each failed open adds at least 200 ms before the next attempt: two failures need 400 ms or more,
// three need 600 ms or more.
void TestMidiPorts::openRetriesThreeTimes_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("minimumMs");
    QTest::newRow("third attempt opens") << 2 << "ok" << 400;
    // Three failures use up every attempt and give the open-error text, not "Device not found".
    QTest::newRow("three failures") << 3 << "Error open device port" << 600;
}

void TestMidiPorts::openRetriesThreeTimes()
{
    QFETCH(int, failures);
    QFETCH(QString, result);
    QFETCH(int, minimumMs);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    install({"ZOOM G"}, {"ZOOM G"}, {pedal(0, 0, identityOf(DeviceManager::G1_Four))});
    // Set after install(), which would reset it to zero.
    m_bus.failOpens = failures;
    Midi midi;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(midi.connectToDevice(), result);
    // Only a lower bound on the time is checked, so a slow machine cannot fail the test.
    QVERIFY(timer.elapsed() >= minimumMs);
}

// Each row is one scripted mode reply and what three calls should return: getMode(),
// isDeviceInNormalMode() and isDeviceInFirmwareUpdateMode().
void TestMidiPorts::modeQueries_data()
{
    QTest::addColumn<Bytes>("reply");
    QTest::addColumn<QString>("getMode");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("update");
    const QString ok = "ok";
    const QString timeout = "Check device: response time from the device has expired";
    // A normal-mode pedal passes the normal-mode check and answers the update-mode check with the
    // text telling the user to switch.
    QTest::newRow("normal") << modeReply(110, 0x0B) << ok << int(Midi::NormalMode) << ok << "SwitchToUpdateMode";
    QTest::newRow("update") << modeReply(110, 0x00) << ok << int(Midi::OtherMode) << "SwitchToNormalMode" << ok;
    // Anything but a mode reply is read past, as no reply at all.
    QTest::newRow("longer reply") << Bytes{0xF0, 0x52, 0x00, 110, 0x00, 0x0B, 0x00, 0xF7} << timeout
                                  << int(Midi::OtherMode) << timeout << timeout;
    QTest::newRow("short reply") << Bytes{0xF0, 0x52, 0x00, 110, 0xF7} << timeout << int(Midi::OtherMode) << timeout
                                 << timeout;
    // A reply of the right length and shape but with another id in byte 3 is ignored, as if there
    // were no reply at all.
    QTest::newRow("another id") << modeReply(88, 0x0B) << timeout << int(Midi::OtherMode) << timeout << timeout;
    // An empty modeReply makes FakePort queue nothing for the mode query.
    QTest::newRow("no reply") << Bytes() << timeout << int(Midi::OtherMode) << timeout << timeout;
}

void TestMidiPorts::modeQueries()
{
    QFETCH(Bytes, reply);
    QFETCH(QString, getMode);
    QFETCH(int, mode);
    QFETCH(QString, normal);
    QFETCH(QString, update);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    FakePedal p = pedal(0, 0, identityOf(DeviceManager::G1_Four));
    p.modeReply = reply;
    install({"ZOOM G"}, {"ZOOM G"}, {p});
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    // Starts as OtherMode, so on a timeout the rows expect it to stay as it was set here.
    Midi::Mode got = Midi::OtherMode;
    QCOMPARE(midi.getMode(got), getMode);
    QCOMPARE(int(got), mode);
    QCOMPARE(midi.isDeviceInNormalMode(), normal);
    QCOMPARE(midi.isDeviceInFirmwareUpdateMode(), update);
}

// FakePort answers any PC-mode request with the same reply, so only whether a reply comes at all
// is varied.
void TestMidiPorts::pcMode_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("result");
    QTest::newRow("any reply") << true << "ok";
    QTest::newRow("no reply") << false << "The response time from the device has expired";
}

void TestMidiPorts::pcMode()
{
    QFETCH(bool, answers);
    QFETCH(QString, result);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    FakePedal p = pedal(0, 0, identityOf(DeviceManager::G1_Four));
    // The identity reply is untouched, so the connection still succeeds.
    p.pcReply = answers;
    install({"ZOOM G"}, {"ZOOM G"}, {p});
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.onPcMode(), result);
    // Turning PC mode off is expected to give the same text as turning it on.
    QCOMPARE(midi.offPcMode(), result);
}

// counted lists the models the search should count, once per pedal. modeModel is the model whose
// normal-mode flag is then checked, or -1 for no check.
void TestMidiPorts::search_data()
{
    using DM = DeviceManager;
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QVector<FakePedal>>("pedals");
    QTest::addColumn<QVector<int>>("counted");  // model numbers, once per pedal
    QTest::addColumn<int>("modeModel");
    QTest::addColumn<bool>("normalMode");

    const QStringList one{"ZOOM G"};
    const QStringList two{"ZOOM G", "ZOOM G-01"};
    // A normal-mode reply should leave the model's flag true.
    QTest::newRow("one G1 Four in normal mode")
        << one << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four))} << QVector<int>{DM::G1_Four}
        << int(DM::G1_Four) << true;
    // The mode reply names id 110 with mode byte 0x00, which the tests read as update mode.
    FakePedal update = pedal(0, 0, identityOf(DM::G1_Four));
    update.modeReply = modeReply(110, 0x00);
    QTest::newRow("G1 Four in update mode") << one << QVector<FakePedal>{update} << QVector<int>{DM::G1_Four}
                                            << int(DM::G1_Four) << false;
    // The pedal is still counted, but with no mode answer its flag ends false.
    FakePedal silentMode = pedal(0, 0, identityOf(DM::B1_Four));
    silentMode.modeReply.clear();
    QTest::newRow("no mode reply counts, not normal")
        << one << QVector<FakePedal>{silentMode} << QVector<int>{DM::B1_Four} << int(DM::B1_Four) << false;
    // The same model twice gives a count of 2 in that model's slot.
    QTest::newRow("two G1 Four")
        << two << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four)), pedal(1, 1, identityOf(DM::G1_Four))}
        << QVector<int>{DM::G1_Four, DM::G1_Four} << -1 << false;
    // This id and sub id pair matches no model, so nothing is counted.
    QTest::newRow("unknown sub id") << one << QVector<FakePedal>{pedal(0, 0, identityOf(110, 0x01))} << QVector<int>()
                                    << -1 << false;
    // MS_50G is counted from the id alone, whatever the sub id.
    QTest::newRow("MS-50G by id alone") << one << QVector<FakePedal>{pedal(0, 0, identityOf(88, 0x77))}
                                        << QVector<int>{DM::MS_50G} << -1 << false;
    // A pedal that answers only its first identity request goes uncounted, so one answered
    // identity request is not enough for the search.
    FakePedal once = pedal(0, 0, identityOf(DM::G1_Four));
    once.identityAnswers = 1;
    QTest::newRow("answers only the first request") << one << QVector<FakePedal>{once} << QVector<int>() << -1 << false;
    QTest::newRow("identity of 6 bytes") << one
                                         << QVector<FakePedal>{pedal(0, 0, Bytes{0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7})}
                                         << QVector<int>() << -1 << false;
    // The same one-byte change at index 5 as in connectPairs_data.
    Bytes otherMaker = identityOf(DM::G1_Four);
    otherMaker[5] = 0x41;
    QTest::newRow("another maker") << one << QVector<FakePedal>{pedal(0, 0, otherMaker)} << QVector<int>() << -1 << false;
    FakePedal stray = pedal(0, 0, identityOf(DM::G1_Four));
    stray.stray = modeReply(0x6E, 0x0B);
    QTest::newRow("a stray message ahead of each reply") << one << QVector<FakePedal>{stray}
                                                         << QVector<int>{DM::G1_Four} << -1 << false;
    // The search uses the same case-sensitive prefix match as the connection.
    QTest::newRow("Zoom-cased ports") << QStringList{"Zoom G"} << QVector<FakePedal>{pedal(0, 0, identityOf(DM::G1_Four))}
                                      << QVector<int>() << -1 << false;
}

void TestMidiPorts::search()
{
    QFETCH(QStringList, ports);
    QFETCH(QVector<FakePedal>, pedals);
    QFETCH(QVector<int>, counted);
    QFETCH(int, modeModel);
    QFETCH(bool, normalMode);

    // Sets the flag to the opposite of what the row expects, so the later check proves that the
    // search wrote it.
    if (modeModel >= 0)
        DeviceManager::Instance()->getDeviceByNumber(DeviceManager::DeviceNumber(modeModel))->setIsNormalMode(!normalMode);
    install(ports, ports, pedals);
    Midi midi;
    // One slot per model number; searchZoomDevices adds to these slots.
    QVector<int> counts(DeviceManager::DeviceCount, 0);
    midi.searchZoomDevices(counts);

    QVector<int> expected(DeviceManager::DeviceCount, 0);
    // Turns the list of models into counts per slot, so a model listed twice expects 2.
    for (int model : counted)
        ++expected[model];
    QCOMPARE(counts, expected);
    if (modeModel >= 0)
        QCOMPARE(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::DeviceNumber(modeModel))->isNormalMode(),
                 normalMode);
    // Every pair the scan opened is closed again.
    QCOMPARE(m_bus.events.count("close in"), m_bus.events.filter(QRegularExpression("^in ")).size());
    QCOMPARE(m_bus.events.count("close out"), m_bus.events.filter(QRegularExpression("^out ")).size());
}

void TestMidiPorts::noBackendGivesTexts()
{
    // When an ALSA sequencer exists, an ALSA-only port could find a real interface, so the
    // no-backend path cannot be shown.
    if (QFileInfo::exists("/dev/snd/seq"))
        QSKIP("an ALSA sequencer exists here; the no-interface path cannot be shown with ALSA alone");
    // Restricts the port to the ALSA interface, so with no sequencer it has no back end at all.
    RtMidiPort port({RtMidi::LINUX_ALSA});
    QVERIFY(!port.hasBackend());
    QString error;
    QVERIFY(port.inputPortNames(&error).isEmpty());
    QVERIFY(port.outputPortNames(&error).isEmpty());
    QVERIFY(!port.openInput(0, "RtMidi Input", &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    port.send(Midi::MidiCmd_identityRequest, &error);
    QVERIFY(!error.isEmpty());
    // Prefilled with one byte, so the check below shows that poll clears the message instead of
    // leaving it as it was.
    Bytes message{1};
    port.poll(&message, &error);
    QVERIFY(message.empty());

    // Every port this Midi creates is ALSA-only, so the whole Midi runs without a back end.
    MidiPort::setFactory([]() { return std::make_unique<RtMidiPort>(std::vector<RtMidi::Api>{RtMidi::LINUX_ALSA}); });
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    // Each Midi entry point should give an error text or a non-ok result and never crash; the
    // search leaves every count at zero.
    QVERIFY(midi.init() != Midi::resultOk);
    QCOMPARE(midi.connectToDevice(), QStringLiteral("Device not found"));
    QVector<int> counts(DeviceManager::DeviceCount, 0);
    midi.searchZoomDevices(counts);
    QCOMPARE(counts, QVector<int>(DeviceManager::DeviceCount, 0));
    QVERIFY(midi.sendMessage(&Midi::MidiCmd_identityRequest) != Midi::resultOk);
    QCOMPARE(midi.closeFile(), QStringLiteral("No answer from device - close File 1"));
}

// Builds the real default port and a real Midi, which must not throw whether or not the host has
// MIDI.
void TestMidiPorts::defaultBackendNeverThrows()
{
    // A JACK server of our own name that never runs: no other test's ports are seen.
    qputenv("JACK_DEFAULT_SERVER", QByteArray("pv-midi-ports-") + QByteArray::number(QCoreApplication::applicationPid()));
    // The default interface first, then the other compiled ones: never an
    // exception. Without an ALSA sequencer, JACK's interface is made without
    // its connection to a server and so is not kept.
    RtMidiPort port;
    // Without a sequencer the port is expected to keep no back end, and its API name is empty.
    if (!QFileInfo::exists("/dev/snd/seq")) {
        QVERIFY(!port.hasBackend());
        QCOMPARE(port.apiName(), QString());
    }
    QString error;
    port.inputPortNames(&error);
    port.ignoreTypes(false, false, false, &error);

    Midi midi;
    const QString result = midi.connectToDevice();
    // With a sequencer, real devices may or may not exist, so any of three outcomes is accepted;
    // without one, only "Device not found" is.
    if (QFileInfo::exists("/dev/snd/seq"))
        QVERIFY2(QStringList({"ok", "Device not found", "Error open device port"}).contains(result), qPrintable(result));
    else
        QCOMPARE(result, QStringLiteral("Device not found"));
    QVector<int> counts(DeviceManager::DeviceCount, 0);
    midi.searchZoomDevices(counts);
    // Closes anything the search or connection opened before the test ends.
    midi.cleanup();
}

// Every search lists the ports anew; without an ALSA sequencer or a JACK
// server the interfaces would say so on the standard error output each time.
void TestMidiPorts::interfaceMessagesStayOffTheErrorOutput()
{
    // A JACK server name unique to this process, as in defaultBackendNeverThrows, so no running
    // server's ports are seen.
    qputenv("JACK_DEFAULT_SERVER", QByteArray("pv-midi-quiet-") + QByteArray::number(QCoreApplication::applicationPid()));
    // Stands in for the standard error output while the ports list their names.
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Flushes what stdio has buffered, so earlier output is not written into the captured file.
    std::fflush(stderr);
    // Keeps a copy of the real standard error so it can be put back afterwards.
    const int saved = dup(STDERR_FILENO);
    QVERIFY(saved >= 0);
    // From here on, everything written to descriptor 2 goes into the temporary file.
    QVERIFY(dup2(captured.handle(), STDERR_FILENO) >= 0);
    {
        // Created and destroyed inside the capture, so messages from making and tearing down the
        // port are caught as well.
        RtMidiPort port;
        for (int scan = 0; scan < 3; ++scan) {
            QString error;
            port.inputPortNames(&error);
            port.outputPortNames(&error);
        }
    }
    // Both C++ and C streams are flushed before the descriptor is restored, so nothing buffered
    // escapes the capture.
    std::cerr.flush();
    std::fflush(stderr);
    // Puts the real standard error back and closes the copy, so no descriptor is left open.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // Reads back from the start; on failure the captured text is shown as the message.
    captured.seek(0);
    const QByteArray text = captured.readAll();
    QVERIFY2(text.isEmpty(), text.constData());
}

QTEST_GUILESS_MAIN(TestMidiPorts)
#include "tst_midi_ports.moc"
