// The effects writer end to end: ThreadManager::writeEffects (and the
// installed-effect read) against the emulated pedal on the in-process MIDI
// bus, with the compiled-in demo catalogs and data bundles. Normal mode: the
// pedal's files and list follow the choice, a changed choice deletes and
// uploads only what it must, the model's figures follow, faults end the write
// with the pedal's own text and a model that says what the pedal holds.
// Firmware-update mode: the image lands in the partition and the pedal,
// restarted, lists exactly its files.
#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "drumset.h"
#include "effect.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "effectswriter.h"
#include "emulatedpedal.h"
#include "flstrecords.h"
#include "logger.h"
#include "midi.h"
#include "pedaljobtexts.h"
#include "startupresources.h"
#include "threadaccesslog.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>

using Mode = EmulatedPedal::Mode;
using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;
using Number = DeviceManager::DeviceNumber;

namespace {

using PedalJobTexts::ok;
const QString listName = QStringLiteral("FLST_SEQ.ZT2");
using PedalJobTexts::timeout;

// A write that failed once it had begun to change the pedal says so first.
QString cut(const QString &cause)
{
    return PedalJobTexts::writeCut + cause;
}

using ListRecord = FlstRecords::Record;
using FlstRecords::enabledRecords;

QByteArray listUnit(const QByteArray &name, const QByteArray &version, quint32 index)
{
    QByteArray u(26, '\0');
    u.replace(0, name.size(), name);
    u.replace(13, version.size(), version);
    u[18] = 1;
    for (int i = 0; i < 4; ++i)
        u[19 + i] = char((index >> (8 * i)) & 0xFF);
    return u;
}

QByteArray listMarker(const char *text, char type)
{
    QByteArray u(26, '\0');
    u.replace(0, 3, text);
    u[4] = type;
    return u;
}

QByteArray resource(const QString &fileName)
{
    QFile file(QStringLiteral(":/") + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

QVariant role(int row, int r)
{
    return model()->data(model()->index(row, 0), r);
}

void setRole(int row, const QVariant &value, int r)
{
    model()->setData(model()->index(row, 0), value, r);
}

int action(int row)
{
    return role(row, EffectModel::ActionRole).toInt();
}

const EffectFile *fileOf(int row)
{
    return model()->currentEffectFile(row);
}

// Available rows of the current model whose current file is small, in row order.
QList<int> smallRows(int count, int maxBytes, const QList<int> &besides = {})
{
    QList<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < count; ++row) {
        const EffectFile *file = fileOf(row);
        if (role(row, EffectModel::AvailableRole).toBool() && file && int(file->byteSize()) <= maxBytes
            && !besides.contains(row))
            rows << row;
    }
    return rows;
}

// A shrinked file of the row, for the current model, older than its current one; -1 if none.
int olderFileNumber(int row)
{
    const Effect *effect = model()->effect(row);
    const QVector<EffectFile *> files = effect->effectFiles();
    const Number device = AppGlobalVaribles::Instance()->currentDeviceIndex();
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i)->shrinked() && files.at(i)->supportedDevices().contains(device)
            && Midi::compareEffectVersion(files.at(i)->version(), fileOf(row)->version()))
            return i;
    }
    return -1;
}

// What an uploaded second-generation effect must hold: its file, with the
// type byte set from the type name; only the index field may differ besides.
bool isPatchedZd2(const QByteArray &got, int row)
{
    const QByteArray source = resource(fileOf(row)->fileName());
    const quint8 type = EffectManager::Instance()->typeNumberByName().value(role(row, EffectModel::TypeRole).toString());
    return !source.isEmpty() && got.size() == source.size() && quint8(got.at(0x5F)) == type
        && got.left(0x0C) == source.left(0x0C) && got.mid(0x10, 0x5F - 0x10) == source.mid(0x10, 0x5F - 0x10)
        && got.mid(0x60) == source.mid(0x60);
}

} // namespace

class TestEffectsWriterE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void normalModeWriteReadAndChange();
    void normalModeNothingToDo();
    void normalModeRefusedListTouchesNothing();
    void normalModeOnlyDeletions();
    void normalModeUnfitFile_data();
    void normalModeUnfitFile();
    void normalModeCutFileReplaced_data();
    void normalModeCutFileReplaced();
    void normalModeFaults_data();
    void normalModeFaults();
    void normalModeInterruptedWriteLeavesAWholeList_data();
    void normalModeInterruptedWriteLeavesAWholeList();
    void normalModeTimeoutStillFinishes();
    void normalModeOtherContents_data();
    void normalModeOtherContents();

    void firmwareUpdateModeImage_data();
    void firmwareUpdateModeImage();
    void firmwareUpdateModeRefusals_data();
    void firmwareUpdateModeRefusals();
    void imageWriteIsRecordedAsTheReadWouldFindIt();

private:
    void plug(Number number, Mode mode);
    void watchThreads();
    // A fresh pedal read into the model: nothing installed.
    void startNormalMode();
    // The pedal holds `installed` (list and files) and the model has read it.
    void startNormalModeWith(const QList<int> &installed);
    QString write(QSignalSpy *doubleProgress = nullptr);
    void verifyReportsSound(const QSignalSpy &spy);
    void verifyInstalled(const QList<int> &rows);
    void verifyPedalHolds(const QList<int> &rows);
    // The pedal's list is whole, the one the model makes, and names exactly its effect files.
    void verifyListNamesTheFiles();
    // The row's marks of the pedal's file are there exactly while the pedal holds it.
    void verifyHeldAsThePedalHolds(int row);

    ThreadManager *m_manager = nullptr;
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
    QAtomicInt m_offThreadChanges;
    QMetaObject::Connection m_watch;
};

void TestEffectsWriterE2E::initTestCase()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(StartupResources::registerDataBundles(globals).isEmpty());
    m_manager = ThreadManager::Instance();
    EffectManager::Instance();
    DrumManager::Instance();
    // Small files keep the transfers short.
    globals->setWriteShrinkedEffects(true);
    globals->setCheckForNewerVersionOfEffects(true);
    globals->setCheckForSmallerSizeEffects(false);
    // The jobs take what they need of the model, the model's state and the
    // settings on this thread: any read of them from a job thread is noted.
    ThreadAccessLog::setEnabled(true);
    // Made first, as the program makes it: it reads its setting when it is made.
    Logger::Instance();
}

void TestEffectsWriterE2E::plug(Number number, Mode mode)
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(number);
    globals->setIsNormalMode(mode == Mode::Normal && globals->currentEffectGeneration() == 2);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(number), mode, &m_handle);
    watchThreads();
}

