#pragma once

#include "devicemanager.h"
#include "midi.h"

#include <QObject>
#include <QString>

// Installs in a pedal in firmware-update mode the firmware of a model of its
// family. One worker per job, on the job's thread.
class FwChanger : public QObject
{
    Q_OBJECT

public:
    explicit FwChanger(QObject *parent = nullptr);
    ~FwChanger() override;

    // The worker's pedal link: when the pedal last answered it, for the job's
    // watchdog, read from any thread.
    const Midi &midi() const { return m_midi; }

signals:
    void fwChangeEnded(QString result);
    void fwChangeProgress(QString message, float completionPercent);

public slots:
    void changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber);

private:
    QString m_resultOk;
    Midi m_midi;
};
