#include "threadmanager.h"

#include "blockingjob.h"
#include "devicesearch.h"
#include "updater.h"
#include "appglobalvaribles.h"
#include "effectsreader.h"
#include "experimental.h"
#include "effectswriter.h"
#include "fswriter.h"
#include "fwchanger.h"
#include "fwwriter.h"
#include "guithread.h"
#include "jobrelease.h"
#include "logger.h"
#include "quitguard.h"

#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

ThreadManager *ThreadManager::m_instance = nullptr;
const QString ThreadManager::resultOk = QStringLiteral("ok");

ThreadManager *ThreadManager::Instance()
{
    if (m_instance == nullptr)
        m_instance = new ThreadManager;
    return m_instance;
}

ThreadManager::ThreadManager(QObject *parent)
    : QObject(parent)
    , m_deviceManager(DeviceManager::Instance())
{
    qRegisterMetaType<DeviceManager::DeviceNumber>("DeviceManager::DeviceNumber");
    // Once the program is ending no new scan starts; one under way ends first.
    connect(QuitGuard::Instance(), &QuitGuard::endingChanged, this, [this]() {
        if (QuitGuard::Instance()->isEnding())
            emit stopDeviceSearchThreadSignal();
        cancelScansOnQuit();
    });
    // A quit kept while a stop of the search waits for a scan: the scan gives
    // up its reply waits, so the stop and the quit are not held up by it.
    connect(QuitGuard::Instance(), &QuitGuard::pendingChanged, this, &ThreadManager::cancelScansOnQuit);
}

void ThreadManager::cancelScansOnQuit()
{
    const QuitGuard *guard = QuitGuard::Instance();
    if (m_deviceSearch != nullptr && (guard->isEnding() || guard->isPending()))
        m_deviceSearch->cancelScans();
}

// ---------------------------------------------------------------------------
// Pedal search

void ThreadManager::startDeviceSearch()
{
    // Asked for from inside another caller's stop or job (a pedal report served
    // in its wait started a job of its own): a scan now would share the
    // pedal's ports with that caller's job.
    if (QuitGuard::Instance()->isEnding())
        return;
    if (isPedalBusy() || m_endingThread != nullptr) {
        // The QML's start after a failed job whose thread is still ending.
        m_searchAfterEnding = !isPedalBusy();
        return;
    }
    if (m_deviceSearchThread == nullptr)
        m_deviceSearchThread = new QThread;
    if (m_deviceSearch == nullptr) {
        m_deviceSearch = new DeviceSearch;
        connect(this, &ThreadManager::startDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::start);
        connect(this, &ThreadManager::stopDeviceSearchThreadSignal, m_deviceSearch, &DeviceSearch::stop);
        connect(m_deviceSearch, &DeviceSearch::deviceConnected, m_deviceManager, &DeviceManager::deviceConnected,
                Qt::QueuedConnection);
        connect(m_deviceSearch, &DeviceSearch::deviceDisconected, m_deviceManager,
                &DeviceManager::deviceDisconnected, Qt::QueuedConnection);
        m_deviceSearch->moveToThread(m_deviceSearchThread);
    }
    m_deviceSearchThread->start(QThread::InheritPriority);
    emit startDeviceSearchThreadSignal();
}

int ThreadManager::searchRemainingMsForTest() const
{
    if (m_deviceSearch == nullptr || m_deviceSearchThread == nullptr || !m_deviceSearchThread->isRunning())
        return -1;
    // Asked behind the requests sent so far; meanwhile this thread serves the
    // hand-overs of a scan, which would otherwise wait for it as it waits.
    int remaining = -1;
    GuiThread::Wait answered;
    QMetaObject::invokeMethod(
        m_deviceSearch,
        [this, &remaining, &answered]() {
            remaining = m_deviceSearch->remainingMsForTest();
            answered.finishQueued();
        },
        Qt::QueuedConnection);
    answered.run();
    return remaining;
}

bool ThreadManager::isSearchThreadRunning() const
{
    return m_deviceSearchThread != nullptr && m_deviceSearchThread->isRunning();
}

void ThreadManager::stopDeviceSearch()
{
    m_searchAfterEnding = false;
    if (m_deviceSearchThread == nullptr || !m_deviceSearchThread->isRunning())
        return;
    ++m_searchStopsWaiting;
    updatePedalBusy();
    emit stopDeviceSearchThreadSignal();
    // A marker queued behind the stop: when the search thread reaches it, the stop
    // (and any scan before it) has run. Meanwhile the GUI thread serves the
    // scan's hand-overs.
    GuiThread::Wait stopped;
    QMetaObject::invokeMethod(m_deviceSearch, [&stopped]() { stopped.finishQueued(); }, Qt::QueuedConnection);
    stopped.run();
    --m_searchStopsWaiting;
    updatePedalBusy();
}