void TestEffectsWriterE2E::watchThreads()
{
    m_offThreadChanges = 0;
    m_watch = connect(model(), &QAbstractItemModel::dataChanged, this, [this]() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            m_offThreadChanges.ref();
    }, Qt::DirectConnection);
}

void TestEffectsWriterE2E::cleanup()
{
    disconnect(m_watch);
    QCOMPARE(int(m_offThreadChanges), 0);
    if (m_bus) {
        // Every job closes what it opened.
        QCOMPARE(m_bus->openInputs(), 0);
        QCOMPARE(m_bus->openOutputs(), 0);
    }
    QVERIFY(!m_manager->isPedalJobRunning());
    VirtualMidiBus::uninstall();
    m_pedal.reset();
    m_bus.reset();
    m_manager->setWatchdogIntervalForTest(0);
    AppGlobalVaribles::Instance()->setWriteDrums(false);
    EffectManager::Instance()->clearEffectList(1, EffectManager::NoneAction);
    EffectManager::Instance()->clearEffectList(2, EffectManager::NoneAction);
    // Last, so that a failure here leaves nothing of the test behind.
    QCOMPARE(ThreadAccessLog::take().join(QLatin1Char('\n')), QString());
}

void TestEffectsWriterE2E::startNormalMode()
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    m_pedal->seedFactoryFiles();
    QCOMPARE(m_manager->readInstalledEffects(), ok);
}

void TestEffectsWriterE2E::startNormalModeWith(const QList<int> &installed)
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    m_pedal->seedFactoryFiles();
    QByteArray list = listMarker(">>>", 0) + listUnit("BYPASS.ZD2", "", 0) + listMarker("<<<", 0);
    list[18 + 26] = 1;
    list += listMarker(">>>", 1);
    for (int row : installed) {
        const EffectFile *file = fileOf(row);
        list += listUnit(file->inDeviceFileName().toLatin1(), file->version().toLatin1(), file->effectIndex());
        m_pedal->setFile(file->inDeviceFileName(), resource(file->fileName()));
    }
    list += listMarker("<<<", 1);
    // As long as a pedal's list: a shorter one would be marked for rewriting.
    m_pedal->setFile(listName, list.leftJustified(8502, '\0'));
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    verifyInstalled(installed);
    QVERIFY(!model()->pedalListFileNeedsRewrite());
}

QString TestEffectsWriterE2E::write(QSignalSpy *doubleProgress)
{
    m_pedal->resetCounters();
    const QString result = m_manager->writeEffects();
    if (doubleProgress)
        verifyReportsSound(*doubleProgress);
    return result;
}

// Both bars only ever show numbers between 0 and 1, and the bottom one never goes back.
void TestEffectsWriterE2E::verifyReportsSound(const QSignalSpy &spy)
{
    float bottom = 0;
    for (const QList<QVariant> &report : spy) {
        const float top = report.at(1).toFloat();
        const float total = report.at(3).toFloat();
        QVERIFY2(std::isfinite(top) && top >= 0 && top <= 1, qPrintable(report.at(0).toString()));
        QVERIFY2(std::isfinite(total) && total >= bottom && total <= 1.0001f, qPrintable(report.at(2).toString()));
        bottom = total;
    }
}

// The model says exactly these rows are in the pedal, with nothing pending.
void TestEffectsWriterE2E::verifyInstalled(const QList<int> &rows)
{
    for (int row = 0; row < model()->rowCount(); ++row) {
        const bool in = rows.contains(row);
        QVERIFY2(role(row, EffectModel::CheckedRole).toBool() == in, qPrintable(QString::number(row)));
        QCOMPARE(action(row), int(EffectManager::NoneAction));
        if (in)
            QCOMPARE(role(row, EffectModel::FileNameInDeviceRole).toString(), fileOf(row)->inDeviceFileName());
    }
    QCOMPARE(model()->checkedEffectsCount(), rows.size());
    QCOMPARE(model()->forUploadEffectsCountOnline(), 0);
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 0);
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 0);
}

// The pedal holds the list the model makes and the rows' files, byte for byte, and nothing else.
void TestEffectsWriterE2E::verifyPedalHolds(const QList<int> &rows)
{
    QStringList expected{listName};
    EffectsWriter writer;
    for (int row : rows) {
        const QString name = fileOf(row)->inDeviceFileName();
        expected << name;
        QByteArray data = resource(fileOf(row)->fileName());
        QModelIndex index = model()->index(row, 0);
        writer.patchEffectFileForUpload(data, index);
        QVERIFY2(m_pedal->file(name) == data, qPrintable(name));
    }
    QStringList held = m_pedal->fileNames();
    std::sort(expected.begin(), expected.end());
    std::sort(held.begin(), held.end());
    QCOMPARE(held, expected);
    QByteArray list;
    QCOMPARE(writer.makeFlstSeqZt2(list), ok);
    QVERIFY(m_pedal->file(listName) == list);
    QCOMPARE(enabledRecords(list).size(), rows.size());
}

void TestEffectsWriterE2E::verifyListNamesTheFiles()
{
    const QByteArray list = m_pedal->file(listName);
    QCOMPARE(list.size(), 8502);
    QByteArray expected;
    QCOMPARE(EffectsWriter().makeFlstSeqZt2(expected), ok);
    QVERIFY(list == expected);
    QStringList listed;
    for (const ListRecord &record : enabledRecords(list))
        listed << record.name;
    QStringList held = m_pedal->fileNames().filter(QStringLiteral(".ZD2"));
    listed.sort();
    held.sort();
    QCOMPARE(listed, held);
}

// ---------------------------------------------------------------------------
// Normal mode

void TestEffectsWriterE2E::verifyHeldAsThePedalHolds(int row)
{
    const QString name = fileOf(row)->inDeviceFileName();
    const bool held = m_pedal->hasFile(name);
    QCOMPARE(role(row, EffectModel::PageSizeInDeviceRole).toUInt() > 0, held);
    QCOMPARE(role(row, EffectModel::FileNameInDeviceRole).toString(), held ? name : QString());
    QCOMPARE(role(row, EffectModel::VersionInDeviceRole).toString().isEmpty(), !held);
}

