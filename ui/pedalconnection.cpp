#include "pedalconnection.h"

#include "appglobalvaribles.h"
#include "device.h"
#include "devicemodel.h"
#include "effectlistowner.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "effectswriter.h"
#include "logger.h"
#include "quitguard.h"
#include "threadmanager.h"

#include <QMetaObject>

PedalConnection *PedalConnection::m_instance = nullptr;

PedalConnection *PedalConnection::Instance()
{
    if (m_instance == nullptr)
        m_instance = new PedalConnection;
    return m_instance;
}

PedalConnection::PedalConnection(QObject *parent)
    : QObject(parent)
{
    m_since.start();
    m_clock = [this]() { return m_since.elapsed(); };

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    DeviceManager *devices = DeviceManager::Instance();
    connect(devices, &DeviceManager::deviceListChanged, this, &PedalConnection::onDeviceReported);
    connect(devices, &DeviceManager::pedalRestoreReported, this,
            [this](const QString &message) { emit noticeDue(message, false); });
    connect(devices->deviceModel(), &DeviceModel::dataChanged, this, &PedalConnection::onConnectionsChanged);
    connect(globals, &AppGlobalVaribles::currentDeviceIndexChanged, this, &PedalConnection::onChosenChanged);
    connect(ThreadManager::Instance(), &ThreadManager::pedalBusyChanged, this, &PedalConnection::onPedalBusyChanged);
    QuitGuard *guard = QuitGuard::Instance();
    connect(guard, &QuitGuard::pendingChanged, this, &PedalConnection::proceedLater);
    connect(guard, &QuitGuard::endingChanged, this, &PedalConnection::proceedLater);
    m_pedalBusy = ThreadManager::Instance()->isPedalBusy();
}

// ---------------------------------------------------------------------------
// What the state is made of

Device *PedalConnection::device(int model) const
{
    if (model < 0 || model >= DeviceManager::DeviceCount)
        return nullptr;
    return DeviceManager::Instance()->getDeviceByNumber(DeviceManager::DeviceNumber(model));
}

int PedalConnection::chosen() const
{
    return int(AppGlobalVaribles::Instance()->currentDeviceIndex());
}

int PedalConnection::generationOf(const Device *device)
{
    return device != nullptr && device->effectGeneration() == 1 ? 1 : 2;
}

bool PedalConnection::isBusy() const
{
    return isUserBusy() || m_pedalBusy;
}

// The chosen model connected in normal mode, able to tell what it holds.
bool PedalConnection::importWanted(int model) const
{
    const Device *d = device(model);
    return d != nullptr && model == m_connectedModel && m_connectedNormal && d->readInstalledEffectsSupport()
        && !DeviceManager::Instance()->isMsPlusDevice(DeviceManager::DeviceNumber(model));
}

// A generation's list as the user left it: its file and its edited mark.
QString PedalConnection::listState(int generation) const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return generation == 1
        ? globals->effectListFileGen1() + QLatin1Char('|') + QString::number(globals->effectListEditedGen1())
        : globals->effectListFileGen2() + QLatin1Char('|') + QString::number(globals->effectListEditedGen2());
}

// A list of a file, or one the user changed: an import must not replace it unasked.
bool PedalConnection::listWorthKeeping() const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return !globals->currentEffectListFile().isEmpty() || globals->currentEffectListEdited();
}

bool PedalConnection::pedalContentsKnown() const
{
    return m_contentsKnown;
}

void PedalConnection::refreshContentsKnown()
{
    const int model = m_connectedModel;
    const bool known = model >= 0 && m_knownModel[generationOf(device(model)) - 1] == model;
    if (known == m_contentsKnown)
        return;
    m_contentsKnown = known;
    emit pedalContentsKnownChanged();
}

