#include "devicesearch.h"

#include "logger.h"

#include <QTimer>

std::atomic<int> DeviceSearch::s_intervalForTest{0};

DeviceSearch::DeviceSearch(QObject *parent)
    : QObject(parent)
    , m_midi(this) // a child, so that it moves to the search thread with us
    , m_previousCounts(DeviceManager::DeviceCount, 0)
    , m_currentCounts(DeviceManager::DeviceCount, 0)
    , m_ports(DeviceManager::DeviceCount)
    , m_heard(DeviceManager::DeviceCount)
    , m_missedScans(DeviceManager::DeviceCount, 0)
{
}

// The timer, a child made on the search thread, ends with the search, which is
// deleted on its own thread.
DeviceSearch::~DeviceSearch() = default;

void DeviceSearch::log(const QString &message)
{
    Logger::Instance()->writeDebugLog(message);
}

void DeviceSearch::start()
{
    log(QStringLiteral("DeviceSearch::start"));
    m_midi.setWaitsCancelled(false);
    if (m_searchTimer == nullptr) {
        // Created here, not in the constructor, so that it lives on the search thread.
        m_searchTimer = new QTimer(this);
        connect(m_searchTimer, &QTimer::timeout, this, &DeviceSearch::searchDevice);
        m_previousCounts.fill(0);
        m_currentCounts.fill(0);
        m_ports.fill(QStringList());
        m_heard.fill({});
        m_missedScans.fill(0);
    }
    const int forTest = s_intervalForTest;
    // A start while running restarts the whole interval.
    m_searchTimer->start(forTest > 0 ? forTest : searchIntervalMs);
}

void DeviceSearch::setIntervalForTest(int ms)
{
    s_intervalForTest = ms;
}

int DeviceSearch::remainingMsForTest() const
{
    return m_searchTimer != nullptr ? m_searchTimer->remainingTime() : -1;
}

void DeviceSearch::cancelScans()
{
    m_midi.setWaitsCancelled(true);
}

void DeviceSearch::stop()
{
    log(QStringLiteral("DeviceSearch::stop()"));
    if (m_searchTimer != nullptr)
        m_searchTimer->stop();
}

QStringList DeviceSearch::takeMissedPorts(int device, const QStringList &foundPorts,
                                          QStringList &unidentifiedPorts) const
{
    QStringList missing = m_ports.at(device);
    for (const QString &port : foundPorts)
        missing.removeOne(port);
    QStringList taken;
    for (const QString &port : missing) {
        if (unidentifiedPorts.removeOne(port))
            taken << port;
    }
    return taken;
}

bool DeviceSearch::hasNewPort(int device, const QStringList &foundPorts) const
{
    QStringList known = m_ports.at(device);
    for (const QString &port : foundPorts) {
        if (!known.removeOne(port))
            return true;
    }
    return false;
}

namespace {

// A whole identity reply: its software revision is there to compare.
bool isWholeIdentity(const Midi::Bytes &reply)
{
    return reply.size() == Midi::MidiAns_identityRequestQuery.size() && reply.back() == Midi::EndMidiMessage;
}

// Each scan under its port name, and under how many ports of that name came
// before it in the listing: two pedals of a model may list the same name.
QVector<QPair<QString, Midi::PairScan>> byPort(const QVector<Midi::PairScan> &found)
{
    QVector<QPair<QString, Midi::PairScan>> keyed;
    QHash<QString, int> seen;
    for (const Midi::PairScan &scan : found)
        keyed.append({scan.inputName + QLatin1Char('\n') + QString::number(seen[scan.inputName]++), scan});
    return keyed;
}

} // namespace

bool DeviceSearch::changedOnItsPorts(int device, const QVector<Midi::PairScan> &found) const
{
    const QHash<QString, Midi::PairScan> &heard = m_heard.at(device);
    for (const auto &[port, scan] : byPort(found)) {
        const auto before = heard.constFind(port);
        if (before == heard.cend())
            continue;
        if (isWholeIdentity(scan.identity) && isWholeIdentity(before->identity) && scan.identity != before->identity)
            return true;
        if (scan.mode != Midi::ScanMode::NoAnswer && before->mode != Midi::ScanMode::NoAnswer
            && scan.mode != before->mode)
            return true;
    }
    return false;
}