void ThreadManager::endDeviceSearch()
{
    if (m_deviceSearchThread == nullptr || !m_deviceSearchThread->isRunning())
        return;
    // A scan under way gives up its reply waits; the stop is queued behind it.
    m_deviceSearch->cancelScans();
    emit stopDeviceSearchThreadSignal();
    ++m_searchStopsWaiting;
    updatePedalBusy();
    // A scan held up inside the MIDI library must not keep the program from
    // ending: the thread is left to the end of the process.
    if (!JobRelease::waitForThread(m_deviceSearchThread, endSearchTimeoutMs))
        Logger::Instance()->writeDebugLog(
            QStringLiteral("The pedal search did not end within %1 s; the program ends without it")
                .arg(endSearchTimeoutMs / 1000));
    --m_searchStopsWaiting;
    updatePedalBusy();
}

// ---------------------------------------------------------------------------
// Pedal jobs

namespace {

// Watchdog intervals: the longest silence each job's worker may keep.
const int writeEffectsIntervalMs = 80000;
const int readEffectsIntervalMs = 12000;
const int changeFirmwareIntervalMs = 30000;
const int writeFsIntervalMs = 80000;
const int writeFwIntervalMs = 1000000;

} // namespace

bool ThreadManager::isActiveJob() const
{
    return m_effectsWriterThread != nullptr || m_effectsWriter != nullptr || m_effectsReaderThread != nullptr
        || m_effectsReader != nullptr || m_fwChangerThread != nullptr || m_fwChanger != nullptr
        || m_fsWriterThread != nullptr || m_fsWriter != nullptr || m_fwWriterThread != nullptr
        || m_fwWriter != nullptr;
}

bool ThreadManager::isPedalJobRunning() const
{
    return isActiveJob() || m_endingThread != nullptr;
}

// The ending thread of a failed job is no job: its error is shown meanwhile,
// and a job asked for waits for that thread.
bool ThreadManager::isPedalBusy() const
{
    return m_searchStopsWaiting > 0 || m_jobWaitingForEnd || isActiveJob();
}

void ThreadManager::updatePedalBusy()
{
    const bool busy = isPedalBusy();
    if (busy == m_pedalBusy)
        return;
    m_pedalBusy = busy;
    emit pedalBusyChanged();
}

QString ThreadManager::pedalBusyText()
{
    return tr("Another operation with the pedal is still running. Try again when it has ended.");
}

// A job asked for while another runs or while the search is being stopped (a
// pedal report delivered inside the nested loop or the stop's wait can start
// one) would share the pedal's ports with the other one or with the scan: refused.
template <typename Worker, typename Wire>
QString ThreadManager::runPedalJob(QThread *&thread, Worker *&worker, int intervalMs, Wire wire,
                                   void (ThreadManager::*release)(bool))
{
    // Busy before the wait as well: a request served inside the wait must not
    // start a second one.
    if (isPedalBusy() || !waitForEndingThread() || isPedalBusy())
        return pedalBusyText();
    QuitGuard *guard = QuitGuard::Instance();
    if (guard->isPending() || guard->isEnding())
        return tr("The program is closing: no new operation with the pedal is started.");
    // From the request to the release: a request to quit waits for all of it.
    const QuitGuard::Hold hold;
    thread = new QThread;
    worker = new Worker;
    updatePedalBusy();
    // Only the worker's own result or the watchdog replace it.
    BlockingJob<QString> job(tr("The operation with the pedal was interrupted before it ended."));
    const std::function<void()> request = wire(job, worker);
    job.countAsLife([worker]() { return worker->midi().msSinceLastAnswer(); });
    worker->moveToThread(thread);
    const int interval = m_watchdogIntervalForTest > 0 ? m_watchdogIntervalForTest : intervalMs;
    const QString result = job.run(thread, interval, request, tr("Timeout expired"));
    // After a time-out the worker may still be at work with the pedal: it is waited for.
    (this->*release)(result != resultOk && !job.timedOut());
    updatePedalBusy();
    if (result != resultOk) {
        Logger::Instance()->writeDebugLog(QStringLiteral("Operation with the pedal failed: ") + result);
        // The user reads what happened before the program may end.
        guard->dropPending();
    }
    return result;
}