// The list of the model's generation shows what another model's pedal holds:
// those marks go, so that what is shown under the model is never another
// pedal's; the choice stays, the list no more edited than it was, and the
// model's own import may follow.
void PedalConnection::forgetOtherPedal(int model)
{
    const Device *d = device(model);
    if (d == nullptr)
        return;
    const int generation = generationOf(d);
    int &known = m_knownModel[generation - 1];
    if (known < 0 || known == model)
        return;
    Logger::Instance()->writeDebugLog(
        QStringLiteral("model %1 chosen: the pedal marks of model %2 dropped from its list").arg(model).arg(known));
    known = -1;
    dropPedalMarks(generation);
    refreshContentsKnown();
}

void PedalConnection::dropPedalMarks(int generation)
{
    // The ticks and locks come back as they were: no edit of the user's.
    EffectListOwner::Instance()->withoutEdits([generation]() {
        EffectManager *effects = EffectManager::Instance();
        EffectModel &list = effects->modelSet(uchar(generation)).effectModel;
        QVector<int> checked;
        QVector<int> locked;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QModelIndex index = list.index(row, 0);
            if (list.data(index, EffectModel::CheckedRole).toBool())
                checked << row;
            if (list.data(index, EffectModel::LockedRole).toBool())
                locked << row;
        }
        effects->clearEffectList(uchar(generation), EffectManager::NoneAction);
        for (int row = 0; row < list.rowCount(); ++row)
            list.setData(list.index(row, 0), QString(), EffectModel::FileNameInDeviceRole);
        for (int row : checked)
            list.setData(list.index(row, 0), true, EffectModel::CheckedRole);
        for (int row : locked)
            list.setData(list.index(row, 0), true, EffectModel::LockedRole);
        list.setOtherFilesInFsCountOnline(0);
        list.setPedalListFileNeedsRewrite(false);
        list.setPedalFiles(PedalFileRecord());
    });
}

void PedalConnection::setKnown(int model, bool known)
{
    const Device *d = device(model);
    if (d == nullptr)
        return;
    int &entry = m_knownModel[generationOf(d) - 1];
    if (known)
        entry = model;
    else if (entry == model)
        entry = -1;
    refreshContentsKnown();
}

// ---------------------------------------------------------------------------
// The busy inputs

void PedalConnection::setBusyInputs(int openDialogs, int waitingRequests)
{
    const bool wasBusy = isUserBusy();
    const bool dialogs = openDialogs != m_openDialogs;
    const bool waiting = waitingRequests != m_waitingRequests;
    m_openDialogs = openDialogs;
    m_waitingRequests = waitingRequests;
    if (dialogs)
        emit openDialogsChanged();
    if (waiting)
        emit waitingRequestsChanged();
    if (wasBusy == isUserBusy())
        return;
    // A request to end kept during a job waits until the user has closed what it left.
    QuitGuard::Instance()->setMessagesOnScreen(isUserBusy());
    emit userBusyChanged();
    if (!isUserBusy())
        proceedLater();
}

void PedalConnection::dialogOpened()
{
    setBusyInputs(m_openDialogs + 1, m_waitingRequests);
}

void PedalConnection::dialogClosed()
{
    setBusyInputs(qMax(0, m_openDialogs - 1), m_waitingRequests);
}

void PedalConnection::setWaitingRequests(int count)
{
    setBusyInputs(m_openDialogs, qMax(0, count));
}

void PedalConnection::onPedalBusyChanged()
{
    m_pedalBusy = ThreadManager::Instance()->isPedalBusy();
    if (!m_pedalBusy)
        proceedLater();
}

void PedalConnection::setSaveQuestionAsked(bool asked)
{
    if (asked == m_saveQuestionAsked)
        return;
    m_saveQuestionAsked = asked;
    emit saveQuestionAskedChanged();
}

// ---------------------------------------------------------------------------
// Connections

