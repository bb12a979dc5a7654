#pragma once

#include "midi.h"

#include <QObject>
#include <QString>

// Writes a firmware image file that the user chose at a flash address the user
// gives, into a pedal in firmware-update mode. One worker per job, on the job's thread.
class FwWriter : public QObject
{
    Q_OBJECT

public:
    explicit FwWriter(QObject *parent = nullptr);
    ~FwWriter() override;

    // The worker's pedal link: when the pedal last answered it, for the job's
    // watchdog, read from any thread.
    const Midi &midi() const { return m_midi; }

signals:
    void fwWriteEnded(QString result);
    void fwWriteProgress(QString message, float completionPercent);

public slots:
    void writeFw(QString fileName, uint offset);

private:
    QString m_resultOk;
    Midi m_midi;
};
