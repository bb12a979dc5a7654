#pragma once

#include "midi.h"

#include <QObject>
#include <QString>

// Reads which effects the connected pedal holds and marks them in the effect
// model of the current generation. One worker per job, on the job's thread.
class EffectsReader : public QObject
{
    Q_OBJECT

public:
    explicit EffectsReader(QObject *parent = nullptr);
    ~EffectsReader() override;

    // The worker's pedal link: when the pedal last answered it, for the job's
    // watchdog, read from any thread.
    const Midi &midi() const { return m_midi; }

signals:
    void readInstalledEffectsEnded(QString result);
    void readInstalledEffectsProgress(QString message, float completionPercent);
    // Before the result, when the user is to know more of the read than its result.
    void readInstalledEffectsNotice(QString notice);

public slots:
    void readInstalledEffects();

private:
    // Connects to the chosen model; a pedal that never says it is that model
    // is told as such, the bar showing it connected.
    QString connectToChosen();
    QString readInstalled(bool firstGeneration);

    QString m_resultOk;
    Midi m_midi;
};
