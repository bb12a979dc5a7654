#include "effectsreader.h"

#include "devicemanager.h"
#include "effectmanager.h"
#include "guithread.h"
#include "jobsteps.h"

#include <QThread>

EffectsReader::EffectsReader(QObject *parent)
    : QObject(parent)
    , m_resultOk(Midi::resultOk)
{
    connect(&m_midi, &Midi::readInstalledEffectsProgress, this, &EffectsReader::readInstalledEffectsProgress);
}

EffectsReader::~EffectsReader() = default;

void EffectsReader::readInstalledEffects()
{
    emit readInstalledEffectsProgress(tr("Preparation"), 0);
    QThread::msleep(JobSteps::startPauseMs);

    // The model is taken on the GUI thread, where it may change while the job
    // runs: once, so the read is of the model the link connects to.
    m_midi.takeTarget();
    const bool firstGeneration = m_midi.targetGeneration() == 1;
    QVector<JobSteps::Step> steps{[this] { return connectToChosen(); }};
    // The reserved MS Plus numbers are read without a mode query.
    if (!DeviceManager::Instance()->isMsPlusDevice(m_midi.targetNumber()))
        steps << [this] { return m_midi.isDeviceInNormalMode(); };
    steps << [this, firstGeneration] {
        return JobSteps::explainCut(m_resultOk, readInstalled(firstGeneration), true,
                                    tr("The import was cut short: the effect list may show only part of what the "
                                       "pedal holds. Import again once the pedal answers."));
    };
    const QString result = JobSteps::run(m_resultOk, steps);
    if (!m_midi.readNotice().isEmpty())
        emit readInstalledEffectsNotice(m_midi.readNotice());
    emit readInstalledEffectsEnded(result);
}

QString EffectsReader::connectToChosen()
{
    const QString result = m_midi.connectToDevice();
    const QString name = m_midi.currentModelName();
    if (result != Midi::deviceNotFoundText() || name.isEmpty())
        return result;
    return tr("The pedal shown as the connected %1 did not answer as that model when the import asked which pedal "
              "it is, so nothing was imported. Import its effects again once it answers.")
        .arg(name);
}

QString EffectsReader::readInstalled(bool firstGeneration)
{
    if (firstGeneration)
        return m_midi.readInstalledEffectsGen1();
    // Cleared before the read starts, so a read that fails leaves the list cleared.
    EffectManager *effects = EffectManager::Instance();
    GuiThread::call(effects, [effects]() { effects->clearEffectList(2, EffectManager::UndefinedAction); });
    return m_midi.readInstalledEffectsGen2();
}
