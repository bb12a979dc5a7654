// Normal-mode writes over real MIDI: a private JACK server, the
// pedal-emulator process on JACK ports, and ThreadManager::writeEffects with
// the program's RtMidi ports, each write after an import of the pedal.
// Afterwards the pedal's own state, saved by the emulator on its way out,
// holds the list and the chosen effects: after one plain write, and after a
// write the pedal vanished from half way through an effect, followed by a
// write, a read and another write; and an import and a write on a pedal that
// takes 300 ms for every reply. Another pedal in the imported one's place is
// left as it is.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "effectswriter.h"
#include "emulatedpedal.h"
#include "emulatorready.h"
#include "flstrecords.h"
#include "midiport.h"
#include "pedaljobtexts.h"
#include "pedalprofile.h"
#include "pedalstatestore.h"
#include "privatejackserver.h"
#include "startupresources.h"
#include "threadmanager.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the write says when the pedal vanished once it had begun to change it.
const QString writeCut = PedalJobTexts::writeCut + PedalJobTexts::timeout;

} // namespace

class TestEffectsWriterJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void normalModeWriteOverJack();
    void cutFileReplacedOverJack();
    void cutListRewrittenOverJack();
    void slowPedalOverJack();
    void swappedPedalLeftAlone();

private:
    // Starts the emulator with its state in the named folder and these extra options.
    void startPedal(const QString &state, const QStringList &options = {});
    // Ends the emulator, which saves its state, and loads that state.
    void stopPedal(const QString &state, EmulatedPedal &pedal);
    // Some jobs over JACK meet a connection made a cycle late: one retry, reported.
    QString retried(const std::function<QString()> &job);
    // A G1 Four in normal mode, nothing chosen: its effect model.
    EffectModel *normalModeModel() const;
    // Available rows whose current file has at most maxBytes.
    QList<int> smallRows(int count, uint maxBytes) const;

    bool waitForPedal(const QByteArray &word, int ms);

    PrivateJackServer m_jack;
    QProcess m_pedal;
    QByteArray m_seen;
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
    // A server of our own, shared with no other test.
    const QString started = m_jack.start();
    QVERIFY2(started == QLatin1String("ok"), qPrintable(started));
    MidiPort::resetFactory();
}

void TestEffectsWriterJack::startPedal(const QString &state, const QStringList &options)
{
    const QString emulator = QStringLiteral(PV_BINARY_DIR "/tools/emulator/pedal-emulator");
    m_pedal.setProcessChannelMode(QProcess::MergedChannels);
    m_pedal.start(emulator, QStringList{"--model", "G1 Four", "--state", m_state.filePath(state)} + options);
    QVERIFY(m_pedal.waitForStarted(5000));
    m_seen.clear();
    QVERIFY2(waitForPedal("ready:", kEmulatorReadyMs), m_seen.constData());
}

bool TestEffectsWriterJack::waitForPedal(const QByteArray &word, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_seen.contains(word) && timer.elapsed() < ms && m_pedal.state() == QProcess::Running) {
        m_pedal.waitForReadyRead(200);
        m_seen += m_pedal.readAll();
    }
    m_seen += m_pedal.readAll();
    return m_seen.contains(word);
}

void TestEffectsWriterJack::stopPedal(const QString &state, EmulatedPedal &pedal)
{
    m_pedal.terminate();
    QVERIFY(m_pedal.waitForFinished(5000));
    QCOMPARE(PedalStateStore(m_state.filePath(state)).load(pedal), QStringLiteral("ok"));
}

QString TestEffectsWriterJack::retried(const std::function<QString()> &job)
{
    QString result = job();
    if (result == QLatin1String("Device not found") || result == PedalJobTexts::importNotFound) {
        qWarning("a job over JACK found no pedal - retrying once");
        result = job();
    }
    return result;
}

EffectModel *TestEffectsWriterJack::normalModeModel() const
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G1_Four);
    globals->setIsNormalMode(true);
    globals->setWriteShrinkedEffects(true);
    EffectManager::Instance()->clearEffectList(2, EffectManager::NoneAction);
    return EffectManager::Instance()->effectModel();
}

QList<int> TestEffectsWriterJack::smallRows(int count, uint maxBytes) const
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    QList<int> rows;
    for (int row = 0; row < model->rowCount() && rows.size() < count; ++row) {
        if (model->data(model->index(row), EffectModel::AvailableRole).toBool() && model->currentEffectFile(row)
            && model->currentEffectFile(row)->byteSize() <= maxBytes)
            rows << row;
    }
    return rows;
}

void TestEffectsWriterJack::cleanupTestCase()
{
    if (m_pedal.state() == QProcess::Running) {
        m_pedal.terminate();
        if (!m_pedal.waitForFinished(5000))
            m_pedal.kill();
    }
    m_jack.stop();
}

