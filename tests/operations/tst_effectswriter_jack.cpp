// One normal-mode write over real MIDI: a private JACK server, the
// pedal-emulator process on JACK ports, and ThreadManager::writeEffects with
// the program's RtMidi ports. Afterwards the pedal's own state, saved by the
// emulator on its way out, holds the list and the chosen effect.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "midiport.h"
#include "pedalprofile.h"
#include "pedalstatestore.h"
#include "startupresources.h"
#include "threadmanager.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestEffectsWriterJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void normalModeWriteOverJack();

private:
    bool serverRunning() const
    {
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-c")});
        return wait.waitForFinished(3000) && wait.readAllStandardOutput().trimmed() == "running";
    }

    QProcess m_jackd;
    QProcess m_pedal;
    QTemporaryDir m_state;
};

void TestEffectsWriterJack::initTestCase()
{
    const QString emulator = QStringLiteral(PV_BINARY_DIR "/tools/emulator/pedal-emulator");
    QVERIFY2(QFile::exists(emulator), "pedal-emulator is not built");
    if (QStandardPaths::findExecutable("jackd").isEmpty() || QStandardPaths::findExecutable("jack_wait").isEmpty())
        QSKIP("jackd2 is not installed (scripts/install-deps.sh installs it)");
    QVERIFY(m_state.isValid());
    QVERIFY(StartupResources::registerDataBundles(AppGlobalVaribles::Instance()).isEmpty());
    // A server of our own, shared with no other test; synchronous, so large
    // messages are not dropped on a busy machine.
    qputenv("JACK_DEFAULT_SERVER", QByteArray("pv-writer-") + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("JACK_NO_START_SERVER", "1");
    MidiPort::resetFactory();
    m_jackd.setProcessChannelMode(QProcess::MergedChannels);
    m_jackd.start(QStringLiteral("jackd"), {"-S", "-d", "dummy", "-r", "48000", "-p", "256"});
    QVERIFY(m_jackd.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    while (!serverRunning() && timer.elapsed() < 10000)
        QTest::qWait(100);
    QVERIFY2(serverRunning(), m_jackd.readAll().constData());

    m_pedal.setProcessChannelMode(QProcess::MergedChannels);
    m_pedal.start(emulator, {"--model", "G1 Four", "--state", m_state.filePath("g1")});
    QVERIFY(m_pedal.waitForStarted(5000));
    QByteArray seen;
    timer.restart();
    while (!seen.contains("ready:") && timer.elapsed() < 10000 && m_pedal.state() == QProcess::Running) {
        m_pedal.waitForReadyRead(200);
        seen += m_pedal.readAll();
    }
    QVERIFY2(seen.contains("ready:"), seen.constData());
}

void TestEffectsWriterJack::cleanupTestCase()
{
    for (QProcess *process : {&m_pedal, &m_jackd}) {
        if (process->state() != QProcess::Running)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

void TestEffectsWriterJack::normalModeWriteOverJack()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G1_Four);
    globals->setIsNormalMode(true);
    globals->setWriteShrinkedEffects(true);
    EffectManager *effects = EffectManager::Instance();
    effects->clearEffectList(2, EffectManager::NoneAction);
    EffectModel *model = effects->effectModel();
    int row = 0;
    while (row < model->rowCount()
           && !(model->data(model->index(row), EffectModel::AvailableRole).toBool()
                && model->currentEffectFile(row) && model->currentEffectFile(row)->byteSize() <= 4000))
        ++row;
    QVERIFY(row < model->rowCount());
    model->setData(model->index(row), true, EffectModel::CheckedRole);
    const EffectFile *file = model->currentEffectFile(row);

    ThreadManager *manager = ThreadManager::Instance();
    QString result = manager->writeEffects();
    // JACK applies a new connection a cycle later; a first message lost to it
    // is about scheduling, not the protocol: one retry, reported.
    if (result == QLatin1String("Device not found")) {
        qWarning("first write over JACK found no pedal - retrying once");
        result = manager->writeEffects();
    }
    QCOMPARE(result, QStringLiteral("ok"));
    QCOMPARE(model->data(model->index(row), EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));

    // The emulator saves its state on the way out; that state is the pedal's truth.
    m_pedal.terminate();
    QVERIFY(m_pedal.waitForFinished(5000));
    EmulatedPedal pedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    QCOMPARE(PedalStateStore(m_state.filePath("g1")).load(pedal), QStringLiteral("ok"));
    QCOMPARE(pedal.fileNames(), (QStringList{"FLST_SEQ.ZT2", file->inDeviceFileName()}));
    QCOMPARE(pedal.file("FLST_SEQ.ZT2").size(), 8502);
    QVERIFY(pedal.file("FLST_SEQ.ZT2").contains(file->inDeviceFileName().toLatin1()));
    QCOMPARE(uint(pedal.file(file->inDeviceFileName()).size()), file->byteSize());
}

QTEST_GUILESS_MAIN(TestEffectsWriterJack)
#include "tst_effectswriter_jack.moc"
