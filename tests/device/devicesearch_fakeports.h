#pragma once

// Scripted MIDI ports for the pedal-search tests: each plugged pedal answers the
// identity request and the mode query as its script says. Shared between the
// test thread and the search thread, so every access takes the lock.

#include "midi.h"
#include "midiport.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <deque>
#include <memory>

struct FakePedal
{
    using Bytes = std::vector<unsigned char>;

    unsigned char id = 0x6E;
    unsigned char subId = 0x0C;
    Bytes identityReply; // empty: the standard maker reply for id and sub id
    int identityAnswers = -1; // replies it gives to identity requests; -1 unlimited
    bool answersMode = true;
    bool normalMode = true;
    QString portName = QStringLiteral("ZOOM G Series");

    static FakePedal model(unsigned char id, unsigned char subId, bool normal = true)
    {
        FakePedal pedal;
        pedal.id = id;
        pedal.subId = subId;
        pedal.normalMode = normal;
        return pedal;
    }

    Bytes reply() const
    {
        if (!identityReply.empty())
            return identityReply;
        return {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, id, 0x00, subId, 0x00, 0x31, 0x2E, 0x32, 0x31, 0xF7};
    }
};

class FakeBus
{
public:
    static FakeBus &instance()
    {
        static FakeBus bus;
        return bus;
    }

    // Ports: every pedal's pair, preceded by the given ports without a pedal.
    void plug(const QVector<FakePedal> &pedals, const QStringList &otherPorts = {}, const QString &listError = {})
    {
        QMutexLocker lock(&m_mutex);
        m_pedals = pedals;
        m_otherPorts = otherPorts;
        m_listError = listError;
    }

    QStringList portNames(QString *error)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_listError.isEmpty()) {
            *error = m_listError;
            return {};
        }
        QStringList names = m_otherPorts;
        for (const FakePedal &pedal : m_pedals)
            names << pedal.portName;
        return names;
    }

    // Answers of the pedal at port `index` to `message`.
    std::deque<std::vector<unsigned char>> answer(unsigned index, const std::vector<unsigned char> &message)
    {
        QMutexLocker lock(&m_mutex);
        const int pedalIndex = int(index) - m_otherPorts.size();
        if (pedalIndex < 0 || pedalIndex >= m_pedals.size())
            return {};
        FakePedal &pedal = m_pedals[pedalIndex];
        if (message == Midi::MidiCmd_identityRequest) {
            identityRequests++;
            if (pedal.identityAnswers == 0)
                return {};
            if (pedal.identityAnswers > 0)
                pedal.identityAnswers--;
            return {pedal.reply()};
        }
        const bool modeQuery = message.size() == 6 && message[0] == 0xF0 && message[1] == 0x52 && message[4] == 0x01;
        if (modeQuery && pedal.answersMode)
            return {{0xF0, 0x52, 0x00, message[3], 0x00, static_cast<unsigned char>(pedal.normalMode ? 0x0B : 0x0A), 0xF7}};
        return {};
    }

    // The program's own input, while open, listed ahead of the outputs (as
    // JACK may list it, by its slot); what is sent to it comes back to it.
    void setOwnInputListedFirst(bool first) { m_ownInputFirst = first; }
    bool ownInputListedFirst() const { return m_ownInputFirst; }

    // The next `count` port objects made have a direction that failed for
    // good, as a library interface whose client the server refused.
    enum class Broken { Nothing, InputLists, OutputLists, InputOpens };
    void breakNextPorts(Broken broken, int count = 1)
    {
        QMutexLocker lock(&m_mutex);
        m_broken = broken;
        m_brokenLeft = count;
    }
    Broken takeBroken()
    {
        QMutexLocker lock(&m_mutex);
        if (m_brokenLeft <= 0)
            return Broken::Nothing;
        --m_brokenLeft;
        return m_broken;
    }

    // While held, a poll of an open input does not return (a call stuck in
    // the library), for at most 30 s.
    void holdPolls(bool hold) { m_hold = hold; }
    void waitWhileHeld()
    {
        ++polls;
        if (!m_hold)
            return;
        ++m_held;
        for (int i = 0; i < 3000 && m_hold; ++i)
            QThread::msleep(10);
        --m_held;
    }
    std::atomic<int> m_held{0};
    std::atomic<int> polls{0};

    std::atomic<int> identityRequests{0};

private:
    std::atomic<bool> m_ownInputFirst{false};
    std::atomic<bool> m_hold{false};
    Broken m_broken = Broken::Nothing;
    int m_brokenLeft = 0;
    QMutex m_mutex;
    QVector<FakePedal> m_pedals;
    QStringList m_otherPorts;
    QString m_listError;
};

class FakeMidiPort : public MidiPort
{
public:
    static void install() { MidiPort::setFactory([] { return std::unique_ptr<MidiPort>(new FakeMidiPort); }); }

    void ignoreTypes(bool, bool, bool, QString *) override {}
    QStringList inputPortNames(QString *error) override
    {
        return m_broken == FakeBus::Broken::InputLists ? QStringList() : FakeBus::instance().portNames(error);
    }
    QStringList outputPortNames(QString *error) override
    {
        if (m_broken == FakeBus::Broken::OutputLists)
            return {};
        QStringList names = FakeBus::instance().portNames(error);
        if (ownInputFirst())
            names.prepend(QStringLiteral("RtMidi Input Client:RtMidi Input"));
        return names;
    }
    bool openInput(unsigned index, const QString &, QString *error) override
    {
        if (m_broken == FakeBus::Broken::InputOpens) {
            *error = QStringLiteral("MidiInJack::openPort: JACK error creating port");
            return false;
        }
        m_in = int(index);
        return true;
    }
    bool openOutput(unsigned index, const QString &, QString *) override
    {
        m_out = !ownInputFirst() ? int(index) : index == 0 ? ownInput : int(index) - 1;
        return true;
    }
    bool isInputOpen() const override { return m_in >= 0; }
    bool isOutputOpen() const override { return m_out != -1; }
    void closeInput(QString *) override
    {
        m_in = -1;
        m_queue.clear();
    }
    void closeOutput(QString *) override { m_out = -1; }
    void send(const std::vector<unsigned char> &message, QString *) override
    {
        if (m_out == ownInput && m_in >= 0)
            m_queue.push_back(message);
        if (m_out < 0 || m_in != m_out)
            return;
        for (auto &reply : FakeBus::instance().answer(unsigned(m_out), message))
            m_queue.push_back(reply);
    }
    void poll(std::vector<unsigned char> *message, QString *) override
    {
        message->clear();
        FakeBus::instance().waitWhileHeld();
        if (m_queue.empty())
            return;
        *message = m_queue.front();
        m_queue.pop_front();
    }

private:
    static constexpr int ownInput = -2;
    bool ownInputFirst() const { return m_in >= 0 && FakeBus::instance().ownInputListedFirst(); }

    const FakeBus::Broken m_broken = FakeBus::instance().takeBroken();
    int m_in = -1;
    int m_out = -1;
    std::deque<std::vector<unsigned char>> m_queue;
};
