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
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};
