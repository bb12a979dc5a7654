/*
 * Writes a firmware image file at the given offset through its own Midi link in four chained
 * steps. It relays the link's progress and ends with one signal carrying ok or the first failure
 * text.
 */
#include "fwwriter.h"

#include "jobsteps.h"

#include <QThread>

FwWriter::FwWriter(QObject *parent)
    : QObject(parent)
    , m_resultOk(Midi::resultOk)
{
    connect(&m_midi, &Midi::fwWriteProgress, this, &FwWriter::fwWriteProgress);
}

FwWriter::~FwWriter() = default;

void FwWriter::writeFw(QString fileName, uint offset)
{
    emit fwWriteProgress(tr("Preparation"), 0);
    QThread::msleep(JobSteps::startPauseMs);
    const QString result = JobSteps::run(m_resultOk, {
        [this] { return m_midi.connectToDevice(); },
        [this] { return m_midi.isDeviceInFirmwareUpdateMode(); },
        [this, &fileName, offset] { return m_midi.writeFwFromBinFile(fileName, offset); },
        [this] { return m_midi.endWriteFwFromBinFile(); },
    });
    // A failure after the pedal had begun to change is prefixed with the warning to write the
    // image again.
    emit fwWriteEnded(JobSteps::explainCut(
        m_resultOk, result, m_midi.hasChangedPedal(),
        tr("The firmware image was written only in part. Write it again before you use the pedal.")));
}
