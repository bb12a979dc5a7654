#pragma once

#include <QObject>

#include <functional>

// Keeps the program from ending while the GUI thread waits for a pedal job or
// another thread (a job's nested wait, the release of its thread, a stop of
// the search). Ending the event loop then would cut a write short and leave
// the pedal half written, so a request to end made meanwhile is kept and
// carried out once the last wait is over and the user has closed what the
// job left on screen. A job that fails drops the kept request: its error
// stays for the user to read. Once the end is under way nothing new starts.
class QuitGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)
    Q_PROPERTY(bool ending READ isEnding NOTIFY endingChanged)
    // Set by the window: a message, question or progress window is open or
    // waiting to be shown. A kept request waits until the user has closed it.
    Q_PROPERTY(bool messagesOnScreen READ hasMessagesOnScreen WRITE setMessagesOnScreen NOTIFY
                   messagesOnScreenChanged)

public:
    static QuitGuard *Instance();

    // Held on the GUI thread for the length of a wait that must not be cut.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

    bool isBusy() const { return m_holds > 0; }
    bool isPending() const { return m_pending != Pending::None; }
    // The event loop has been asked to end: no pedal job or search starts.
    bool isEnding() const { return m_ending; }
    bool hasMessagesOnScreen() const { return m_messagesOnScreen; }
    void setMessagesOnScreen(bool shown);

    // Ends the event loop now, or once the last wait is over (signals, Qt.quit).
    Q_INVOKABLE void requestQuit(int exitCode = 0);
    // A close request of the window: true when it must wait (a wait under way,
    // or an earlier request kept); closeDue() follows then, and the window asks
    // its close questions.
    Q_INVOKABLE bool deferClose();
    // A pedal job failed: a kept request is dropped, so that the program stays
    // with the job's error on screen; the user ends it again when ready.
    void dropPending();

    // Tests only: what ends the event loop (QCoreApplication::exit by default),
    // and back to running after an end that the test did not carry out.
    void setExitFunction(std::function<void(int)> exitFunction);
    void resumeForTest();

signals:
    void busyChanged();
    void pendingChanged();
    void endingChanged();
    void messagesOnScreenChanged();
    void closeDue();

private:
    enum class Pending { None, Close, Quit };

    explicit QuitGuard(QObject *parent = nullptr);
    void hold();
    void release();
    void setPending(Pending pending);
    // Queues carryOut() once nothing holds a kept request back any more.
    void carryOutLater();
    // Runs from the event loop once the waits are over.
    void carryOut();
    void end(int exitCode);

    static QuitGuard *m_instance;
    int m_holds = 0;
    Pending m_pending = Pending::None;
    int m_exitCode = 0;
    bool m_carryOutQueued = false;
    bool m_ending = false;
    bool m_messagesOnScreen = false;
    std::function<void(int)> m_exit;
};
