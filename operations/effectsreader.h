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

signals:
    void readInstalledEffectsEnded(QString result);
    void readInstalledEffectsProgress(QString message, float completionPercent);

public slots:
    void readInstalledEffects();

private:
    QString readInstalled(bool firstGeneration);

    QString m_resultOk;
    Midi m_midi;
};
