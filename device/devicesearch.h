#pragma once

#include "devicemanager.h"
#include "midi.h"

#include <QHash>
#include <QObject>
#include <QVector>

#include <atomic>

class QTimer;

// Looks for plugged-in pedals every 1.5 s on a thread of its own and reports
// each model whose pedal count rose (connected) or fell to zero (disconnected).
// A pedal whose ports are still there but that gives no reply identifying it
// (none, one too short, another message) keeps its place for a few scans
// before it counts as gone. A pedal that went and came back between two scans
// is reported gone and connected again: one found on ports the model's pedals
// were not on at the last scan (the old ones gone, e.g. a re-plug under a new
// port name), or one whose identity (its software revision included) or mode
// changed on its ports. After a port error the ports are made afresh at the
// next scan.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    explicit DeviceSearch(QObject *parent = nullptr);
    ~DeviceSearch() override;

    // From any thread, when the program is to end: a scan under way stops
    // waiting for replies and ends early, and so do the scans up to the next start().
    void cancelScans();

    // Tests only: the interval between scans in ms for the searches started
    // from now on (0: the program's 1.5 s).
    static void setIntervalForTest(int ms);
    // Tests only, on the search's thread: the ms left until the next scan,
    // -1 while the search is stopped.
    int remainingMsForTest() const;

public slots:
    void start();
    void stop();
    void searchDevice();

signals:
    void deviceConnected(DeviceManager::DeviceNumber deviceNumber);
    void deviceDisconected(DeviceManager::DeviceNumber deviceNumber);

private:
    // A busy machine makes a pedal miss its identity reply in one scan now
    // and then (seen every 10 to 60 s at a load of 8 to 12), so two misses in
    // a row are still a busy machine, three are a pedal not answering at all.
    // A scan that waits out a lost reply takes about 1.85 s (the 1.8 s reply
    // wait), longer than the interval, which runs meanwhile: the next scan
    // follows at once, and the pedal counts as gone about 5.5 s after its
    // first lost reply. A reply that comes but identifies nothing costs no
    // wait: gone two intervals, 3 s, after the first such scan.
    static constexpr int missedScansBeforeGone = 3;

    void log(const QString &message);
    // The ports of the model's pedals that this scan missed but that are still
    // there, only not identified; takes them out of `unidentifiedPorts`.
    QStringList takeMissedPorts(int device, const QStringList &foundPorts, QStringList &unidentifiedPorts) const;
    // True when one of the ports is not among the model's ports of the last scan.
    bool hasNewPort(int device, const QStringList &foundPorts) const;
    // True when a pedal on one of the model's ports answered otherwise than
    // at the last scan that heard it: another identity, or another mode.
    bool changedOnItsPorts(int device, const QVector<Midi::PairScan> &found) const;
    // What the model's pedals told on the ports they are counted on now.
    void remember(int device, const QVector<Midi::PairScan> &found, const QStringList &ports);

    Midi m_midi;
    QTimer *m_searchTimer = nullptr;
    QVector<int> m_previousCounts;
    QVector<int> m_currentCounts;
    // Per model: the input ports of its pedals as last counted, and the scans
    // in a row in which some of them gave no reply identifying them.
    QVector<QStringList> m_ports;
    QVector<QHash<QString, Midi::PairScan>> m_heard;
    QVector<int> m_missedScans;
    static constexpr int searchIntervalMs = 1500;
    static std::atomic<int> s_intervalForTest;
    bool m_renewPort = false;
};
