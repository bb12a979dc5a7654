#pragma once

#include <QObject>

class QSocketNotifier;

// On Unix, SIGTERM and SIGINT end the event loop instead of killing the
// process, so the shutdown order (search thread stopped first) still runs,
// and a pedal operation under way ends first (QuitGuard).
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    // Catches the two signals from now on, before any start-up work: one that
    // comes before the event loop waits, and ends the loop once it runs.
    static void catchSignals();

    // While it lives, a caught signal (also one caught earlier) asks to quit.
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};