void TestEffectsWriterE2E::normalModeWriteReadAndChange()
{
    QElapsedTimer timer;
    timer.start();
    startNormalMode();
    QList<int> rows = smallRows(8, 4000);
    // c goes in at an older version, so that the catalog has a newer one for it later.
    const auto withOlder = std::find_if(rows.begin(), rows.end(), [](int row) { return olderFileNumber(row) >= 0; });
    QVERIFY(withOlder != rows.end());
    const int c = *withOlder;
    rows.erase(withOlder);
    QVERIFY(rows.size() >= 3);
    const int a = rows.at(0), b = rows.at(1), d = rows.at(2);
    const int older = olderFileNumber(c);
    setRole(c, older, EffectModel::CurrentEffectFileNumberRole);
    const QString olderVersion = fileOf(c)->version();
    for (int row : {a, b, c})
        setRole(row, true, EffectModel::CheckedRole);
    QCOMPARE(model()->forUploadEffectsCountOnline(), 3);
    QCOMPARE(model()->checkedEffectsPageSizeOnline(),
             int(fileOf(a)->pageSize() + fileOf(b)->pageSize() + fileOf(c)->pageSize()));

    QSignalSpy progress(m_manager, &ThreadManager::writeDoubleProgressSignal);
    QCOMPARE(write(&progress), ok);
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(progress.last(), (QList<QVariant>{"Writing completed", 1.0f, "Total progress: 3 of 3", 1.0f}));
    QVERIFY(!m_pedal->pcMode());
    // Only the list is deleted; the list and the three files are uploaded.
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 1);
    QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 4);
    // The list first, then the effects in row order.
    QList<int> firstChoice{a, b, c};
    std::sort(firstChoice.begin(), firstChoice.end());
    QStringList names{listName};
    for (int row : firstChoice)
        names << fileOf(row)->inDeviceFileName();
    QCOMPARE(m_pedal->fileNames(), names);
    for (int row : {a, b, c})
        QVERIFY2(isPatchedZd2(m_pedal->file(fileOf(row)->inDeviceFileName()), row), qPrintable(QString::number(row)));
    QList<ListRecord> expected;
    for (int row : {a, b, c})
        expected << ListRecord{fileOf(row)->inDeviceFileName(), fileOf(row)->version(), fileOf(row)->effectIndex()};
    QList<ListRecord> got = enabledRecords(m_pedal->file(listName));
    std::sort(got.begin(), got.end(), [](const ListRecord &x, const ListRecord &y) { return x.name < y.name; });
    std::sort(expected.begin(), expected.end(), [](const ListRecord &x, const ListRecord &y) { return x.name < y.name; });
    QCOMPARE(got, expected);
    // The model already says what the pedal holds.
    for (int row : {a, b, c}) {
        QCOMPARE(action(row), int(EffectManager::NoneAction));
        QCOMPARE(role(row, EffectModel::FileNameInDeviceRole).toString(), fileOf(row)->inDeviceFileName());
        QCOMPARE(role(row, EffectModel::VersionInDeviceRole).toString(), fileOf(row)->version());
        QCOMPARE(role(row, EffectModel::PageSizeInDeviceRole).toUInt(), fileOf(row)->pageSize());
        QCOMPARE(role(row, EffectModel::ByteSizeInDeviceRole).toUInt(), fileOf(row)->byteSize());
    }
    QCOMPARE(model()->forUploadEffectsCountOnline(), 0);

    // Read back: the three are installed, c with a newer version on offer.
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    for (int row = 0; row < model()->rowCount(); ++row)
        QVERIFY2(role(row, EffectModel::CheckedRole).toBool() == (row == a || row == b || row == c),
                 qPrintable(QString::number(row)));
    QCOMPARE(role(c, EffectModel::VersionInDeviceRole).toString(), olderVersion);
    QVERIFY(fileOf(c)->version() != olderVersion);
    QCOMPARE(action(a), int(EffectManager::NoneAction));
    QCOMPARE(action(c), int(EffectManager::UpdateAction));
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 1);

    // Change: a out, d in, c updated.
    setRole(a, false, EffectModel::CheckedRole);
    setRole(d, true, EffectModel::CheckedRole);
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 1);
    QCOMPARE(model()->forUploadEffectsCountOnline(), 1);
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 1);
    progress.clear();
    QCOMPARE(write(&progress), ok);
    QCOMPARE(progress.last(), (QList<QVariant>{"Writing completed", 1.0f, "Total progress: 3 of 3", 1.0f}));
    // Deleted: the list, a and c's old file; uploaded: the list, c's new file and d.
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 3);
    QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 3);
    QStringList now{listName, fileOf(b)->inDeviceFileName(), fileOf(c)->inDeviceFileName(),
                    fileOf(d)->inDeviceFileName()};
    QStringList held = m_pedal->fileNames();
    std::sort(now.begin(), now.end());
    std::sort(held.begin(), held.end());
    QCOMPARE(held, now);
    QVERIFY(isPatchedZd2(m_pedal->file(fileOf(c)->inDeviceFileName()), c));
    QVERIFY(isPatchedZd2(m_pedal->file(fileOf(d)->inDeviceFileName()), d));
    QCOMPARE(role(c, EffectModel::VersionInDeviceRole).toString(), fileOf(c)->version());
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 0);
    QCOMPARE(model()->forUploadEffectsCountOnline(), 0);
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 0);

    // And a read finds the same.
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    verifyInstalled({b, c, d});
    QCOMPARE(m_pedal->fileNames().size(), 4);
    qInfo("write, read and change: %lld ms", timer.elapsed());
}

void TestEffectsWriterE2E::normalModeNothingToDo()
{
    startNormalMode();
    QSignalSpy progress(m_manager, &ThreadManager::writeDoubleProgressSignal);
    QCOMPARE(write(&progress), ok);
    QCOMPARE(progress.last(), (QList<QVariant>{"Writing completed", 1.0f, "Total progress: 0 of 0", 1.0f}));
    QCOMPARE(m_pedal->fileNames(), QStringList{listName});
    QVERIFY(enabledRecords(m_pedal->file(listName)).isEmpty());
    QVERIFY(!m_pedal->pcMode());
}

void TestEffectsWriterE2E::normalModeRefusedListTouchesNothing()
{
    const QList<int> rows = [] {
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
        EffectManager::Instance()->recountCheckedEffectsPageSize();
        return smallRows(2, 4000);
    }();
    QCOMPARE(rows.size(), 2);
    startNormalModeWith({rows.at(0)});
    const QByteArray listBefore = m_pedal->file(listName);
    setRole(rows.at(0), false, EffectModel::CheckedRole);
    setRole(rows.at(1), true, EffectModel::CheckedRole);
    // A name the list has no room for.
    EffectFile *file = model()->currentEffectFile(rows.at(1));
    const QString name = file->inDeviceFileName();
    file->setInDeviceFileName(QStringLiteral("MUCH_TOO_LONG_NAME.ZD2"));
    const QString result = write();
    file->setInDeviceFileName(name);
    QVERIFY2(result.contains("MUCH_TOO_LONG_NAME.ZD2"), qPrintable(result));
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 0);
    QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 0);
    QCOMPARE(m_pedal->file(listName), listBefore);
    QVERIFY(m_pedal->hasFile(fileOf(rows.at(0))->inDeviceFileName()));
    QVERIFY(!m_pedal->pcMode());
    QCOMPARE(action(rows.at(0)), int(EffectManager::DeleteAction));
    QCOMPARE(action(rows.at(1)), int(EffectManager::UploadAction));
}

