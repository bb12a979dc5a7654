#pragma once

#include "devicemanager.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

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
    Q_PROPERTY(bool pedalBusy READ isPedalBusy NOTIFY pedalBusyChanged)

public:
    static ThreadManager *Instance();
    static const QString resultOk;

    // Pedal search. A start asked for while the search is being stopped or a
    // pedal job runs is ignored: whoever stopped it starts it again when done.
    // One asked for while only the thread of a failed job is still ending
    // follows once that thread has ended.
    Q_INVOKABLE void startDeviceSearch();
    Q_INVOKABLE void stopDeviceSearch();
    // At shutdown, after the event loop: stops the search and ends its thread,
    // waiting for a scan under way at most endSearchTimeoutMs.
    void endDeviceSearch();
    static constexpr int endSearchTimeoutMs = 5000;

    // Pedal jobs: each runs a fresh worker on a thread of its own and returns
    // its result text; one pedal job at a time: a second one, or one asked for
    // while the search is being stopped, is refused. Every answer of the pedal
    // counts as a sign of life for the job's watchdog, as a report does. A
    // failure the worker reports is returned once its thread has ended, or
    // after failedJobEndWaitMs at the latest (closing a port of a pedal that
    // hangs can take long): the thread then ends on its own, and the pedal's
    // ports stay its own until it has; a job asked for meanwhile waits for it
    // for up to endingThreadWaitMs, and so does a request to end the program.
    Q_INVOKABLE QString writeEffects();
    Q_INVOKABLE QString readInstalledEffects();
    // What the user is to know of the last read besides its result (the
    // pedal's effect list was damaged and not acted on); empty when nothing.
    Q_INVOKABLE QString readNotice() const { return m_readNotice; }
    Q_INVOKABLE QString changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber);
    Q_INVOKABLE QString writeFs(QString fileName);
    Q_INVOKABLE QString writeFw(QString fileName, uint offset);
    static constexpr int failedJobEndWaitMs = 1000;
    static constexpr int endingThreadWaitMs = 5000;
    // True while a pedal job's worker or thread exists, the thread of a failed
    // job that is still ending included.
    bool isPedalJobRunning() const;
    // True while a pedal job runs or a stop of the search waits for its scan:
    // pedal reports served meanwhile must start no job of their own. The
    // thread of a failed job that is still ending does not count.
    bool isPedalBusy() const;
    // Tests only: every pedal job's watchdog interval in ms (0: the real ones).
    void setWatchdogIntervalForTest(int ms) { m_watchdogIntervalForTest = ms; }
    // Tests only: the ms left until the search's next scan, after the
    // requests sent to it so far (-1: not running or stopped).
    int searchRemainingMsForTest() const;
    // True while the search's thread runs (also one that an end gave up on).
    bool isSearchThreadRunning() const;

    // Update jobs: each starts an Updater on a thread of its own and returns at
    // once; the updater's reports come back as the signals below.
    Q_INVOKABLE void checkUpdate(bool isManualCheck);
    Q_INVOKABLE void update();
    Q_INVOKABLE void cancelUpdate();
    Q_INVOKABLE void runSetup();
    // Releases the updater of a job still under way (at shutdown, while the
    // GUI thread still serves its hand-overs); what it reports afterwards
    // reaches nobody.
    void endUpdate();
    // True while an update job's updater or thread exists.
    bool isUpdateRunning() const { return m_updater != nullptr || m_updaterThread != nullptr; }

    // Developer connection: one worker keeps the pedal's ports open from the
    // opening to the closing; each call waits for its own answer for a fixed time.
    Q_INVOKABLE QString openMidiPortExperimental();
    Q_INVOKABLE QString closeMidiPortExperimental();
    Q_INVOKABLE QVariantMap getFsPageSizeExperimental();
    Q_INVOKABLE QVariantMap getFileListExperimental();
    Q_INVOKABLE QVariantMap getFileInfoExperimental(QString fileName);
    Q_INVOKABLE QString downloadFileExperimental(QString fileName, QString folder);
    Q_INVOKABLE QString uploadFileExperimental(QString fileName);
    Q_INVOKABLE QString deleteFileExperimental(QString fileName);
    // Tests only: every developer operation's time-out in ms (0: the fixed ones).
    void setExperimentalTimeoutForTest(int ms) { m_experimentalTimeoutForTest = ms; }

