/*
 * Serves the developer connection's file commands on the pedal: each slot runs one Midi call and
 * emits its completion signal with the result and the request number it was given, unchanged.
 * Opening and closing bracket the other commands. A failed opening or closing cleans the ports up
 * before the answer is emitted. Uploads read the local file first and pass its bytes on only when
 * the read succeeds.
 */
#include "experimental.h"

#include "jobsteps.h"
#include "regularfile.h"

#include <QThread>
#include <QUrl>

const QString Experimental::resultOk = QStringLiteral("ok");

Experimental::Experimental(QObject *parent)
    : QObject(parent)
{
}

void Experimental::openMidiPort(quint64 requestNumber)
{
    // Waits before connecting and, after a successful connection, waits again, so the completion
    // signal comes only after both pauses.
    QThread::msleep(JobSteps::startPauseMs);
    const QString result = m_midi.connectToDevice();
    if (result == resultOk) {
        QThread::msleep(JobSteps::stepPauseMs);
    } else {
        // Closed before the answer goes out: whoever acts on a failed opening
        // (the search restarts) finds the ports free.
        m_midi.cleanup();
    }
    emit openMidiPortCompleted(result, requestNumber);
}

void Experimental::closeMidiPort(quint64 requestNumber)
{
    QThread::msleep(JobSteps::stepPauseMs);
    const QString result = m_midi.disconnectFromDevice();
    // A failed closing also cleans up, as a failed opening does.
    if (result != resultOk)
        m_midi.cleanup();
    emit closeMidiPortCompleted(result, requestNumber);
}

void Experimental::getFsPageSize(quint64 requestNumber)
{
    emit getFsPageSizeExperimentalCompletedSignal(m_midi.getFsPageSize(), requestNumber);
}

void Experimental::getFileList(quint64 requestNumber)
{
    emit getFileListExperimentalCompletedSignal(m_midi.getFileList(), requestNumber);
}

void Experimental::getFileInfo(QString fileName, quint64 requestNumber)
{
    emit getFileInfoExperimentalCompletedSignal(m_midi.getFileInfoExperimental(fileName), requestNumber);
}

void Experimental::downloadFile(QString fileName, QString folder, quint64 requestNumber)
{
    emit downloadFileExperimentalCompletedSignal(m_midi.downloadFileExperimental(fileName, folder), requestNumber);
}

void Experimental::uploadFile(QString fullFileName, quint64 requestNumber)
{
    const QUrl url(fullFileName);
    const QString localPath = url.toLocalFile();
    QByteArray data;
    // A read that breaks off would put a cut file into the pedal; a FIFO or a
    // device would never end.
    const RegularFile::Status status = RegularFile::read(localPath, Midi::maxImageByteSize, data);
    if (status != RegularFile::Ok) {
        // Not-regular and too-large files get RegularFile's own text; any other failed read gets
        // the plain open message.
        const QString text = status == RegularFile::NotRegular || status == RegularFile::TooLarge
            ? RegularFile::errorText(status, localPath, Midi::maxImageByteSize)
            : tr("Cannot open file: %1").arg(localPath);
        emit uploadFileExperimentalCompletedSignal(text, requestNumber);
        return;
    }
    emit uploadFileExperimentalCompletedSignal(m_midi.uploadFile(url.fileName(QUrl::FullyDecoded), data),
                                               requestNumber);
}

void Experimental::deleteFile(QString fileName, quint64 requestNumber)
{
    emit deleteFileExperimentalCompletedSignal(m_midi.deleteFile(fileName), requestNumber);
}