void TestEffectsWriterE2E::normalModeOnlyDeletions()
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    const QList<int> rows = smallRows(2, 4000);
    QCOMPARE(rows.size(), 2);
    startNormalModeWith(rows);
    for (int row : rows)
        setRole(row, false, EffectModel::CheckedRole);
    QSignalSpy progress(m_manager, &ThreadManager::writeDoubleProgressSignal);
    QCOMPARE(write(&progress), ok);
    QCOMPARE(m_pedal->fileNames(), QStringList{listName});
    QVERIFY(enabledRecords(m_pedal->file(listName)).isEmpty());
    QStringList tops;
    for (const QList<QVariant> &report : progress)
        tops << report.at(0).toString();
    // Each deletion is announced with what has been done before it; all is done
    // before the upload pass starts.
    const int first = tops.indexOf("Deleting file: " + fileOf(rows.at(0))->inDeviceFileName());
    const int second = tops.indexOf("Deleting file: " + fileOf(rows.at(1))->inDeviceFileName());
    QVERIFY(first >= 0 && second > first);
    QCOMPARE(progress.at(first), (QList<QVariant>{tops.at(first), 0.0f, "Total progress: 0 of 2", 0.0f}));
    QCOMPARE(progress.at(second), (QList<QVariant>{tops.at(second), 0.5f, "Total progress: 1 of 2", 0.5f}));
    QCOMPARE(progress.at(tops.indexOf("Writing files")),
             (QList<QVariant>{"Writing files", 0.0f, "Total progress: 2 of 2", 1.0f}));
    QCOMPARE(progress.last(), (QList<QVariant>{"Writing completed", 1.0f, "Total progress: 2 of 2", 1.0f}));
    verifyInstalled({});
}

void TestEffectsWriterE2E::normalModeUnfitFile_data()
{
    QTest::addColumn<QString>("change"); // what became of the second effect's file after start-up
    QTest::addColumn<QString>("result");
    QTest::newRow("folder file intact") << "intact" << ok;
    QTest::newRow("file gone") << "gone" << "Cannot open file: %1";
    QTest::newRow("folder file replaced by 300 KB of junk") << "junk"
        << "File %1 has %4 bytes, but its catalog record gives %2 bytes in %3 pages; "
           "it is not written to the pedal.";
    QTest::newRow("folder file one byte short, same pages") << "short"
        << "File %1 has %4 bytes, but its catalog record gives %2 bytes in %3 pages; "
           "it is not written to the pedal.";
}

void TestEffectsWriterE2E::normalModeUnfitFile()
{
    QFETCH(QString, change);
    QFETCH(QString, result);
    startNormalMode();
    const QList<int> rows = smallRows(2, 4000);
    QCOMPARE(rows.size(), 2);
    for (int row : rows)
        setRole(row, true, EffectModel::CheckedRole);
    // The second effect now comes from a folder, as a user's own effect does.
    Effect *effect = model()->effect(rows.at(1));
    EffectFile *file = model()->currentEffectFile(rows.at(1));
    const QString fileName = file->fileName();
    const QByteArray original = resource(fileName);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path = folder.filePath(QStringLiteral("USER.ZD2"));
    QFile disk(path);
    QVERIFY(disk.open(QIODevice::WriteOnly));
    if (change == "junk")
        disk.write(QByteArray(300 * 1024, 'j'));
    else
        disk.write(change == "short" ? original.left(original.size() - 1) : original);
    disk.close();
    if (change == "gone")
        path = folder.filePath(QStringLiteral("MISSING.ZD2"));
    effect->setIsFromResource(false);
    file->setFileName(path);
    const QString got = write();
    file->setFileName(fileName);
    effect->setIsFromResource(true);
    if (change == "gone")
        result = result.arg(path);
    else if (change != "intact")
        result = result.arg(path).arg(file->byteSize()).arg(file->pageSize()).arg(QFileInfo(path).size());
    QCOMPARE(got, result);
    QVERIFY(!m_pedal->pcMode());
    if (result == ok) {
        QVERIFY(m_pedal->hasFile(file->inDeviceFileName()));
        QCOMPARE(action(rows.at(1)), int(EffectManager::NoneAction));
        return;
    }
    // Refused before the pedal was contacted: it holds what it held.
    QCOMPARE(m_pedal->messageCount(Kind::Identity), 0);
    QCOMPARE(m_pedal->fileNames(), QStringList{listName});
    QVERIFY(enabledRecords(m_pedal->file(listName)).isEmpty());
    for (int row : rows)
        QCOMPARE(action(row), int(EffectManager::UploadAction));
    QCOMPARE(model()->forUploadEffectsCountOnline(), 2);
}

void TestEffectsWriterE2E::normalModeCutFileReplaced_data()
{
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("write, read, write") << false;
    QTest::newRow("read, write") << true;
}