// A report of a connection: of the chosen model, it is a new connection of
// it (plugged in again, or in another mode); of another model, it becomes
// the chosen one, once the user and the program are free.
void PedalConnection::onDeviceReported(DeviceManager::DeviceNumber model)
{
    if (int(model) == chosen()) {
        newConnection(int(model));
        return;
    }
    if (isBusy()) {
        m_heldSwitch = int(model);
        return;
    }
    choose(int(model));
}

void PedalConnection::choose(int model)
{
    Logger::Instance()->writeDebugLog(QStringLiteral("chosen model: %1").arg(model));
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(model));
}

void PedalConnection::onChosenChanged()
{
    forgetOtherPedal(chosen());
    const Device *d = device(chosen());
    if (d != nullptr && d->isConnected()) {
        if (chosen() != m_connectedModel)
            newConnection(chosen());
        return;
    }
    if (m_connectedModel < 0)
        return;
    noteGone(m_connectedModel);
    m_connectedModel = -1;
    publishConnection();
}

// Only the chosen model's going matters here; connections come as reports.
void PedalConnection::onConnectionsChanged()
{
    const Device *d = device(m_connectedModel);
    if (d == nullptr || d->isConnected())
        return;
    noteGone(m_connectedModel);
    m_connectedModel = -1;
    publishConnection();
}

void PedalConnection::newConnection(int model)
{
    if (m_connectedModel >= 0)
        noteGone(m_connectedModel);
    const Device *d = device(model);
    m_connectedModel = model;
    // The mode as the scan that reported the connection found it: a later
    // scan that misses the mode's reply changes nothing shown.
    m_connectedNormal = d != nullptr && d->isNormalMode();
    // Decided before the window shows the connection, so that whoever waits
    // for the import sees it due as soon as the pedal shows connected.
    if (importWanted(model) && model != m_importModel) {
        const AfterDecline step = afterDecline(model);
        if (step != AfterDecline::Nothing)
            holdImport(step == AfterDecline::Ask);
    }
    publishConnection();
}

void PedalConnection::publishConnection()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const bool connected = m_connectedModel >= 0;
    // A first-generation pedal is always written as a whole image.
    globals->setIsNormalMode(connected && m_connectedNormal && generationOf(device(m_connectedModel)) == 2);
    globals->setIsDeviceConnected(connected);
    if (m_connectedInUpdateMode != (connected && !m_connectedNormal)) {
        m_connectedInUpdateMode = connected && !m_connectedNormal;
        emit connectedInUpdateModeChanged();
    }
    refreshContentsKnown();
    refreshImportState();
}

// ---------------------------------------------------------------------------
// The user's "No"

void PedalConnection::noteGone(int model)
{
    auto declined = m_declined.find(model);
    if (declined != m_declined.end() && declined->present) {
        declined->present = false;
        declined->goneAt = m_clock();
    }
}

// What a connection calls for after a "No": nothing while it holds (a loose
// cable is the same connection), a question once it has lapsed, the import
// without one.
PedalConnection::AfterDecline PedalConnection::afterDecline(int model)
{
    auto declined = m_declined.find(model);
    if (declined == m_declined.end())
        return AfterDecline::Import;
    if (declined->present || m_clock() - declined->goneAt < declineHoldMs) {
        declined->present = true;
        return AfterDecline::Nothing;
    }
    m_declined.erase(declined);
    return AfterDecline::Ask;
}

void PedalConnection::replaceAnswered(int model, bool replace)
{
    m_importModel = -1;
    if (!replace) {
        Decline declined;
        declined.present = model == m_connectedModel;
        declined.goneAt = m_clock();
        m_declined.insert(model, declined);
    } else if (model == m_connectedModel && importWanted(model)) {
        beginImport(model);
        return;
    }
    refreshImportState();
}

// ---------------------------------------------------------------------------
// The import

void PedalConnection::holdImport(bool ask)
{
    if (!m_pending.held) {
        m_pending.lists[0] = listState(1);
        m_pending.lists[1] = listState(2);
    }
    m_pending.held = true;
    m_pending.ask = ask;
    refreshImportState();
    proceedLater();
}