QString ThreadManager::writeEffects()
{
    return runPedalJob(
        m_effectsWriterThread, m_effectsWriter, writeEffectsIntervalMs,
        [this](BlockingJob<QString> &job, EffectsWriter *writer) {
            connect(this, &ThreadManager::writeEffectsSignal, writer, &EffectsWriter::writeEffects);
            job.forward(writer, &EffectsWriter::writeProgress, this, &ThreadManager::writeProgressSignal);
            job.forward(writer, &EffectsWriter::writeDoubleProgress, this, &ThreadManager::writeDoubleProgressSignal);
            job.endOn(writer, &EffectsWriter::writeEnded);
            return [this]() { emit writeEffectsSignal(); };
        },
        &ThreadManager::clearEffectsWriter);
}

QString ThreadManager::readInstalledEffects()
{
    m_readNotice.clear();
    return runPedalJob(
        m_effectsReaderThread, m_effectsReader, readEffectsIntervalMs,
        [this](BlockingJob<QString> &job, EffectsReader *reader) {
            connect(this, &ThreadManager::readEffectsSignal, reader, &EffectsReader::readInstalledEffects);
            job.forward(reader, &EffectsReader::readInstalledEffectsProgress, this, &ThreadManager::readProgressSignal);
            job.onReport(reader, &EffectsReader::readInstalledEffectsNotice,
                         [this](const QString &notice) { m_readNotice = notice; });
            job.endOn(reader, &EffectsReader::readInstalledEffectsEnded);
            return [this]() { emit readEffectsSignal(); };
        },
        &ThreadManager::clearReader);
}

QString ThreadManager::changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber)
{
    return runPedalJob(
        m_fwChangerThread, m_fwChanger, changeFirmwareIntervalMs,
        [this, targetDeviceNumber](BlockingJob<QString> &job, FwChanger *changer) {
            connect(this, &ThreadManager::fwChangeSignal, changer, &FwChanger::changeFirmware);
            job.forward(changer, &FwChanger::fwChangeProgress, this, &ThreadManager::fwChangeProgressSignal);
            job.endOn(changer, &FwChanger::fwChangeEnded);
            return [this, targetDeviceNumber]() { emit fwChangeSignal(targetDeviceNumber); };
        },
        &ThreadManager::clearFwChanger);
}

QString ThreadManager::writeFs(QString fileName)
{
    return runPedalJob(
        m_fsWriterThread, m_fsWriter, writeFsIntervalMs,
        [this, fileName](BlockingJob<QString> &job, FsWriter *writer) {
            connect(this, &ThreadManager::writeFsSignal, writer, &FsWriter::writeFs);
            job.forward(writer, &FsWriter::fsWriteProgress, this, &ThreadManager::writeFsProgressSignal);
            job.endOn(writer, &FsWriter::fsWriteEnded);
            return [this, fileName]() { emit writeFsSignal(fileName); };
        },
        &ThreadManager::clearFsWriter);
}

QString ThreadManager::writeFw(QString fileName, uint offset)
{
    return runPedalJob(
        m_fwWriterThread, m_fwWriter, writeFwIntervalMs,
        [this, fileName, offset](BlockingJob<QString> &job, FwWriter *writer) {
            connect(this, &ThreadManager::writeFwSignal, writer, &FwWriter::writeFw);
            job.forward(writer, &FwWriter::fwWriteProgress, this, &ThreadManager::writeFwProgressSignal);
            job.endOn(writer, &FwWriter::fwWriteEnded);
            return [this, fileName, offset]() { emit writeFwSignal(fileName, offset); };
        },
        &ThreadManager::clearFwWriter);
}

void ThreadManager::clearEffectsWriter(bool afterFailure)
{
    releasePedalJob(m_effectsWriterThread, m_effectsWriter, afterFailure);
}

void ThreadManager::clearReader(bool afterFailure)
{
    releasePedalJob(m_effectsReaderThread, m_effectsReader, afterFailure);
}

void ThreadManager::clearFwChanger(bool afterFailure)
{
    releasePedalJob(m_fwChangerThread, m_fwChanger, afterFailure);
}

void ThreadManager::clearFsWriter(bool afterFailure)
{
    releasePedalJob(m_fsWriterThread, m_fsWriter, afterFailure);
}