// The pedal vanishes half way through an effect and comes back: the cut file
// it kept is never taken for the effect, and the next write leaves whole files only.
void TestEffectsWriterE2E::normalModeCutFileReplaced()
{
    QFETCH(bool, readFirst);
    startNormalMode();
    QList<int> rows = smallRows(6, 4000);
    QCOMPARE(rows.size(), 6);
    const int later = rows.takeLast();
    for (int row : rows)
        setRole(row, true, EffectModel::CheckedRole);
    // The list takes 17 parts; the third effect (in row order) is cut in its middle.
    const auto partsOf = [](int row) { return int((fileOf(row)->byteSize() + 511) / 512); };
    const int cutRow = rows.at(2);
    const int nth = 17 + partsOf(rows.at(0)) + partsOf(rows.at(1)) + partsOf(cutRow) / 2;
    QVERIFY(partsOf(cutRow) >= 2);
    m_pedal->injectFault(Fault::Disappear, Kind::WritePart, nth);
    m_manager->setWatchdogIntervalForTest(12000);
    QCOMPARE(write(), cut(timeout));
    QVERIFY(!m_bus->isPlugged(m_handle));
    const QString cutName = fileOf(cutRow)->inDeviceFileName();
    QVERIFY(m_pedal->hasFile(cutName));
    QVERIFY(uint(m_pedal->file(cutName).size()) < fileOf(cutRow)->byteSize());
    m_bus->replug(m_handle);

    if (readFirst) {
        // Listed but cut: offered for replacement, never counted as installed whole.
        QCOMPARE(m_manager->readInstalledEffects(), ok);
        QVERIFY(role(cutRow, EffectModel::CheckedRole).toBool());
        QCOMPARE(action(cutRow), int(EffectManager::UpdateAction));
        QCOMPARE(action(rows.at(0)), int(EffectManager::NoneAction));
        for (int row : rows)
            setRole(row, true, EffectModel::CheckedRole);
    }
    QCOMPARE(write(), ok);
    verifyPedalHolds(rows);
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    verifyInstalled(rows);
    // And the pedal takes the next change as usual.
    setRole(rows.at(0), false, EffectModel::CheckedRole);
    setRole(later, true, EffectModel::CheckedRole);
    rows.removeFirst();
    rows << later;
    QCOMPARE(write(), ok);
    verifyPedalHolds(rows);
}

void TestEffectsWriterE2E::normalModeFaults_data()
{
    QTest::addColumn<int>("fault"); // -1: a slow pedal, -2: the pedal in firmware-update mode
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");

    // The list takes 17 parts, so the 19th part belongs to the effect's upload.
    QTest::newRow("lost reply, list upload") << int(Fault::NoReply) << int(Kind::WritePart) << 1 << 0 << cut(timeout);
    QTest::newRow("lost reply, effect upload") << int(Fault::NoReply) << int(Kind::WritePart) << 19 << 0
                                               << cut(timeout);
    QTest::newRow("lost reply, list delete") << int(Fault::NoReply) << int(Kind::DeleteFile) << 1 << 0
                                             << cut("Delete file, no answer from device");
    QTest::newRow("lost reply, effect delete") << int(Fault::NoReply) << int(Kind::DeleteFile) << 2 << 0
                                               << cut("Delete file, no answer from device");
    QTest::newRow("lost reply, PC mode") << int(Fault::NoReply) << int(Kind::PcModeOn) << 1 << 0 << timeout;
    QTest::newRow("lost reply, mode query") << int(Fault::NoReply) << int(Kind::ModeQuery) << 1 << 0
                                            << "Check device: response time from the device has expired";
    QTest::newRow("bad CRC on the way") << int(Fault::CorruptIncoming) << int(Kind::WritePart) << 19 << 0
                                        << cut("Writing error, bad packet");
    QTest::newRow("bad delete reply, file gone anyway") << int(Fault::CorruptReplyCrc) << int(Kind::DeleteFile) << 2
                                                        << 0 << ok;
    // Gone half way through a file: what it got of it stays behind.
    QTest::newRow("pedal gone mid-upload") << int(Fault::Disappear) << int(Kind::WritePart) << 20 << 0 << cut(timeout);
    QTest::newRow("pedal gone at the list")
        << int(Fault::Disappear) << int(Kind::WriteFileName) << 1 << 0
        << cut("Write file, set file name. The response time from the device has expired");
    // The write's own connection asks again.
    QTest::newRow("lost identity reply") << int(Fault::NoReply) << int(Kind::Identity) << 1 << 0 << ok;
    QTest::newRow("short identity reply") << int(Fault::ShortReply) << int(Kind::Identity) << 1 << 6 << ok;
    QTest::newRow("wrong mode") << -2 << 0 << 0 << 0 << "Device is not in normal mode, end write";
    QTest::newRow("slow pedal, in time") << -1 << 0 << 0 << 70 << ok;
}

void TestEffectsWriterE2E::normalModeFaults()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    const QList<int> rows = smallRows(2, 4000);
    QCOMPARE(rows.size(), 2);
    const int gone = rows.at(0), added = rows.at(1);
    startNormalModeWith({gone});
    setRole(gone, false, EffectModel::CheckedRole);
    setRole(added, true, EffectModel::CheckedRole);
    const QString goneName = fileOf(gone)->inDeviceFileName();
    const QString addedName = fileOf(added)->inDeviceFileName();
    if (fault == -1)
        m_pedal->setReplyDelay(param);
    else if (fault == -2)
        m_pedal->restart(Mode::FirmwareUpdate);
    else
        m_pedal->injectFault(Fault(fault), Kind(on), nth, param);
    // Above the longest silence of a vanished pedal: an upload's clean-up and
    // the PC-mode command wait out four replies (7.2 s) without a report.
    m_manager->setWatchdogIntervalForTest(12000);

    // Ended by the failing step: the watchdog's end would give its own result.
    QCOMPARE(write(), result);
    const bool plugged = m_bus->isPlugged(m_handle);
    if (plugged)
        QVERIFY(!m_pedal->pcMode());
    if (fault == -2 || on == int(Kind::ModeQuery) || on == int(Kind::PcModeOn)
        || (on == int(Kind::DeleteFile) && nth == 1)) {
        QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 0);
        QVERIFY(m_pedal->hasFile(listName));
    }
    // The model says what the pedal holds: a row still planned is not done yet.
    const bool partialLeft = !plugged && on == int(Kind::WritePart);
    QCOMPARE(m_pedal->hasFile(goneName), action(gone) == EffectManager::DeleteAction);
    verifyHeldAsThePedalHolds(gone);
    if (!partialLeft)
        QCOMPARE(m_pedal->hasFile(addedName), action(added) == EffectManager::NoneAction);
    QVERIFY(!m_pedal->transferOpen() || !plugged);
    // Cut after the list was rewritten, before the old file went: the list
    // leaves out an effect that the pedal holds, the other way round from a
    // cut upload, and the message says both.
    if (fault == int(Fault::NoReply) && on == int(Kind::DeleteFile) && nth == 2) {
        QVERIFY(m_pedal->hasFile(goneName));
        for (const ListRecord &record : enabledRecords(m_pedal->file(listName)))
            QVERIFY(record.name != goneName);
    }

    // The pedal put right, the same choice is written in full.
    m_pedal->clearFaults();
    m_pedal->setReplyDelay(0);
    m_pedal->restart(Mode::Normal);
    if (!plugged)
        m_bus->replug(m_handle);
    QCOMPARE(write(), ok);
    QStringList held = m_pedal->fileNames();
    std::sort(held.begin(), held.end());
    QCOMPARE(held, (QStringList{listName, addedName}));
    QCOMPARE(enabledRecords(m_pedal->file(listName)).size(), 1);
    QVERIFY(isPatchedZd2(m_pedal->file(addedName), added));
    QCOMPARE(action(gone), int(EffectManager::NoneAction));
    QCOMPARE(action(added), int(EffectManager::NoneAction));
    verifyHeldAsThePedalHolds(gone);
    verifyHeldAsThePedalHolds(added);
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 0);
    QCOMPARE(model()->forUploadEffectsCountOnline(), 0);
}