void TestEffectsWriterJack::normalModeWriteOverJack()
{
    startPedal("g1");
    EffectModel *model = normalModeModel();
    ThreadManager *manager = ThreadManager::Instance();
    // JACK applies a new connection a cycle later; a first message lost to it
    // is about scheduling, not the protocol.
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    const QList<int> rows = smallRows(1, 4000);
    QCOMPARE(rows.size(), 1);
    const int row = rows.first();
    model->setData(model->index(row), true, EffectModel::CheckedRole);
    const EffectFile *file = model->currentEffectFile(row);

    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));
    QCOMPARE(model->data(model->index(row), EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    model->setData(model->index(row), false, EffectModel::CheckedRole);

    // The emulator saves its state on the way out; that state is the pedal's truth.
    EmulatedPedal pedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("g1", pedal);
    QCOMPARE(pedal.fileNames(), (QStringList{"FLST_SEQ.ZT2", file->inDeviceFileName()}));
    QCOMPARE(pedal.file("FLST_SEQ.ZT2").size(), 8502);
    QVERIFY(pedal.file("FLST_SEQ.ZT2").contains(file->inDeviceFileName().toLatin1()));
    QCOMPARE(uint(pedal.file(file->inDeviceFileName()).size()), file->byteSize());
}

void TestEffectsWriterJack::cutFileReplacedOverJack()
{
    EffectModel *model = normalModeModel();
    QList<int> rows = smallRows(6, 4000);
    QCOMPARE(rows.size(), 6);
    const int later = rows.takeLast();
    // The list takes 17 parts; the pedal goes half way through the third effect
    // and comes back 1.5 s later, as an unplugged and replugged pedal does.
    const auto partsOf = [model](int row) { return int((model->currentEffectFile(row)->byteSize() + 511) / 512); };
    const int nth = 17 + partsOf(rows.at(0)) + partsOf(rows.at(1)) + partsOf(rows.at(2)) / 2;
    startPedal("cut", {"--fault", QStringLiteral("disappear@write-part#%1").arg(nth), "--replug-after", "1500"});

    ThreadManager *manager = ThreadManager::Instance();
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    for (int row : rows)
        model->setData(model->index(row), true, EffectModel::CheckedRole);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), writeCut);
    QVERIFY2(waitForPedal("back", 10000), m_seen.constData());
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    for (int row = 0; row < model->rowCount(); ++row) {
        QVERIFY2(model->data(model->index(row), EffectModel::CheckedRole).toBool() == rows.contains(row),
                 qPrintable(QString::number(row)));
        QCOMPARE(model->data(model->index(row), EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    }
    model->setData(model->index(rows.takeFirst()), false, EffectModel::CheckedRole);
    model->setData(model->index(later), true, EffectModel::CheckedRole);
    rows << later;
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));

    // Whole files only, each as the writer makes it, and the list the model makes.
    EmulatedPedal pedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("cut", pedal);
    EffectsWriter writer;
    QStringList expected{"FLST_SEQ.ZT2"};
    for (int row : rows) {
        const EffectFile *file = model->currentEffectFile(row);
        expected << file->inDeviceFileName();
        QFile source(":/" + file->fileName());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray data = source.readAll();
        QModelIndex index = model->index(row);
        writer.patchEffectFileForUpload(data, index);
        QVERIFY2(pedal.file(file->inDeviceFileName()) == data, qPrintable(file->inDeviceFileName()));
    }
    QStringList held = pedal.fileNames();
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(held, expected);
    QByteArray list;
    QCOMPARE(writer.makeFlstSeqZt2(list), QStringLiteral("ok"));
    QVERIFY(pedal.file("FLST_SEQ.ZT2") == list);
    for (int row : rows)
        model->setData(model->index(row), false, EffectModel::CheckedRole);
}

