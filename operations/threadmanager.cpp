#include "threadmanager.h"

#include "devicesearch.h"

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