void ThreadManager::clearFwWriter(bool afterFailure)
{
    releasePedalJob(m_fwWriterThread, m_fwWriter, afterFailure);
}

template <typename Worker>
void ThreadManager::releasePedalJob(QThread *&thread, Worker *&worker, bool afterFailure)
{
    if (!afterFailure || thread == nullptr || !thread->isRunning()) {
        JobRelease::releasePair(thread, worker);
        return;
    }
    // The worker has done with the pedal; what is left is its end, the
    // closing of the ports among it. The user reads the error meanwhile.
    QThread *ending = thread;
    thread = nullptr;
    if (worker != nullptr)
        JobRelease::endOnItsThread(worker);
    worker = nullptr;
    if (JobRelease::waitForEnd(ending, failedJobEndWaitMs))
        ending->deleteLater();
    else
        endInBackground(ending);
}

void ThreadManager::endInBackground(QThread *thread)
{
    Logger::Instance()->writeDebugLog(QStringLiteral(
        "The failed operation's thread has not ended yet: it ends on its own, and the pedal stays its own until then"));
    m_endingThread = thread;
    // A request to end the program waits for it, but not for ever.
    auto hold = std::make_shared<std::optional<QuitGuard::Hold>>();
    hold->emplace();
    connect(thread, &QThread::finished, this, [this, thread, hold]() {
        endedInBackground(thread);
        hold->reset();
    });
    QTimer::singleShot(endingThreadWaitMs, this, [hold]() {
        if (!hold->has_value())
            return;
        Logger::Instance()->writeDebugLog(
            QStringLiteral("The failed operation's thread still has not ended: the program may end without it"));
        hold->reset();
    });
    // Ended between the wait and the connection: its finished signal has gone.
    if (thread->isFinished()) {
        endedInBackground(thread);
        hold->reset();
    }
}

void ThreadManager::endedInBackground(QThread *thread)
{
    if (thread != m_endingThread)
        return;
    m_endingThread = nullptr;
    thread->deleteLater();
    updatePedalBusy();
    if (m_searchAfterEnding && !isPedalBusy()) {
        m_searchAfterEnding = false;
        startDeviceSearch();
    }
}

bool ThreadManager::waitForEndingThread()
{
    QThread *thread = m_endingThread;
    if (thread == nullptr)
        return true;
    // The job that waits starts no search when the thread has ended.
    m_searchAfterEnding = false;
    m_jobWaitingForEnd = true;
    const bool ended = JobRelease::waitForEnd(thread, endingThreadWaitMs);
    if (ended)
        endedInBackground(thread);
    m_jobWaitingForEnd = false;
    updatePedalBusy();
    return ended;
}

// ---------------------------------------------------------------------------
// Update jobs

void ThreadManager::endUpdate()
{
    // From here on the updater's reports reach nobody, also those served
    // while the release waits for its thread. An update job started from
    // inside that wait is released in turn: the later job wins.
    do {
        ++m_updaterSerial;
        clearUpdate();
    } while (m_updater != nullptr || m_updaterThread != nullptr);
}

void ThreadManager::createUpdater()
{
    // Every job gets an updater (and a download a setup file) of its own:
    // one still running (a window closed without a cancel) or about to
    // report its end is released first.
    endUpdate();
    m_updaterThread = new QThread;
    m_updater = new Updater;
}

template <typename Handler, typename... Args>
void ThreadManager::onUpdaterReport(void (Updater::*report)(Args...), Handler handler)
{
    const quint64 serial = m_updaterSerial;
    connect(m_updater, report, this, [this, serial, handler](Args... args) {
        if (serial == m_updaterSerial)
            handler(args...);
    });
}

// The release and the re-emission of an end are two connections, so that
// reports served in the release's wait still reach the QML in their order.
template <typename... Args>
void ThreadManager::releaseUpdaterOn(void (Updater::*report)(Args...))
{
    onUpdaterReport(report, [this](Args...) { clearUpdate(); });
}

void ThreadManager::startUpdater()
{
    m_updater->moveToThread(m_updaterThread);
    m_updaterThread->start(QThread::InheritPriority);
}

void ThreadManager::checkUpdate(bool isManualCheck)
{
    createUpdater();
    connect(this, &ThreadManager::startCheckUpdateSignal, m_updater, &Updater::check);
    releaseUpdaterOn(&Updater::checkingResultSignal);
    onUpdaterReport(&Updater::checkingResultSignal,
                    [this](QString result, QString url) { checkingResult(result, url); });
    startUpdater();
    emit startCheckUpdateSignal(isManualCheck);
}

