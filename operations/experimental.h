#pragma once

#include "midi.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

// The developer connection's worker: it keeps the pedal's ports open from the
// opening to the closing and runs single file-system commands on them, one at a
// time, on its own thread.
//
// Every request may carry a number that its completion carries back, so that
// the caller can tell its own answer from the late answer of an earlier
// request that it stopped waiting for.
class Experimental : public QObject
{
    Q_OBJECT

public:
    explicit Experimental(QObject *parent = nullptr);

    static const QString resultOk;

signals:
    void openMidiPortCompleted(QString result, quint64 requestNumber = 0);
    void closeMidiPortCompleted(QString result, quint64 requestNumber = 0);
    void getFsPageSizeExperimentalCompletedSignal(QVariantMap result, quint64 requestNumber = 0);
    void getFileListExperimentalCompletedSignal(QVariantMap result, quint64 requestNumber = 0);
    void getFileInfoExperimentalCompletedSignal(QVariantMap result, quint64 requestNumber = 0);
    void downloadFileExperimentalCompletedSignal(QString result, quint64 requestNumber = 0);
    void uploadFileExperimentalCompletedSignal(QString result, quint64 requestNumber = 0);
    void deleteFileExperimentalCompletedSignal(QString result, quint64 requestNumber = 0);

public slots:
    void openMidiPort(quint64 requestNumber = 0);
    void closeMidiPort(quint64 requestNumber = 0);
    void getFsPageSize(quint64 requestNumber = 0);
    void getFileList(quint64 requestNumber = 0);
    void getFileInfo(QString fileName, quint64 requestNumber = 0);
    void downloadFile(QString fileName, QString folder, quint64 requestNumber = 0);
    // fullFileName: the local file as a file URL text.
    void uploadFile(QString fullFileName, quint64 requestNumber = 0);
    void deleteFile(QString fileName, quint64 requestNumber = 0);

private:
    Midi m_midi;
};
