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

signals:
    void fwWriteEnded(QString result);
    void fwWriteProgress(QString message, float completionPercent);

public slots:
    void writeFw(QString fileName, uint offset);

private:
    QString m_resultOk;
    Midi m_midi;
};