void ThreadManager::update()
{
    createUpdater();
    connect(this, &ThreadManager::startUpdateSignal, m_updater, &Updater::update);
    connect(this, &ThreadManager::cancelUpdateSignal, m_updater, &Updater::cancelUpdate);
    releaseUpdaterOn(&Updater::endUpdateSignal);
    onUpdaterReport(&Updater::endUpdateSignal, [this](QString result) { emit endUpdateSignal(result); });
    onUpdaterReport(&Updater::updateDownloadProgress, [this](qint64 bytesReceived, qint64 bytesTotal) {
        emit updateDownloadProgress(bytesReceived, bytesTotal);
    });
    releaseUpdaterOn(&Updater::updateError);
    onUpdaterReport(&Updater::updateError, [this](QString errorMessage) { emit updateError(errorMessage); });
    startUpdater();
    emit startUpdateSignal(AppGlobalVaribles::Instance()->appUpdateUrl());
}

void ThreadManager::cancelUpdate()
{
    emit cancelUpdateSignal();
}

void ThreadManager::runSetup()
{
    createUpdater();
    connect(this, &ThreadManager::runSetupSignal, m_updater, &Updater::runSetup);
    releaseUpdaterOn(&Updater::endRunSetupSignal);
    releaseUpdaterOn(&Updater::updateError);
    onUpdaterReport(&Updater::updateError, [this](QString errorMessage) { emit updateError(errorMessage); });
    startUpdater();
    emit runSetupSignal();
}

void ThreadManager::checkingResult(QString checkingResult, QString url)
{
    emit checkingResultSignal(checkingResult, url);
}

void ThreadManager::clearUpdate()
{
    // Members first: a report served during the wait below already finds the
    // pair released and may start the next operation.
    Updater *updater = m_updater;
    QThread *thread = m_updaterThread;
    m_updater = nullptr;
    m_updaterThread = nullptr;
    if (updater != nullptr) {
        disconnect(this, nullptr, updater, nullptr);
        updater->deleteLater();
    }
    if (thread == nullptr)
        return;
    JobRelease::waitForThread(thread);
    thread->deleteLater();
}

// ---------------------------------------------------------------------------
// Developer connection

namespace {

// Fixed time-outs of the developer operations; nothing restarts them.
const int openMidiPortTimeoutMs = 2000;
const int closeMidiPortTimeoutMs = 2000;
const int getFsPageSizeTimeoutMs = 2000;
const int getFileListTimeoutMs = 120000;
const int getFileInfoTimeoutMs = 2000;
const int downloadFileTimeoutMs = 10000;
const int uploadFileTimeoutMs = 20000;
const int deleteFileTimeoutMs = 2000;

void setResultText(QString &result, const QString &text)
{
    result = text;
}

void setResultText(QVariantMap &result, const QString &text)
{
    result.insert(QStringLiteral("result"), text);
}

QString resultText(const QString &result)
{
    return result;
}

QString resultText(const QVariantMap &result)
{
    return result.value(QStringLiteral("result")).toString();
}

QVariantMap defaultMap(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap map{{QStringLiteral("result"), QString()}, {QStringLiteral("message"), QString()}};
    for (const auto &value : values)
        map.insert(QLatin1String(value.first), value.second);
    return map;
}

} // namespace

QString ThreadManager::checkExperimentalInit() const
{
    if (m_experimental == nullptr)
        return QStringLiteral("experimental is nullptr");
    if (m_experimentalThread == nullptr)
        return QStringLiteral("m_experimentalThread is nullptr");
    if (!m_experimentalThread->isRunning())
        return QStringLiteral("m_experimentalThread is not running");
    return resultOk;
}

template <typename Result, typename Completed, typename Request>
Result ThreadManager::runExperimental(Result result, Completed completed, int timeoutMs, Request request)
{
    setResultText(result, checkExperimentalInit());
    if (resultText(result) != resultOk)
        return result;
    // A timed-out request is still carried out, and its answer comes later on
    // the same signal; only the answer with this call's number ends the wait.
    // Nothing restarts the watchdog: the time-out bounds the whole operation.
    const quint64 number = ++m_experimentalRequestNumber;
    Result timedOut = result;
    setResultText(timedOut, tr("Timeout expired"));
    BlockingJob<Result> job(result);
    job.endOn(m_experimental, completed, [number](quint64 answerNumber) { return answerNumber == number; });
    const int timeout = m_experimentalTimeoutForTest > 0 ? m_experimentalTimeoutForTest : timeoutMs;
    return job.run(nullptr, timeout, [&request, number]() { request(number); }, timedOut);
}