void TestEffectsWriterE2E::normalModeInterruptedWriteLeavesAWholeList_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth"); // 0: the first part of the first effect uploaded
    QTest::addColumn<bool>("removedKept"); // the effect taken out is still in the pedal
    QTest::newRow("list cut in its second part") << int(Kind::WritePart) << 2 << true;
    QTest::newRow("list deleted, none written") << int(Kind::WriteFileName) << 1 << true;
    QTest::newRow("gone at an effect's first part") << int(Kind::WritePart) << 0 << false;
}

// The pedal goes in the middle of a write and comes back: the list it keeps
// names files it never received, or is cut short, or is gone. The read marks
// it, and the next write, with the choice as the read left it, makes the list
// whole and naming exactly the files again.
void TestEffectsWriterE2E::normalModeInterruptedWriteLeavesAWholeList()
{
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(bool, removedKept);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    const QList<int> rows = smallRows(4, 4000);
    QCOMPARE(rows.size(), 4);
    const int removed = rows.at(0), kept = rows.at(1), added = rows.at(2), addedLater = rows.at(3);
    startNormalModeWith({removed, kept});
    setRole(removed, false, EffectModel::CheckedRole);
    setRole(added, true, EffectModel::CheckedRole);
    setRole(addedLater, true, EffectModel::CheckedRole);
    m_pedal->injectFault(Fault::Disappear, Kind(on), nth > 0 ? nth : 17 + 1);
    m_manager->setWatchdogIntervalForTest(12000);
    QVERIFY(write() != ok);
    QVERIFY(!m_bus->isPlugged(m_handle));
    m_bus->replug(m_handle);

    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QVERIFY(model()->property("pedalListFileNeedsRewrite").toBool());
    // Nothing left to change by the choice: only the mark brings the next write about.
    QList<int> installed{kept};
    if (removedKept)
        installed.prepend(removed);
    verifyInstalled(installed);
    QVERIFY(m_pedal->hasFile(fileOf(kept)->inDeviceFileName()));
    QCOMPARE(m_pedal->hasFile(fileOf(removed)->inDeviceFileName()), removedKept);

    QCOMPARE(write(), ok);
    verifyListNamesTheFiles();
    QVERIFY(!model()->property("pedalListFileNeedsRewrite").toBool());
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    verifyInstalled(installed);
    QVERIFY(!model()->pedalListFileNeedsRewrite());
}

void TestEffectsWriterE2E::normalModeTimeoutStillFinishes()
{
    startNormalMode();
    const QList<int> rows = smallRows(1, 4000);
    QCOMPARE(rows.size(), 1);
    setRole(rows.at(0), true, EffectModel::CheckedRole);
    // Silent past the watchdog while connecting, then quick again.
    m_pedal->setReplyDelay(900);
    m_manager->setWatchdogIntervalForTest(600);
    QTimer::singleShot(1500, [this]() { m_pedal->setReplyDelay(0); });
    QCOMPARE(write(), QStringLiteral("Timeout expired"));
    // The worker was not cut off: the write and its model changes went through.
    QVERIFY(m_pedal->hasFile(fileOf(rows.at(0))->inDeviceFileName()));
    QCOMPARE(action(rows.at(0)), int(EffectManager::NoneAction));
    QVERIFY(!m_pedal->pcMode());
}

void TestEffectsWriterE2E::normalModeOtherContents_data()
{
    QTest::addColumn<QString>("change"); // what becomes of the pedal after its import
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("another pedal on its ports, blank") << "swapped" << true;
    QTest::newRow("an effect file cut since") << "cut" << true;
    QTest::newRow("a file added since") << "added" << true;
    QTest::newRow("an effect file removed since") << "removed" << true;
    QTest::newRow("no import of this model") << "otherModel" << true;
}

// Imported with two effects, then changed behind the program's back: a write
// that finds other files than the import recorded changes nothing, says so,
// and writes again only once the pedal has been imported.
void TestEffectsWriterE2E::normalModeOtherContents()
{
    QFETCH(QString, change);
    QFETCH(bool, refused);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    const QList<int> rows = smallRows(3, 4000);
    QCOMPARE(rows.size(), 3);
    const int kept = rows.at(0), removed = rows.at(1), added = rows.at(2);
    startNormalModeWith({kept, removed});
    setRole(removed, false, EffectModel::CheckedRole);
    setRole(added, true, EffectModel::CheckedRole);
    const QString keptName = fileOf(kept)->inDeviceFileName();
    if (change == QLatin1String("swapped")) {
        m_pedal->clearFiles();
    } else if (change == QLatin1String("cut")) {
        m_pedal->setFile(keptName, m_pedal->file(keptName).left(100));
    } else if (change == QLatin1String("added")) {
        m_pedal->setFile(QStringLiteral("NEW.ZD2"), QByteArray(5000, 'n'));
    } else if (change == QLatin1String("removed")) {
        m_pedal->removeFile(keptName);
    } else if (change == QLatin1String("otherModel")) {
        // What was recorded is of another model's pedal.
        PedalFileRecord files = model()->pedalFiles();
        files.setModel(DeviceManager::G1X_Four);
        model()->setPedalFiles(files);
    }
    QStringList before = m_pedal->fileNames();
    QCOMPARE(write(), refused ? EffectsWriter::otherContentsText() : ok);
    if (!refused) {
        QVERIFY(m_pedal->file(keptName) == resource(fileOf(kept)->fileName()));
        QVERIFY(m_pedal->hasFile(fileOf(added)->inDeviceFileName()));
        QVERIFY(!m_pedal->hasFile(fileOf(removed)->inDeviceFileName()));
        verifyListNamesTheFiles();
        return;
    }
    QCOMPARE(EffectsWriter::otherContentsText(), QStringLiteral("The pedal's contents are not what the last import "
                                                                "read: import its effects again before you write."));
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 0);
    QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 0);
    QCOMPARE(m_pedal->fileNames(), before);
    QVERIFY(!m_pedal->pcMode());
    // Nothing of the record holds any more: refused again, until an import.
    QCOMPARE(write(), EffectsWriter::otherContentsText());
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 0);
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    setRole(added, true, EffectModel::CheckedRole);
    setRole(removed, false, EffectModel::CheckedRole);
    QCOMPARE(write(), ok);
    QVERIFY(m_pedal->hasFile(fileOf(added)->inDeviceFileName()));
    QVERIFY(!m_pedal->hasFile(fileOf(removed)->inDeviceFileName()));
}

