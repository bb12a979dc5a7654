#pragma once

#include "devicemanager.h"

#include <QObject>
#include <QString>

class QThread;
class DeviceSearch;
class EffectsWriter;
class EffectsReader;
class FwChanger;
class FsWriter;
class FwWriter;
class Experimental;
class Updater;

// Runs the long pedal jobs on worker threads and switches the background pedal
// search on and off. Every method runs on the GUI thread.
class ThreadManager : public QObject
{
    Q_OBJECT

public:
    static ThreadManager *Instance();
    static const QString resultOk;

    // Pedal search
    Q_INVOKABLE void startDeviceSearch();
    Q_INVOKABLE void stopDeviceSearch();
    // At shutdown, after the event loop: stops the search and ends its thread.
    void endDeviceSearch();

signals:
    void startDeviceSearchThreadSignal();
    void stopDeviceSearchThreadSignal();

private:
    explicit ThreadManager(QObject *parent = nullptr);

    static ThreadManager *m_instance;

    QThread *m_deviceSearchThread = nullptr;
    DeviceSearch *m_deviceSearch = nullptr;
    DeviceManager *m_deviceManager = nullptr;
    QThread *m_effectsWriterThread = nullptr;
    EffectsWriter *m_effectsWriter = nullptr;
    QThread *m_updaterThread = nullptr;
    Updater *m_updater = nullptr;
    QThread *m_effectsReaderThread = nullptr;
    EffectsReader *m_effectsReader = nullptr;
    QThread *m_fwChangerThread = nullptr;
    FwChanger *m_fwChanger = nullptr;
    QThread *m_fsWriterThread = nullptr;
    FsWriter *m_fsWriter = nullptr;
    QThread *m_fwWriterThread = nullptr;
    FwWriter *m_fwWriter = nullptr;
    QThread *m_experimentalThread = nullptr;
    Experimental *m_experimental = nullptr;
};