void DeviceSearch::remember(int device, const QVector<Midi::PairScan> &found, const QStringList &ports)
{
    QHash<QString, Midi::PairScan> heard;
    for (auto it = m_heard.at(device).cbegin(); it != m_heard.at(device).cend(); ++it) {
        if (ports.contains(it->inputName))
            heard.insert(it.key(), it.value());
    }
    // What a scan did not hear (a lost mode reply) stays as it was last heard.
    for (const auto &[port, scan] : byPort(found)) {
        Midi::PairScan &entry = heard[port];
        if (isWholeIdentity(scan.identity) || entry.identity.empty())
            entry.identity = scan.identity;
        if (scan.mode != Midi::ScanMode::NoAnswer)
            entry.mode = scan.mode;
        entry.inputName = scan.inputName;
        entry.device = scan.device;
    }
    m_heard[device] = heard;
}

void DeviceSearch::searchDevice()
{
    m_currentCounts.fill(0);
    log(QStringLiteral("\n ----- search for midi devices"));
    if (m_renewPort) {
        // A failed interface (a client the sound server refused, a port that
        // would not open) may stay failed: this scan gets new ones.
        log(QStringLiteral("MIDI ports made afresh after a port error"));
        m_midi.renewPort();
    }
    QVector<Midi::PairScan> pairs;
    m_midi.searchZoomDevices(m_currentCounts, &pairs);
    m_renewPort = m_midi.takePortFailure();
    QVector<QVector<Midi::PairScan>> found(DeviceManager::DeviceCount);
    QVector<QStringList> foundPorts(DeviceManager::DeviceCount);
    QStringList unidentifiedPorts;
    for (const Midi::PairScan &pair : pairs) {
        if (pair.device >= 0 && pair.device < DeviceManager::DeviceCount) {
            found[pair.device] << pair;
            foundPorts[pair.device] << pair.inputName;
        } else {
            unidentifiedPorts << pair.inputName;
        }
    }

    for (int n = 0; n < DeviceManager::DeviceCount; ++n) {
        int current = m_currentCounts.at(n);
        const int previous = m_previousCounts.at(n);
        QStringList ports = foundPorts.at(n);
        // Pedals still on their ports that only gave no reply identifying them keep counting for a while.
        const QStringList missed = current < previous ? takeMissedPorts(n, ports, unidentifiedPorts) : QStringList();
        if (!missed.isEmpty() && ++m_missedScans[n] < missedScansBeforeGone) {
            log(QStringLiteral("no identifying reply from device number %1, scans missed: %2")
                    .arg(n)
                    .arg(m_missedScans.at(n)));
            current = qMin(previous, current + int(missed.size()));
            ports += missed;
        } else {
            m_missedScans[n] = 0;
        }
        // Plugged in again between two scans: its old ports gone and others
        // there, or on its ports another pedal or the same one restarted.
        const bool returned = current > 0 && current == previous
            && (hasNewPort(n, ports) || changedOnItsPorts(n, found.at(n)));
        m_ports[n] = ports;
        remember(n, found.at(n), ports);
        if (current == previous && !returned)
            continue;
        if (returned) {
            log(QStringLiteral("device number %1 went and came back between two scans").arg(n));
            log(QStringLiteral("signal - device disconnected"));
            emit deviceDisconected(DeviceManager::DeviceNumber(n));
        }
        // A second pedal of a model counts as a new connection; losing one of two does not.
        if (current > previous || returned) {
            log(QStringLiteral("signal - device connected"));
            emit deviceConnected(DeviceManager::DeviceNumber(n));
        } else if (current == 0) {
            log(QStringLiteral("signal - device disconnected"));
            emit deviceDisconected(DeviceManager::DeviceNumber(n));
        }
        m_previousCounts[n] = current;
    }
}