signals:
    void pedalBusyChanged();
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

    // Developer connection: requests to the worker, each with its request number
    void openMidiPortExperimentalSignal(quint64 requestNumber = 0);
    void closeMidiPortExperimentalSignal(quint64 requestNumber = 0);
    void getFsPageSizeExperimentalSignal(quint64 requestNumber = 0);
    void getFileListExperimentalSignal(quint64 requestNumber = 0);
    void getFileInfoExperimentalSignal(QString fileName, quint64 requestNumber = 0);
    void downloadFileExperimentalSignal(QString fileName, QString folder, quint64 requestNumber = 0);
    void uploadFileExperimentalSignal(QString fileName, quint64 requestNumber = 0);
    void deleteFileExperimentalSignal(QString fileName, quint64 requestNumber = 0);

private:
    explicit ThreadManager(QObject *parent = nullptr);

    // Pedal jobs. wire(job, worker) connects a new worker and returns its request.
    template <typename Worker, typename Wire>
    QString runPedalJob(QThread *&thread, Worker *&worker, int intervalMs, Wire wire,
                        void (ThreadManager::*release)(bool));
    // afterFailure: the worker reported a failure; its thread is waited for
    // only up to failedJobEndWaitMs.
    template <typename Worker>
    void releasePedalJob(QThread *&thread, Worker *&worker, bool afterFailure);
    void clearEffectsWriter(bool afterFailure);
    void clearReader(bool afterFailure);
    void clearFwChanger(bool afterFailure);
    void clearFsWriter(bool afterFailure);
    void clearFwWriter(bool afterFailure);
    // The thread of a failed job that had not ended in time ends on its own.
    void endInBackground(QThread *thread);
    void endedInBackground(QThread *thread);
    // False when the thread of an earlier failed job is still ending after endingThreadWaitMs.
    bool waitForEndingThread();
    // A pedal job's worker or thread exists, the ending thread of a failed one aside.
    bool isActiveJob() const;
    void updatePedalBusy();
    static QString pedalBusyText();
    void cancelScansOnQuit();

    // Update jobs
    void checkingResult(QString checkingResult, QString url);
    void clearUpdate();
    // Releases an earlier updater (endUpdate) and makes a new pair.
    void createUpdater();
    // Connects a report of the new updater to handler; a report of an
    // updater released for a later job reaches nobody, nor does it release
    // the pair that replaced it.
    template <typename Handler, typename... Args>
    void onUpdaterReport(void (Updater::*report)(Args...), Handler handler);
    // The report ends the operation: it releases the pair.
    template <typename... Args>
    void releaseUpdaterOn(void (Updater::*report)(Args...));
    void startUpdater();

    // Developer connection
    QString checkExperimentalInit() const;
    void clearExperimental();
    // Sends request(number) to the worker and waits for the completion that
    // carries the same number, or for the time-out.
    template <typename Result, typename Completed, typename Request>
    Result runExperimental(Result result, Completed completed, int timeoutMs, Request request);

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
    // The thread of a failed job, still ending, and whether the search is to
    // start once it has.
    QThread *m_endingThread = nullptr;
    bool m_searchAfterEnding = false;
    // A new job waits for that thread.
    bool m_jobWaitingForEnd = false;
    // Stops of the search now waiting for the search thread (they may nest).
    int m_searchStopsWaiting = 0;
    bool m_pedalBusy = false;
    // Tests only: replaces every pedal job's watchdog interval when above 0.
    int m_watchdogIntervalForTest = 0;
    // Tells apart the updaters of successive update jobs; changes as an
    // updater is released for a later job.
    quint64 m_updaterSerial = 0;
    // Tests only: replaces every developer operation's time-out when above 0.
    int m_experimentalTimeoutForTest = 0;
    // Number of the last request sent to the developer worker.
    quint64 m_experimentalRequestNumber = 0;
    QString m_readNotice;
};