// Queued: the caller (a dialog's answer, a job's end) finishes first, and
// whatever the window does on the same change has been done.
void PedalConnection::proceedLater()
{
    if (m_proceedQueued)
        return;
    m_proceedQueued = true;
    QMetaObject::invokeMethod(this, &PedalConnection::proceed, Qt::QueuedConnection);
}

void PedalConnection::proceed()
{
    m_proceedQueued = false;
    const QuitGuard *guard = QuitGuard::Instance();
    if (guard->isEnding()) {
        // Nothing starts with the pedal once the program ends.
        m_pending = Pending();
        m_heldSwitch = -1;
        refreshImportState();
        return;
    }
    if (isBusy())
        return;
    if (m_heldSwitch >= 0) {
        const int model = m_heldSwitch;
        m_heldSwitch = -1;
        // One that went away meanwhile is not chosen.
        const Device *d = device(model);
        if (d != nullptr && d->isConnected() && model != chosen())
            choose(model);
    }
    // A close or quit kept during a job goes first; the import follows if it is dropped.
    if (guard->isPending() || !m_pending.held || isBusy())
        return;
    const Pending pending = m_pending;
    m_pending = Pending();
    const int model = chosen();
    if (!importWanted(model) || model == m_importModel) {
        refreshImportState();
        return;
    }
    // A list opened, saved or changed while the import waited is never
    // replaced without asking; a new empty one has nothing to lose, and the
    // save question asks about an edited one anyway.
    const int generation = generationOf(device(model));
    const bool changed = pending.lists[generation - 1] != listState(generation);
    const bool asked = AppGlobalVaribles::Instance()->currentEffectListEdited() && m_saveQuestionAsked;
    if (listWorthKeeping() && (pending.ask || (changed && !asked)))
        askToReplace(model);
    else
        beginImport(model);
}

void PedalConnection::askToReplace(int model)
{
    m_importModel = model;
    setImportState(ImportUnderWay);
    emit replaceQuestionDue(model);
}

void PedalConnection::beginImport(int model)
{
    m_importModel = model;
    setImportState(ImportUnderWay);
    // The window runs the question and perhaps the import within this call.
    emit importDue(model);
}

void PedalConnection::importOver()
{
    m_importModel = -1;
    refreshImportState();
}

void PedalConnection::importEnded(int model, bool ok)
{
    setKnown(model, ok);
    if (!ok)
        return;
    // An import that ran ends a "No": the list is the pedal's now.
    m_declined.remove(model);
    const QString notice = ThreadManager::Instance()->readNotice();
    if (!notice.isEmpty())
        emit noticeDue(notice, true);
}

void PedalConnection::writeEnded(int model, bool ok, bool wholeImage)
{
    // A write records what it left; a cut file by file write has left each
    // row it got to as it is, a cut image write a memory nobody knows.
    if (ok)
        setKnown(model, true);
    else if (wholeImage)
        setKnown(model, false);
}

bool PedalConnection::writeFoundOtherContents(int model, const QString &result)
{
    if (result != EffectsWriter::otherContentsText())
        return false;
    setKnown(model, false);
    return true;
}

void PedalConnection::setImportState(ImportState state)
{
    if (state == m_importState)
        return;
    m_importState = state;
    emit importStateChanged();
}

void PedalConnection::refreshImportState()
{
    if (m_importModel >= 0)
        setImportState(ImportUnderWay);
    else if (m_pending.held)
        setImportState(ImportHeld);
    else
        setImportState(NoImport);
}

// ---------------------------------------------------------------------------
// Tests

void PedalConnection::setClockForTest(std::function<qint64()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<qint64()>([this]() { return m_since.elapsed(); });
}

void PedalConnection::setPedalBusyForTest(bool busy)
{
    m_pedalBusy = busy;
    if (!busy)
        proceedLater();
}

void PedalConnection::forgetDeclinesForTest()
{
    m_declined.clear();
}
