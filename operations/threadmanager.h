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

    // Pedal jobs: each runs a fresh worker on a thread of its own and returns
    // its result text; one pedal job at a time, a second one is refused.
    Q_INVOKABLE QString writeEffects();
    Q_INVOKABLE QString readInstalledEffects();
    Q_INVOKABLE QString changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber);
    Q_INVOKABLE QString writeFs(QString fileName);
    Q_INVOKABLE QString writeFw(QString fileName, uint offset);
    // True while a pedal job's worker or thread exists.
    bool isPedalJobRunning() const;
    // Tests only: every pedal job's watchdog interval in ms (0: the real ones).
    void setWatchdogIntervalForTest(int ms) { m_watchdogIntervalForTest = ms; }

    // Update jobs: each starts an Updater on a thread of its own and returns at
    // once; the updater's reports come back as the signals below.
    Q_INVOKABLE void checkUpdate(bool isManualCheck);
    Q_INVOKABLE void update();
    Q_INVOKABLE void cancelUpdate();
    Q_INVOKABLE void runSetup();

signals:
    void startDeviceSearchThreadSignal();
    void stopDeviceSearchThreadSignal();

    // Pedal jobs: requests to the workers and the workers' forwarded progress
    void writeEffectsSignal();
    void readEffectsSignal();
    void fwChangeSignal(DeviceManager::DeviceNumber targetDeviceNumber);
    void writeFsSignal(QString fileName);
    void writeFwSignal(QString fileName, uint offset);
    void writeProgressSignal(QString message, float completionPercent);
    void writeDoubleProgressSignal(QString messageTop, float completionPercentTop, QString messageBottom,
                                   float completionPercentBottom);
    void readProgressSignal(QString message, float completionPercent);
    void fwChangeProgressSignal(QString message, float completionPercent);
    void writeFsProgressSignal(QString message, float completionPercent);
    void writeFwProgressSignal(QString message, float completionPercent);

    // Update jobs: requests to the updater and its reports for the QML
    void startCheckUpdateSignal(bool isManualCheck);
    void startUpdateSignal(QString url);
    void cancelUpdateSignal();
    void runSetupSignal();
    void checkingResultSignal(QString checkingResult, QString url);
    void endUpdateSignal(QString result);
    void updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void updateError(QString errorMessage);

private:
    explicit ThreadManager(QObject *parent = nullptr);

    // Pedal jobs. wire(job, worker) connects a new worker and returns its request.
    template <typename Worker, typename Wire>
    QString runPedalJob(QThread *&thread, Worker *&worker, int intervalMs, Wire wire, void (ThreadManager::*release)());
    void clearEffectsWriter();
    void clearReader();
    void clearFwChanger();
    void clearFsWriter();
    void clearFwWriter();

    // Update jobs
    void checkingResult(QString checkingResult, QString url);
    void clearUpdate();
    bool createUpdater();
    // Releases the pair only for a report of the current updater; a late report
    // of a replaced one must not release the pair that replaced it.
    void clearUpdateOf(quint64 serial);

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
    // Tests only: replaces every pedal job's watchdog interval when above 0.
    int m_watchdogIntervalForTest = 0;
    // Tells apart the updaters of successive update jobs.
    quint64 m_updaterSerial = 0;
};
