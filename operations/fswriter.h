#pragma once

#include "midi.h"

#include <QObject>
#include <QString>

// Writes a file-system image file that the user chose into the file-system
// partition of a pedal in firmware-update mode. One worker per job, on the job's thread.
class FsWriter : public QObject
{
    Q_OBJECT

public:
    explicit FsWriter(QObject *parent = nullptr);
    ~FsWriter() override;

    // The worker's pedal link: when the pedal last answered it, for the job's
    // watchdog, read from any thread.
    const Midi &midi() const { return m_midi; }

signals:
    void fsWriteEnded(QString result);
    void fsWriteProgress(QString message, float completionPercent);

public slots:
    void writeFs(QString fileName);

private:
    QString m_resultOk;
    Midi m_midi;
};
