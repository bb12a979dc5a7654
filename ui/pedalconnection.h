#pragma once

#include "devicemanager.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The one owner of what happens when a pedal connects or goes: which model is
// chosen, whether it counts as connected and in normal mode, whether the list
// shown is what its pedal holds, and the import that follows a connection.
//
// The user is busy while a dialog of the program is open or a request waits
// for its turn (AppDialog reports both here); the program is busy while a
// pedal job runs or the search is being stopped. A pedal that connects
// meanwhile becomes the chosen model once both are over, and its import
// waits as long. A "No" to replacing a list holds while that pedal is back
// within declineHoldMs; a later connection asks again. Where the user opened,
// saved or changed a list while the import waited, the import asks first.
//
// The QML carries out what this decides: it asks the questions and runs the
// import when told to (replaceQuestionDue, importDue) and reports the answers
// and the jobs' outcomes back. Lives on the GUI thread.
class PedalConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int openDialogs READ openDialogs NOTIFY openDialogsChanged)
    Q_PROPERTY(int waitingRequests READ waitingRequests WRITE setWaitingRequests NOTIFY waitingRequestsChanged)
    Q_PROPERTY(bool userBusy READ isUserBusy NOTIFY userBusyChanged)
    Q_PROPERTY(ImportState importState READ importState NOTIFY importStateChanged)
    // Set by the window from the "Effect list changes:" setting: the import's
    // own save question asks about an edited list before it is replaced.
    Q_PROPERTY(bool saveQuestionAsked READ isSaveQuestionAsked WRITE setSaveQuestionAsked NOTIFY saveQuestionAskedChanged)
    // The chosen model is connected and its generation's list shows what its
    // pedal holds, as the last import or write of that model left it.
    Q_PROPERTY(bool pedalContentsKnown READ pedalContentsKnown NOTIFY pedalContentsKnownChanged)
    // The chosen model is connected and was in its firmware-update mode when it connected.
    Q_PROPERTY(bool connectedInUpdateMode READ connectedInUpdateMode NOTIFY connectedInUpdateModeChanged)

public:
    enum ImportState {
        NoImport,       // none due
        ImportHeld,     // due once the user and the program are free
        ImportUnderWay, // its question is asked or the import runs
    };
    Q_ENUM(ImportState)

    static constexpr int declineHoldMs = 10000;

    static PedalConnection *Instance();
    explicit PedalConnection(QObject *parent = nullptr);

    int openDialogs() const { return m_openDialogs; }
    int waitingRequests() const { return m_waitingRequests; }
    void setWaitingRequests(int count);
    bool isUserBusy() const { return m_openDialogs > 0 || m_waitingRequests > 0; }
    // The user or a pedal job: nothing new comes between.
    bool isBusy() const;
    ImportState importState() const { return m_importState; }
    bool isSaveQuestionAsked() const { return m_saveQuestionAsked; }
    void setSaveQuestionAsked(bool asked);
    bool pedalContentsKnown() const;
    bool connectedInUpdateMode() const { return m_connectedInUpdateMode; }

    // From the dialogs: one of the program's dialogs opened or closed.
    Q_INVOKABLE void dialogOpened();
    Q_INVOKABLE void dialogClosed();
    // The answer to "Pedal connected" for the model it named.
    Q_INVOKABLE void replaceAnswered(int model, bool replace);
    // The import's save question chain is over, with the import or without;
    // also when a question could not be asked.
    Q_INVOKABLE void importOver();
    // An import of the model ran (automatic or asked for); `ok`: it read the
    // pedal whole.
    Q_INVOKABLE void importEnded(int model, bool ok);
    // A write of effects into the model's pedal ran; `wholeImage`: a flash
    // image write (firmware-update mode), which leaves the pedal's memory
    // unknown when it fails.
    Q_INVOKABLE void writeEnded(int model, bool ok, bool wholeImage);
    // True when a write's result says it found the pedal's files other than
    // its import left them: the model's list no longer shows its pedal.
    Q_INVOKABLE bool writeFoundOtherContents(int model, const QString &result);

    // Tests only: the clock the hold is measured on (ms; none: the program's
    // own), the busy state of the pedal jobs, and a start without an earlier "No".
    void setClockForTest(std::function<qint64()> clock);
    void setPedalBusyForTest(bool busy);
    void forgetDeclinesForTest();

signals:
    void openDialogsChanged();
    void waitingRequestsChanged();
    void userBusyChanged();
    void importStateChanged();
    void saveQuestionAskedChanged();
    void pedalContentsKnownChanged();
    void connectedInUpdateModeChanged();
    // Ask whether the pedal's effects shall replace the list shown; the
    // answer goes to replaceAnswered.
    void replaceQuestionDue(int model);
    // Run the import's save question and the import; importOver follows.
    void importDue(int model);
    // Tell the user what became of the pedal: a first-generation pedal put
    // back as it was before an import that was cut short (told as it
    // connects, before its import), or a damaged list an import did not act
    // on (`first`: before what was asked while the import ran).
    void noticeDue(const QString &message, bool first);

private:
    struct Decline {
        bool present = true; // the pedal is still there
        qint64 goneAt = 0;
    };
    // A connection's import waiting for its turn, with each generation's list
    // as the user left it when the import was first held.
    struct Pending {
        bool held = false;
        bool ask = false; // a "No" has lapsed: ask before replacing a list worth keeping
        QString lists[2];
    };
    enum class AfterDecline { Import, Ask, Nothing };

    Device *device(int model) const;
    int chosen() const;
    static int generationOf(const Device *device);
    bool importWanted(int model) const;
    QString listState(int generation) const;
    bool listWorthKeeping() const;

    void onDeviceReported(DeviceManager::DeviceNumber model);
    void onChosenChanged();
    void onConnectionsChanged();
    void onPedalBusyChanged();
    void newConnection(int model);
    void noteGone(int model);
    AfterDecline afterDecline(int model);
    void holdImport(bool ask);
    void publishConnection();
    void choose(int model);

    void proceedLater();
    void proceed();
    void askToReplace(int model);
    void beginImport(int model);
    void setImportState(ImportState state);
    void refreshImportState();
    void setBusyInputs(int openDialogs, int waitingRequests);
    void setKnown(int model, bool known);
    void forgetOtherPedal(int model);
    void dropPedalMarks(int generation);
    void refreshContentsKnown();

    static PedalConnection *m_instance;
    QElapsedTimer m_since;
    std::function<qint64()> m_clock;
    int m_openDialogs = 0;
    int m_waitingRequests = 0;
    bool m_pedalBusy = false;
    bool m_saveQuestionAsked = true;
    // The chosen model while it is connected, else -1, and whether its pedal
    // reported normal mode at its connection.
    int m_connectedModel = -1;
    bool m_connectedNormal = false;
    bool m_connectedInUpdateMode = false;
    // A pedal that connected while the user or a job was busy: chosen after.
    int m_heldSwitch = -1;
    Pending m_pending;
    // The model whose automatic import asks or runs: its connection meanwhile
    // is the same one and asks nothing more.
    int m_importModel = -1;
    ImportState m_importState = NoImport;
    QHash<int, Decline> m_declined;
    // Per generation: the model whose pedal its list shows as it is, or -1.
    int m_knownModel[2] = {-1, -1};
    bool m_contentsKnown = false;
    bool m_proceedQueued = false;
};