// ---------------------------------------------------------------------------
// Firmware-update mode

void TestEffectsWriterE2E::firmwareUpdateModeImage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("drums");
    QTest::addColumn<bool>("withDependency");
    QTest::newRow("MS-50G") << int(DeviceManager::MS_50G) << false << true;
    QTest::newRow("G1 Four, drums") << int(DeviceManager::G1_Four) << true << false;
    QTest::newRow("G3n, no drums") << int(DeviceManager::G3n) << false << false;
}

void TestEffectsWriterE2E::firmwareUpdateModeImage()
{
    QFETCH(int, number);
    QFETCH(bool, drums);
    QFETCH(bool, withDependency);
    QElapsedTimer timer;
    timer.start();
    AppGlobalVaribles::Instance()->setWriteDrums(drums);
    plug(Number(number), Mode::FirmwareUpdate);
    const Device *device = DeviceManager::Instance()->currentDevice();
    const bool gen1 = device->effectGeneration() == 1;
    QList<int> chosen = smallRows(2, 5000);
    if (withDependency) {
        for (int row = 0; row < model()->rowCount(); ++row) {
            const EffectFile *file = fileOf(row);
            if (role(row, EffectModel::AvailableRole).toBool() && file && !file->dependencies().isEmpty()
                && file->byteSize() <= 8000) {
                chosen << row;
                break;
            }
        }
    }
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(chosen.size(), withDependency ? 3 : 2);
    for (int row : chosen)
        setRole(row, true, EffectModel::CheckedRole);

    QSignalSpy progress(m_manager, &ThreadManager::writeProgressSignal);
    QCOMPARE(write(), ok);
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QVERIFY(progress.contains(QList<QVariant>{"Erasing flash memory", 0.0f}));
    QCOMPARE(progress.last(), (QList<QVariant>{"Completed, restart your device", 1.0f}));
    QCOMPARE(m_pedal->writeCompletedCount(), 1);
    // The MS models' test write comes first: 0x7000 bytes at 0x3B0000, left blank.
    const bool ms = DeviceManager::Instance()->isMsDevice(Number(number));
    QCOMPARE(m_pedal->eraseCount(), ms ? 2 : 1);
    if (ms)
        QCOMPARE(m_pedal->flash(0x3B0000, 0x7000), QByteArray(0x7000, char(0xFF)));

    m_pedal->restart(Mode::Normal);
    QCOMPARE(m_pedal->imageErrors(), QStringList());
    // The files the image holds, in its order, with their sizes and contents.
    QList<QPair<QString, QByteArray>> expected;
    QByteArray list;
    EffectsWriter builder;
    if (gen1) {
        expected << qMakePair(QStringLiteral("FLST_SEQ.ZDT"), QByteArray());
    } else {
        QCOMPARE(builder.makeFlstSeqZt2(list), ok);
        expected << qMakePair(listName, list);
        if (DeviceManager::Instance()->isFourDevice(Number(number))) {
            for (const char *name : {"GUARDZDL.ZT2", "G_OUT_EQ.BDL"})
                expected << qMakePair(QString(name), resource(model()->commonFiles().value(name)->fileName()));
        }
    }
    if (drums) {
        const Drumset *kit = DrumManager::Instance()->drumset(device->drumset());
        QVERIFY(kit && !kit->sampleFiles().isEmpty());
        for (const BaseFile *sample : kit->sampleFiles())
            expected << qMakePair(sample->inDeviceFileName(), resource(sample->fileName()));
    }
    for (const EffectDependencieFile *dependency : model()->effectDependencies())
        if (dependency->usesCounter() > 0)
            expected << qMakePair(dependency->inDeviceFileName(), resource(dependency->fileName()));
    QCOMPARE(withDependency, expected.size() > 1 && expected.at(1).first.startsWith("CMN_"));
    for (int row : chosen)
        expected << qMakePair(fileOf(row)->inDeviceFileName(), QByteArray());

    QStringList names;
    for (const auto &file : expected)
        names << file.first;
    QCOMPARE(m_pedal->fileNames(), names);
    for (const auto &file : expected) {
        if (!file.second.isEmpty())
            QVERIFY2(m_pedal->file(file.first) == file.second, qPrintable(file.first));
    }
    if (gen1) {
        const QByteArray zdt = m_pedal->file("FLST_SEQ.ZDT");
        QCOMPARE(zdt.size(), 4108);
        for (int row : chosen)
            QVERIFY(zdt.contains(fileOf(row)->inDeviceFileName().toLatin1()));
    }
    for (int row : chosen) {
        const QByteArray got = m_pedal->file(fileOf(row)->inDeviceFileName());
        QCOMPARE(uint(got.size()), fileOf(row)->byteSize());
        // The demo's first-generation choice has no type the MS models retype.
        if (gen1)
            QVERIFY(got == resource(fileOf(row)->fileName()));
        else
            QVERIFY(isPatchedZd2(got, row));
    }
    qInfo("firmware-update write of %lld bytes: %lld ms", qint64(m_pedal->blockWriteCount()) * 2048, timer.elapsed());
}

void TestEffectsWriterE2E::firmwareUpdateModeRefusals_data()
{
    QTest::addColumn<int>("pageDelta"); // partition pages less the image's pages
    QTest::addColumn<int>("fault");     // -1: none, -2: the pedal in normal mode
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("erased");
    QTest::newRow("image fills the partition") << 0 << -1 << 0 << 0 << ok << true;
    QTest::newRow("one page too many") << -1 << -1 << 0 << 0 << "FS.bin size is greater than the maximum" << false;
    QTest::newRow("pedal in normal mode") << 4 << -2 << 0 << 0 << "SwitchToUpdateMode" << false;
    // Once the erase was sent the user is told to write again.
    const QString partly = QStringLiteral("The write was cut short: the pedal's memory holds only part of the "
                                          "effects. Write the effects again before you use the pedal.\n");
    QTest::newRow("lost erase reply") << 4 << int(Fault::NoReply) << int(Kind::EraseFlash) << 1
                                      << partly + "Erase Flash: response time from the device has expired" << false;
    QTest::newRow("bad block CRC") << 4 << int(Fault::CorruptIncoming) << int(Kind::WriteBlock) << 2
                                   << partly + "Write error" << true;
    QTest::newRow("pedal gone mid-write") << 4 << int(Fault::Disappear) << int(Kind::WriteBlock) << 3
                                          << partly + "Data transmit: response time from the device has expired"
                                          << true;
}

