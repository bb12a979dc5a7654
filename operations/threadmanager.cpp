#include "threadmanager.h"

#include "blockingjob.h"
#include "devicesearch.h"
#include "updater.h"
#include "appglobalvaribles.h"
#include "effectsreader.h"
#include "effectswriter.h"
#include "fswriter.h"
#include "fwchanger.h"
#include "fwwriter.h"
#include "jobrelease.h"

#include <QEventLoop>
#include <QThread>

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
}

// ---------------------------------------------------------------------------
// Pedal search

void ThreadManager::startDeviceSearch()
{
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

void ThreadManager::stopDeviceSearch()
{
    if (m_deviceSearchThread == nullptr || !m_deviceSearchThread->isRunning())
        return;
    emit stopDeviceSearchThreadSignal();
    // A marker queued behind the stop: when the search thread reaches it, the stop
    // (and any scan before it) has run. Meanwhile the GUI thread serves the
    // scan's hand-overs in the local loop.
    QEventLoop loop;
    QMetaObject::invokeMethod(
        m_deviceSearch, [&loop]() { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); },
        Qt::QueuedConnection);
    loop.exec();
}

void ThreadManager::endDeviceSearch()
{
    stopDeviceSearch();
    if (m_deviceSearchThread == nullptr)
        return;
    QEventLoop loop;
    connect(m_deviceSearchThread, &QThread::finished, &loop, &QEventLoop::quit);
    m_deviceSearchThread->quit();
    if (!m_deviceSearchThread->isFinished())
        loop.exec();
    m_deviceSearchThread->wait();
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

bool ThreadManager::isPedalJobRunning() const
{
    return m_effectsWriterThread != nullptr || m_effectsWriter != nullptr || m_effectsReaderThread != nullptr
        || m_effectsReader != nullptr || m_fwChangerThread != nullptr || m_fwChanger != nullptr
        || m_fsWriterThread != nullptr || m_fsWriter != nullptr || m_fwWriterThread != nullptr
        || m_fwWriter != nullptr;
}

// A job asked for while another runs (a pedal report delivered inside the
// nested loop can start one) would share the pedal's ports with it: refused.
template <typename Worker, typename Wire>
QString ThreadManager::runPedalJob(QThread *&thread, Worker *&worker, int intervalMs, Wire wire,
                                   void (ThreadManager::*release)())
{
    if (isPedalJobRunning())
        return tr("Another operation with the pedal is still running. Try again when it has ended.");
    thread = new QThread;
    worker = new Worker;
    BlockingJob<QString> job(resultOk);
    const std::function<void()> request = wire(job, worker);
    worker->moveToThread(thread);
    const int interval = m_watchdogIntervalForTest > 0 ? m_watchdogIntervalForTest : intervalMs;
    const QString result = job.run(thread, interval, request, tr("Timeout expired"));
    (this->*release)();
    return result;
}

QString ThreadManager::writeEffects()
{
#ifdef PV_EFFECTS_WRITER_JOB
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
#else
    // TEMPORARY: EffectsWriter has no job slot and signals yet; the wiring above
    // is switched on with them.
    Q_UNUSED(writeEffectsIntervalMs)
    return tr("Writing effects is not available in this build");
#endif
}

QString ThreadManager::readInstalledEffects()
{
    return runPedalJob(
        m_effectsReaderThread, m_effectsReader, readEffectsIntervalMs,
        [this](BlockingJob<QString> &job, EffectsReader *reader) {
            connect(this, &ThreadManager::readEffectsSignal, reader, &EffectsReader::readInstalledEffects);
            job.forward(reader, &EffectsReader::readInstalledEffectsProgress, this, &ThreadManager::readProgressSignal);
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

void ThreadManager::clearEffectsWriter()
{
    JobRelease::releasePair(m_effectsWriterThread, m_effectsWriter);
}

void ThreadManager::clearReader()
{
    JobRelease::releasePair(m_effectsReaderThread, m_effectsReader);
}

void ThreadManager::clearFwChanger()
{
    JobRelease::releasePair(m_fwChangerThread, m_fwChanger);
}

void ThreadManager::clearFsWriter()
{
    JobRelease::releasePair(m_fsWriterThread, m_fsWriter);
}

void ThreadManager::clearFwWriter()
{
    JobRelease::releasePair(m_fwWriterThread, m_fwWriter);
}

// ---------------------------------------------------------------------------
// Update jobs

bool ThreadManager::createUpdater()
{
    if (m_updaterThread == nullptr)
        m_updaterThread = new QThread;
    if (m_updater != nullptr)
        return false;
    m_updater = new Updater;
    ++m_updaterSerial;
    return true;
}

void ThreadManager::checkUpdate(bool isManualCheck)
{
    // An earlier check still running is ended first (its hand-overs served).
    if (m_updater != nullptr || m_updaterThread != nullptr)
        clearUpdate();
    createUpdater();
    const quint64 serial = m_updaterSerial;
    connect(this, &ThreadManager::startCheckUpdateSignal, m_updater, &Updater::check);
    connect(m_updater, &Updater::checkingResultSignal, this, [this, serial]() { clearUpdateOf(serial); });
    connect(m_updater, &Updater::checkingResultSignal, this, &ThreadManager::checkingResult);
    m_updater->moveToThread(m_updaterThread);
    m_updaterThread->start(QThread::InheritPriority);
    emit startCheckUpdateSignal(isManualCheck);
}

void ThreadManager::update()
{
    if (createUpdater()) {
        const quint64 serial = m_updaterSerial;
        connect(this, &ThreadManager::startUpdateSignal, m_updater, &Updater::update);
        connect(this, &ThreadManager::cancelUpdateSignal, m_updater, &Updater::cancelUpdate);
        connect(m_updater, &Updater::endUpdateSignal, this, [this, serial]() { clearUpdateOf(serial); });
        connect(m_updater, &Updater::endUpdateSignal, this, &ThreadManager::endUpdateSignal);
        connect(m_updater, &Updater::updateDownloadProgress, this, &ThreadManager::updateDownloadProgress);
        connect(m_updater, &Updater::updateError, this, [this, serial]() { clearUpdateOf(serial); });
        connect(m_updater, &Updater::updateError, this, &ThreadManager::updateError);
        m_updater->moveToThread(m_updaterThread);
    }
    m_updaterThread->start(QThread::InheritPriority);
    emit startUpdateSignal(AppGlobalVaribles::Instance()->appUpdateUrl());
}

void ThreadManager::cancelUpdate()
{
    emit cancelUpdateSignal();
}

void ThreadManager::runSetup()
{
    if (createUpdater()) {
        const quint64 serial = m_updaterSerial;
        connect(this, &ThreadManager::runSetupSignal, m_updater, &Updater::runSetup);
        connect(m_updater, &Updater::endRunSetupSignal, this, [this, serial]() { clearUpdateOf(serial); });
        connect(m_updater, &Updater::updateError, this, [this, serial]() { clearUpdateOf(serial); });
        connect(m_updater, &Updater::updateError, this, &ThreadManager::updateError);
        m_updater->moveToThread(m_updaterThread);
    }
    m_updaterThread->start(QThread::InheritPriority);
    emit runSetupSignal();
}

void ThreadManager::checkingResult(QString checkingResult, QString url)
{
    emit checkingResultSignal(checkingResult, url);
}

void ThreadManager::clearUpdateOf(quint64 serial)
{
    if (serial == m_updaterSerial)
        clearUpdate();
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
