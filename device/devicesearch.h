#pragma once

#include "devicemanager.h"
#include "midi.h"

#include <QObject>
#include <QVector>

class QTimer;

// Looks for plugged-in pedals every 1.5 s on a thread of its own and reports
// each model whose pedal count rose (connected) or fell to zero (disconnected).
// A pedal whose ports are still there but that gives no identity reply keeps
// its place for a few scans before it counts as gone.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    explicit DeviceSearch(QObject *parent = nullptr);
    ~DeviceSearch() override;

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
    // a row are still a busy machine. A missed reply costs its scan about
    // 3.3 s (the 1.5 s interval and the 1.8 s reply wait): a pedal that stays
    // silent on its ports for three scans, about 10 s, is not answering at all.
    static constexpr int missedScansBeforeGone = 3;

    void log(const QString &message);
    // The ports of the model's pedals that this scan missed but that are still
    // there, only silent; takes them out of `silentPorts`.
    QStringList takeSilentPorts(int device, const QStringList &foundPorts, QStringList &silentPorts) const;

    Midi m_midi;
    QTimer *m_searchTimer = nullptr;
    QVector<int> m_previousCounts;
    QVector<int> m_currentCounts;
    // Per model: the input ports of its pedals as last counted, and the scans
    // in a row in which some of them gave no reply.
    QVector<QStringList> m_ports;
    QVector<int> m_missedScans;
    int m_searchInterval = 1500;
};