// The pedal vanishes in the second part of its list and comes back: the import
// finds the list cut short, and the next write, the choice unchanged, leaves a
// whole list that names exactly the pedal's effects.
void TestEffectsWriterJack::cutListRewrittenOverJack()
{
    EffectModel *model = normalModeModel();
    const QList<int> rows = smallRows(2, 4000);
    QCOMPARE(rows.size(), 2);
    const int first = rows.at(0), second = rows.at(1);
    ThreadManager *manager = ThreadManager::Instance();
    EmulatedPedal pedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    startPedal("cut-list");
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    model->setData(model->index(first), true, EffectModel::CheckedRole);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));
    stopPedal("cut-list", pedal);

    startPedal("cut-list", {"--fault", "disappear@write-part#2", "--replug-after", "1500"});
    model->setData(model->index(second), true, EffectModel::CheckedRole);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), writeCut);
    QVERIFY2(waitForPedal("back", 10000), m_seen.constData());
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    QVERIFY(model->property("pedalListFileNeedsRewrite").toBool());
    QCOMPARE(model->forUploadEffectsCountOnline() + model->forDeleteEffectsCountOnline()
                 + model->forUpdateEffectsCountOnline(),
             0);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));
    QVERIFY(!model->property("pedalListFileNeedsRewrite").toBool());

    stopPedal("cut-list", pedal);
    const QByteArray list = pedal.file("FLST_SEQ.ZT2");
    QCOMPARE(list.size(), 8502);
    QByteArray expected;
    QCOMPARE(EffectsWriter().makeFlstSeqZt2(expected), QStringLiteral("ok"));
    QVERIFY(list == expected);
    QStringList listed;
    for (const FlstRecords::Record &record : FlstRecords::enabledRecords(list))
        listed << record.name;
    QCOMPARE(listed, QStringList{model->currentEffectFile(first)->inDeviceFileName()});
    QCOMPARE(pedal.fileNames().filter(".ZD2"), listed);
    model->setData(model->index(first), false, EffectModel::CheckedRole);
}

// Every reply 300 ms late: the import reads the pedal's list for longer than
// the import's watchdog allows for a silent job, but every answer counts as
// a sign of life; both jobs end "ok" with the pedal's own figures.
void TestEffectsWriterJack::slowPedalOverJack()
{
    EffectModel *model = normalModeModel();
    ThreadManager *manager = ThreadManager::Instance();
    startPedal("slow", {"--demo-effects", "--delay", "300"});
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    QList<int> installed;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row), EffectModel::CheckedRole).toBool())
            installed << row;
    }
    QCOMPARE(installed.size(), 8);
    const uint freePages = DeviceManager::Instance()->currentFsPageSizeOnline();

    QList<int> added;
    for (int row : smallRows(12, 4000)) {
        if (!installed.contains(row) && added.isEmpty())
            added << row;
    }
    QCOMPARE(added.size(), 1);
    model->setData(model->index(added.first()), true, EffectModel::CheckedRole);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), QStringLiteral("ok"));
    QCOMPARE(model->checkedEffectsCount(), 9);
    QCOMPARE(model->forUploadEffectsCountOnline(), 0);

    EmulatedPedal pedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("slow", pedal);
    QStringList expected;
    for (int row : installed + added)
        expected << model->currentEffectFile(row)->inDeviceFileName();
    expected.sort();
    QStringList held = pedal.fileNames().filter(".ZD2");
    held.sort();
    QCOMPARE(held, expected);
    uint otherPages = 0;
    for (const QString &name : pedal.fileNames()) {
        if (!name.endsWith(".ZD2"))
            otherPages += uint((pedal.file(name).size() + 4089) / 4090);
    }
    QCOMPARE(freePages, pedal.totalPages() - otherPages);
    for (int row : installed + added)
        model->setData(model->index(row), false, EffectModel::CheckedRole);
}

// The imported pedal gone and a blank one on the same port names: the write
// finds other files than the import read and changes nothing on it.
void TestEffectsWriterJack::swappedPedalLeftAlone()
{
    EffectModel *model = normalModeModel();
    ThreadManager *manager = ThreadManager::Instance();
    startPedal("imported", {"--demo-effects"});
    QCOMPARE(retried([manager]() { return manager->readInstalledEffects(); }), QStringLiteral("ok"));
    QCOMPARE(model->checkedEffectsCount(), 8);
    EmulatedPedal imported(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("imported", imported);

    // What the other pedal holds before any write.
    startPedal("other", {"--blank"});
    EmulatedPedal before(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("other", before);
    startPedal("other", {"--blank"});
    // A choice that would delete one of the imported effects and add another.
    int removed = -1;
    for (int row = 0; row < model->rowCount() && removed < 0; ++row) {
        if (model->data(model->index(row), EffectModel::CheckedRole).toBool())
            removed = row;
    }
    model->setData(model->index(removed), false, EffectModel::CheckedRole);
    int added = -1;
    for (int row : smallRows(12, 4000)) {
        if (added < 0 && !model->data(model->index(row), EffectModel::CheckedRole).toBool() && row != removed)
            added = row;
    }
    QVERIFY(added >= 0);
    model->setData(model->index(added), true, EffectModel::CheckedRole);
    QCOMPARE(retried([manager]() { return manager->writeEffects(); }), EffectsWriter::otherContentsText());

    EmulatedPedal after(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    stopPedal("other", after);
    QCOMPARE(after.fileNames(), before.fileNames());
    for (const QString &name : before.fileNames())
        QVERIFY2(after.file(name) == before.file(name), qPrintable(name));
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row), false, EffectModel::CheckedRole);
}

QTEST_GUILESS_MAIN(TestEffectsWriterJack)
#include "tst_effectswriter_jack.moc"