QString ThreadManager::openMidiPortExperimental()
{
    // The pedal's ports are still a failed job's.
    if (!waitForEndingThread())
        return pedalBusyText();
    if (m_experimentalThread == nullptr)
        m_experimentalThread = new QThread;
    if (m_experimental == nullptr) {
        m_experimental = new Experimental;
        connect(this, &ThreadManager::openMidiPortExperimentalSignal, m_experimental, &Experimental::openMidiPort);
        connect(this, &ThreadManager::closeMidiPortExperimentalSignal, m_experimental, &Experimental::closeMidiPort);
        connect(this, &ThreadManager::getFsPageSizeExperimentalSignal, m_experimental, &Experimental::getFsPageSize);
        connect(this, &ThreadManager::getFileListExperimentalSignal, m_experimental, &Experimental::getFileList);
        connect(this, &ThreadManager::getFileInfoExperimentalSignal, m_experimental, &Experimental::getFileInfo);
        connect(this, &ThreadManager::downloadFileExperimentalSignal, m_experimental, &Experimental::downloadFile);
        connect(this, &ThreadManager::uploadFileExperimentalSignal, m_experimental, &Experimental::uploadFile);
        connect(this, &ThreadManager::deleteFileExperimentalSignal, m_experimental, &Experimental::deleteFile);
        m_experimental->moveToThread(m_experimentalThread);
        m_experimentalThread->start(QThread::InheritPriority);
    }
    return runExperimental(QString(), &Experimental::openMidiPortCompleted, openMidiPortTimeoutMs,
                           [this](quint64 number) { emit openMidiPortExperimentalSignal(number); });
}

QString ThreadManager::closeMidiPortExperimental()
{
    const bool connected = checkExperimentalInit() == resultOk;
    const QString result = runExperimental(QString(), &Experimental::closeMidiPortCompleted, closeMidiPortTimeoutMs,
                                           [this](quint64 number) { emit closeMidiPortExperimentalSignal(number); });
    if (connected)
        clearExperimental();
    return result;
}

QVariantMap ThreadManager::getFsPageSizeExperimental()
{
    return runExperimental(defaultMap({{"fsPageSize", -1}, {"freePageSize", -1}}),
                           &Experimental::getFsPageSizeExperimentalCompletedSignal, getFsPageSizeTimeoutMs,
                           [this](quint64 number) { emit getFsPageSizeExperimentalSignal(number); });
}

QVariantMap ThreadManager::getFileListExperimental()
{
    return runExperimental(
        defaultMap({{"fileList", QStringList()}, {"byteSizeList", QStringList()}, {"pageSizeList", QStringList()}}),
        &Experimental::getFileListExperimentalCompletedSignal, getFileListTimeoutMs,
        [this](quint64 number) { emit getFileListExperimentalSignal(number); });
}

QVariantMap ThreadManager::getFileInfoExperimental(QString fileName)
{
    return runExperimental(defaultMap({{"fileExist", false}, {"byteSize", -1}, {"pageSize", -1}}),
                           &Experimental::getFileInfoExperimentalCompletedSignal, getFileInfoTimeoutMs,
                           [this, fileName](quint64 number) { emit getFileInfoExperimentalSignal(fileName, number); });
}

QString ThreadManager::downloadFileExperimental(QString fileName, QString folder)
{
    return runExperimental(QString(), &Experimental::downloadFileExperimentalCompletedSignal, downloadFileTimeoutMs,
                           [this, fileName, folder](quint64 number) {
                               emit downloadFileExperimentalSignal(fileName, folder, number);
                           });
}

QString ThreadManager::uploadFileExperimental(QString fileName)
{
    return runExperimental(QString(), &Experimental::uploadFileExperimentalCompletedSignal, uploadFileTimeoutMs,
                           [this, fileName](quint64 number) { emit uploadFileExperimentalSignal(fileName, number); });
}

QString ThreadManager::deleteFileExperimental(QString fileName)
{
    return runExperimental(QString(), &Experimental::deleteFileExperimentalCompletedSignal, deleteFileTimeoutMs,
                           [this, fileName](quint64 number) { emit deleteFileExperimentalSignal(fileName, number); });
}

void ThreadManager::clearExperimental()
{
    JobRelease::releasePair(m_experimentalThread, m_experimental);
}