void TestEffectsWriterE2E::firmwareUpdateModeRefusals()
{
    QFETCH(int, pageDelta);
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(QString, result);
    QFETCH(bool, erased);
    // A partition just the size of a 3n image of one small effect: the pedal
    // is given that small a file system through its catalog entry.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    EffectManager::Instance()->recountCheckedEffectsPageSize();
    Device *device = DeviceManager::Instance()->currentDevice();
    const int pages = device->fwFsPageSize();
    const QList<int> rows = smallRows(1, 4000);
    QCOMPARE(rows.size(), 1);
    setRole(rows.at(0), true, EffectModel::CheckedRole);
    QByteArray image;
    {
        // The writer's own link must not reach for the system's MIDI ports.
        const std::shared_ptr<VirtualMidiBus> bus = VirtualMidiBus::create();
        bus->install();
        QCOMPARE(EffectsWriter().makeFsFileGen2(image), ok);
    }
    device->setFwFsPageSize(image.size() / 4096 + pageDelta);
    plug(DeviceManager::G3n, fault == -2 ? Mode::Normal : Mode::FirmwareUpdate);
    AppGlobalVaribles::Instance()->setIsNormalMode(false);
    if (fault >= 0)
        m_pedal->injectFault(Fault(fault), Kind(on), nth);
    const QString got = write();
    device->setFwFsPageSize(pages);
    QCOMPARE(got, result);
    QCOMPARE(m_pedal->eraseCount() > 0, erased);
    QCOMPARE(m_pedal->writeCompletedCount(), result == ok ? 1 : 0);
    if (pageDelta < 0)
        QCOMPARE(m_pedal->messageCount(Kind::Identity), 0);
    if (result == ok) {
        m_pedal->restart(Mode::Normal);
        QCOMPARE(m_pedal->imageErrors(), QStringList());
        QCOMPARE(m_pedal->fileNames(), (QStringList{listName, fileOf(rows.at(0))->inDeviceFileName()}));
    }
}

// A G1 Four imported in normal mode, with an update offered, restarts in
// firmware-update mode and is written as a whole image: one effect kept, one
// taken out, one added. The model then says what the image left (the effects
// at the versions written, the others gone, nothing pending, the pages of the
// effects counted), just as an import after the restart in normal mode finds
// it, so that declining that import leaves a true view and nothing to write.
void TestEffectsWriterE2E::imageWriteIsRecordedAsTheReadWouldFindIt()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G1_Four);
    const QList<int> rows = smallRows(2, 5000);
    QCOMPARE(rows.size(), 2);
    const int kept = rows.at(0), removed = rows.at(1);
    // Of another size than the one taken out, so that the pages show which is counted.
    int added = -1;
    for (int row : smallRows(40, 12000, rows))
        if (added < 0 && fileOf(row)->pageSize() != fileOf(removed)->pageSize())
            added = row;
    QVERIFY(added >= 0);
    startNormalModeWith({kept, removed});
    // As an import finds an older version: an update offered.
    setRole(kept, QStringLiteral("0.01"), EffectModel::VersionInDeviceRole);
    setRole(kept, true, EffectModel::VersionUpdateAvailableRole);
    setRole(kept, int(EffectManager::UpdateAction), EffectModel::ActionRole);

    m_pedal->restart(Mode::FirmwareUpdate);
    globals->setIsNormalMode(false);
    setRole(removed, false, EffectModel::CheckedRole);
    setRole(added, true, EffectModel::CheckedRole);
    DeviceManager::Instance()->setCurrentFsPageSizeOnline(752);
    QCOMPARE(write(), ok);

    for (int row = 0; row < model()->rowCount(); ++row) {
        const bool held = row == kept || row == added;
        const QString what = QString::number(row);
        QVERIFY2(action(row) == int(EffectManager::NoneAction), qPrintable(what));
        QVERIFY2(!role(row, EffectModel::VersionUpdateAvailableRole).toBool(), qPrintable(what));
        QCOMPARE(role(row, EffectModel::VersionInDeviceRole).toString(), held ? fileOf(row)->version() : QString());
        QCOMPARE(role(row, EffectModel::PageSizeInDeviceRole).toUInt(), held ? fileOf(row)->pageSize() : 0u);
        QCOMPARE(role(row, EffectModel::ByteSizeInDeviceRole).toUInt(), held ? fileOf(row)->byteSize() : 0u);
        QCOMPARE(role(row, EffectModel::FileNameInDeviceRole).toString(),
                 held ? fileOf(row)->inDeviceFileName() : QString());
    }
    QVERIFY(!model()->pedalListFileNeedsRewrite());
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), DeviceManager::Instance()->currentFsPageSize());

    // Back in normal mode: nothing to write, the pages of the two effects counted.
    m_pedal->restart(Mode::Normal);
    globals->setIsNormalMode(true);
    verifyInstalled({kept, added});
    QCOMPARE(model()->checkedEffectsPageSizeOnline(), int(fileOf(kept)->pageSize() + fileOf(added)->pageSize()));
    // What the next write finds on the pedal is what the write recorded.
    {
        Midi midi;
        QCOMPARE(midi.connectToDevice(), ok);
        const QVariantMap listing = midi.getFileList();
        QCOMPARE(listing.value("result").toString(), ok);
        const PedalFileRecord listed = PedalFileRecord::fromListing(
            DeviceManager::G1_Four, listing.value("fileList").toStringList(), listing.value("byteSizeList").toList());
        QCOMPARE(model()->pedalFiles().differences(listed), QStringList());
        QCOMPARE(model()->pedalFiles().model(), int(DeviceManager::G1_Four));
    }

    // What an import after the restart reads is what the write recorded.
    auto roles = []() {
        QStringList state;
        for (int row = 0; row < model()->rowCount(); ++row)
            state << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(row)
                         .arg(role(row, EffectModel::CheckedRole).toBool())
                         .arg(action(row))
                         .arg(role(row, EffectModel::VersionInDeviceRole).toString())
                         .arg(role(row, EffectModel::PageSizeInDeviceRole).toUInt())
                         .arg(role(row, EffectModel::FileNameInDeviceRole).toString());
        return state;
    };
    const QStringList recorded = roles();
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QCOMPARE(roles(), recorded);
}

QTEST_GUILESS_MAIN(TestEffectsWriterE2E)
#include "tst_effectswriter_e2e.moc"
