#pragma once

#include "devicemanager.h"
#include "midi.h"

#include <QObject>
#include <QVector>

class QTimer;

// Looks for plugged-in pedals every 1.5 s on a thread of its own and reports
// each model whose pedal count rose (connected) or fell to zero (disconnected).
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
    void log(const QString &message);

    Midi m_midi;
    QTimer *m_searchTimer = nullptr;
    QVector<int> m_previousCounts;
    QVector<int> m_currentCounts;
    int m_searchInterval = 1500;
};
