#pragma once

#include <QObject>

#include <functional>

// Keeps the program from ending while the GUI thread waits for a pedal job or
// another thread (a job's nested wait, the release of its thread, a stop of
// the search). Ending the event loop then would cut a write short and leave
// the pedal half written, so a request to end made meanwhile is kept and
// carried out once the last wait is over.
class QuitGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)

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

    // Ends the event loop now, or once the last wait is over (signals, Qt.quit).
    Q_INVOKABLE void requestQuit(int exitCode = 0);
    // A close request of the window: true when it must wait for the last wait
    // to end; closeDue() follows then, and the window asks its close questions.
    Q_INVOKABLE bool deferClose();

    // Tests only: what ends the event loop (QCoreApplication::exit by default).
    void setExitFunction(std::function<void(int)> exitFunction);

signals:
    void busyChanged();
    void pendingChanged();
    void closeDue();

private:
    enum class Pending { None, Close, Quit };

    explicit QuitGuard(QObject *parent = nullptr);
    void hold();
    void release();
    void setPending(Pending pending);
    // Runs from the event loop once the waits are over.
    void carryOut();

    static QuitGuard *m_instance;
    int m_holds = 0;
    Pending m_pending = Pending::None;
    int m_exitCode = 0;
    bool m_carryOutQueued = false;
    std::function<void(int)> m_exit;
};
