/*
 * Changes a pedal's firmware to the target model's through its own Midi link in four chained
 * steps. It relays the link's progress and ends with one signal carrying ok or the first failure
 * text.
 */
#include "fwchanger.h"

#include "jobsteps.h"

#include <QThread>

FwChanger::FwChanger(QObject *parent)
    : QObject(parent)
    , m_resultOk(Midi::resultOk)
{
    connect(&m_midi, &Midi::fwChangeProgress, this, &FwChanger::fwChangeProgress);
}

FwChanger::~FwChanger() = default;

void FwChanger::changeFirmware(DeviceManager::DeviceNumber targetDeviceNumber)
{
    emit fwChangeProgress(tr("Preparation"), 0);
    QThread::msleep(JobSteps::startPauseMs);
    const QString result = JobSteps::run(m_resultOk, {
        [this] { return m_midi.connectToDevice(); },
        [this] { return m_midi.isDeviceInFirmwareUpdateMode(); },
        [this, targetDeviceNumber] { return m_midi.changeFw(targetDeviceNumber); },
        [this] { return m_midi.endWriteFw(); },
    });
    // A failure after the pedal had begun to change is prefixed with the warning to run the change
    // again.
    emit fwChangeEnded(JobSteps::explainCut(
        m_resultOk, result, m_midi.hasChangedPedal(),
        tr("The firmware change was cut short. Run it again before you use the pedal.")));
}
