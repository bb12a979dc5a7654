/*
 * Writes a user-chosen image to a pedal in firmware-update mode. The four steps (connect, check
 * the mode, write, finish) are handed in order to JobSteps::run, with Midi::resultOk as success.
 * Midi's progress is forwarded as the worker's own.
 */
#include "fswriter.h"

#include "jobsteps.h"

#include <QThread>

FsWriter::FsWriter(QObject *parent)
    : QObject(parent)
    , m_resultOk(Midi::resultOk)
{
    connect(&m_midi, &Midi::fsWriteProgress, this, &FsWriter::fsWriteProgress);
}

FsWriter::~FsWriter() = default;

void FsWriter::writeFs(QString fileName)
{
    // Progress starts at 0 before the pause, so the user sees the job begin before the pedal is
    // contacted.
    emit fsWriteProgress(tr("Preparation"), 0);
    QThread::msleep(JobSteps::startPauseMs);
    const QString result = JobSteps::run(m_resultOk, {
        [this] { return m_midi.connectToDevice(); },
        [this] { return m_midi.isDeviceInFirmwareUpdateMode(); },
        [this, &fileName] { return m_midi.writeFsFromBinFile(fileName); },
        [this] { return m_midi.endWriteFsFromBinFile(); },
    });
    emit fsWriteEnded(JobSteps::explainCut(
        m_resultOk, result, m_midi.hasChangedPedal(),
        tr("The file system image was written only in part. Write it again before you use the pedal.")));
}
