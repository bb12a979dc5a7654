// The developer connection through ThreadManager against an emulated
// second-generation pedal on the in-process MIDI bus: every operation before
// the opening and after the closing, a whole session, failed and repeated
// openings, the upload's local file, time-outs (a late answer never taken by
// the next call of the same kind) and the download's file names.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "emulatedpedal.h"
#include "logger.h"
#include "midi.h"
#include "specialfiles.h"
#include "threadaccesslog.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;
// Registers the pedal's message kind with QMetaType so that it can be a QTest data column, as in
// the slow-message column of lateAnswerIsNotTakenByNextCall.
Q_DECLARE_METATYPE(EmulatedPedal::MessageKind)

namespace {

// Results are compared as exact text: notOpen is what an operation gives while no connection
// exists, timeout what a call gives when the worker does not answer in time.
const QString ok = QStringLiteral("ok");
const QString notOpen = QStringLiteral("experimental is nullptr");
const QString timeout = QStringLiteral("Timeout expired");

// One value per ThreadManager operation; call() maps each to its method, and the
// Q_DECLARE_METATYPE below lets it serve as a data column.
enum Op { Open, Close, Size, List, Info, Download, Upload, Delete };

// Gives repeatable bytes: byte i is (i*31 + seed*7) mod 256, so seed 1 starts 7, 38, 69, and
// different seeds give different files of equal size.
QByteArray content(int size, int seed = 1)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 7) & 0xFF);
    return data;
}

// The shape Size answers with when no worker answer arrived: the result text plus -1 placeholders.
// sameResult compares keys, types and values, so key names and the int type of -1 must match what
// the manager builds.
QVariantMap sizeMap(const QString &result)
{
    return {{"result", result}, {"message", QString()}, {"fsPageSize", -1}, {"freePageSize", -1}};
}

// The same for List: three empty string lists.
QVariantMap listMap(const QString &result)
{
    return {{"result", result}, {"message", QString()}, {"fileList", QStringList()},
            {"byteSizeList", QStringList()}, {"pageSizeList", QStringList()}};
}

// The same for Info: fileExist false and both sizes -1.
QVariantMap infoMap(const QString &result)
{
    return {{"result", result}, {"message", QString()}, {"fileExist", false}, {"byteSize", -1}, {"pageSize", -1}};
}

// The expected result of an operation that got no answer from the worker.
QVariant unanswered(Op op, const QString &result)
{
    // Size, List and Info answer with a map; every other operation answers with the bare result
    // string.
    switch (op) {
    case Size: return sizeMap(result);
    case List: return listMap(result);
    case Info: return infoMap(result);
    default: return result;
    }
}

// Equal keys, and per key equal value of the same type.
bool sameResult(const QVariant &actual, const QVariant &expected)
{
    // Types are compared first, so a map never matches a bare string.
    if (actual.userType() != expected.userType())
        return false;
    if (expected.userType() != QMetaType::QVariantMap)
        return actual == expected;
    const QVariantMap a = actual.toMap();
    const QVariantMap e = expected.toMap();
    // QVariantMap keys come back sorted, so this compares the key sets exactly: an extra or
    // missing key fails.
    if (a.keys() != e.keys())
        return false;
    for (auto it = e.cbegin(); it != e.cend(); ++it) {
        // The type is checked per value too, so -1 stored as int does not match a string or other
        // type holding the same number.
        if (a.value(it.key()).userType() != it.value().userType() || a.value(it.key()) != it.value())
            return false;
    }
    return true;
}

QString resultOf(const QVariant &answer)
{
    // Pulls the result text out of either answer shape, so a failed compare shows readable text.
    return answer.userType() == QMetaType::QVariantMap ? answer.toMap().value("result").toString() : answer.toString();
}

} // namespace

// Placed outside the anonymous namespace, because the macro has to be used at global scope.
Q_DECLARE_METATYPE(Op)

class TestExperimental : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutConnection_data();
    void withoutConnection();
    void session();
    void pedalFailuresPassThrough_data();
    void pedalFailuresPassThrough();
    void secondOpeningUsesTheSameConnection();
    void failedOpeningKeepsConnectionUntilClosing();
    void uploadOfUnreadableFile_data();
    void uploadOfUnreadableFile();
    void lateAnswerIsNotTakenByNextCall_data();
    void lateAnswerIsNotTakenByNextCall();
    void slowOpeningTimesOutAndConnectionStays();
    void downloadStaysInFolder_data();
    void downloadStaysInFolder();

private:
    // name is the pedal file for Info, Download and Delete and the local file URL for Upload;
    // folder is used only by Download.
    QVariant call(Op op, const QString &name = QStringLiteral("X.ZD2"), const QString &folder = QString());
    // Writes data into the run's temporary folder and returns its file URL, or an empty string
    // when writing fails.
    QString localFileUrl(const QString &name, const QByteArray &data);

    // The process-wide singleton keeps its state from one test function to the next, which is why
    // cleanup closes the connection and resets the time-out.
    ThreadManager *m_manager = nullptr;
    // A new bus for each test function: created and installed in init, uninstalled and released in
    // cleanup.
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    // One temporary folder for the whole run, holding the local upload files.
    QTemporaryDir m_dir;
};

void TestExperimental::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_manager = ThreadManager::Instance();
    // The jobs take the pedal's model on this thread: reads from a job thread are noted.
    ThreadAccessLog::setEnabled(true);
    // Makes the logger singleton exist before the first test runs.
    Logger::Instance();
}

void TestExperimental::init()
{
    // The current model decides which pedal the opening accepts: the B1 Four pedal in
    // failedOpeningKeepsConnectionUntilClosing is refused because this is set to G1 Four.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    // Only lateAnswerIsNotTakenByNextCall changes this value, so every other test starts from the
    // same setting.
    m_manager->setExperimentalTimeoutForTest(0);
}

void TestExperimental::cleanup()
{
    m_manager->setExperimentalTimeoutForTest(0);
    // A test that failed half-way leaves the connection open: closed here.
    m_manager->closeMidiPortExperimental();
    // Proves the connection is gone: without one, Size answers notOpen.
    QCOMPARE(resultOf(call(Size)), notOpen);
    // No port of the bus may stay open, even after a failed opening.
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_bus->openOutputs(), 0);
    // Uninstalled before the pedal and bus are released.
    VirtualMidiBus::uninstall();
    m_pedal.reset();
    m_bus.reset();
    // Last, so that a failure here leaves nothing of the test behind.
    QCOMPARE(ThreadAccessLog::take().join(QLatin1Char('\n')), QString());
}

QVariant TestExperimental::call(Op op, const QString &name, const QString &folder)
{
    switch (op) {
    case Open: return m_manager->openMidiPortExperimental();
    case Close: return m_manager->closeMidiPortExperimental();
    case Size: return m_manager->getFsPageSizeExperimental();
    case List: return m_manager->getFileListExperimental();
    case Info: return m_manager->getFileInfoExperimental(name);
    case Download: return m_manager->downloadFileExperimental(name, folder);
    case Upload: return m_manager->uploadFileExperimental(name);
    case Delete: return m_manager->deleteFileExperimental(name);
    }
    // Reached only for a value outside the enum; an invalid QVariant matches no expectation.
    return QVariant();
}

QString TestExperimental::localFileUrl(const QString &name, const QByteArray &data)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    // FullyEncoded, so a space in the name appears as %20 and the manager must decode it, as
    // session checks with MY FX.ZD2.
    return QUrl::fromLocalFile(file.fileName()).toString(QUrl::FullyEncoded);
}

void TestExperimental::withoutConnection_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<bool>("afterClosing");
    // Every operation but Open, each tried once before any opening and once after a full
    // open-close cycle.
    const QVector<QPair<const char *, Op>> ops{{"close", Close}, {"size", Size}, {"list", List}, {"info", Info},
                                               {"download", Download}, {"upload", Upload}, {"delete", Delete}};
    // The rows before opening come first: they run before any opening of this process.
    for (const auto &op : ops)
        QTest::newRow(qPrintable(QString("%1 before opening").arg(op.first))) << op.second << false;
    for (const auto &op : ops)
        QTest::newRow(qPrintable(QString("%1 after closing").arg(op.first))) << op.second << true;
}

void TestExperimental::withoutConnection()
{
    QFETCH(Op, op);
    QFETCH(bool, afterClosing);
    // The pedal is present, so notOpen can come only from the missing connection, not from a
    // missing device.
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    m_pedal->setFile("X.ZD2", content(10));
    // The after-closing rows open and close first, which proves that closing removes the
    // connection.
    if (afterClosing) {
        QCOMPARE(call(Open).toString(), ok);
        QCOMPARE(call(Close).toString(), ok);
    }
    // Counted here so the check below proves the call sent nothing at all over the bus.
    const int sent = m_bus->messagesSent();
    const QString upload = localFileUrl("UP.ZD2", content(10));
    // Upload takes the local file's URL as its name; the others use X.ZD2, and the folder matters
    // only to Download.
    const QVariant answer = call(op, op == Upload ? upload : QStringLiteral("X.ZD2"),
                                 QUrl::fromLocalFile(m_dir.path()).toString());
    // The whole answer, placeholders included, must equal the not-open shape; on failure the
    // message shows the result text.
    QVERIFY2(sameResult(answer, unanswered(op, notOpen)), qPrintable(resultOf(answer)));
    QCOMPARE(m_bus->messagesSent(), sent);
    // Nothing was deleted, uploaded or downloaded.
    QCOMPARE(m_pedal->fileNames(), QStringList{"X.ZD2"});
    QVERIFY(!QFile::exists(m_dir.filePath("X.ZD2")));
}

void TestExperimental::session()
{
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    // 700 bytes take one pedal page and 5000 take two, as the page sizes below show.
    m_pedal->setFile("ONE.ZD2", content(700, 1));
    m_pedal->setFile("TWO.ZD2", content(5000, 2));
    QTemporaryDir target;
    const QString upload = localFileUrl(QStringLiteral("MY FX.ZD2"), content(600, 3));

    QCOMPARE(call(Open).toString(), ok);
    // A single input is open for the whole session.
    QCOMPARE(m_bus->openInputs(), 1);

    const QVariantMap size = call(Size).toMap();
    QCOMPARE(size["result"].toString(), ok);
    // The pedal's own counters are the expected values, so the test does not depend on its
    // capacity.
    QCOMPARE(size["fsPageSize"].toUInt(), m_pedal->totalPages());
    QCOMPARE(size["freePageSize"].toUInt(), m_pedal->freePages());
    QVERIFY(size["message"].toString().startsWith("\nGet FS Size:"));

    QVariantMap list = call(List).toMap();
    QCOMPARE(list["result"].toString(), ok);
    QCOMPARE(list["fileList"].toStringList(), (QStringList{"ONE.ZD2", "TWO.ZD2"}));
    QCOMPARE(list["byteSizeList"].toList(), (QVariantList{700u, 5000u}));
    QCOMPARE(list["pageSizeList"].toList(), (QVariantList{1u, 2u}));

    const QVariantMap info = call(Info, "TWO.ZD2").toMap();
    QCOMPARE(info["result"].toString(), ok);
    QCOMPARE(info["fileExist"].toBool(), true);
    QCOMPARE(info["byteSize"].toUInt(), 5000u);
    QCOMPARE(info["pageSize"].toUInt(), 2u);

    // The folder is given as a file URL; the file lands in it under its pedal name.
    QCOMPARE(call(Download, "ONE.ZD2", QUrl::fromLocalFile(target.path()).toString()).toString(), ok);
    QFile downloaded(target.filePath("ONE.ZD2"));
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), content(700, 1));

    // The pedal file is named after the URL's decoded last segment.
    QCOMPARE(call(Upload, upload).toString(), ok);
    QCOMPARE(m_pedal->file(QStringLiteral("MY FX.ZD2")), content(600, 3));

    QCOMPARE(call(Delete, "ONE.ZD2").toString(), ok);
    list = call(List).toMap();
    // ONE.ZD2 is gone and the uploaded file is listed after TWO.ZD2.
    QCOMPARE(list["fileList"].toStringList(), (QStringList{"TWO.ZD2", QStringLiteral("MY FX.ZD2")}));

    QCOMPARE(call(Close).toString(), ok);
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_bus->openOutputs(), 0);
}

void TestExperimental::pedalFailuresPassThrough_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    // An Info of a missing file succeeds as an operation: it reports ok with fileExist false,
    // which is checked below.
    QTest::newRow("info of a missing file") << Info << "NONE.ZD2" << ok;
    QTest::newRow("download of a missing file") << Download << "NONE.ZD2" << "File NONE.ZD2 not found";
    QTest::newRow("delete of a missing file") << Delete << "NONE.ZD2" << "Error deleting file NONE.ZD2";
}

void TestExperimental::pedalFailuresPassThrough()
{
    QFETCH(Op, op);
    QFETCH(QString, name);
    QFETCH(QString, result);
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    QCOMPARE(call(Open).toString(), ok);
    // Every row gets the same folder; only Download uses it.
    const QVariant answer = call(op, name, QUrl::fromLocalFile(m_dir.path()).toString());
    QCOMPARE(resultOf(answer), result);
    if (op == Info) {
        QCOMPARE(answer.toMap()["fileExist"].toBool(), false);
        QCOMPARE(answer.toMap()["byteSize"].toInt(), -1);
    }
    // A failed download leaves no file behind, not even an empty one.
    QVERIFY(!QFile::exists(m_dir.filePath(name)));
    QCOMPARE(call(Close).toString(), ok);
}

void TestExperimental::secondOpeningUsesTheSameConnection()
{
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    QCOMPARE(call(Open).toString(), ok);
    // The second opening still reports ok...
    QCOMPARE(call(Open).toString(), ok);
    // ...but opens no second pair of ports.
    QCOMPARE(m_bus->openInputs(), 1);
    QCOMPARE(m_bus->openOutputs(), 1);
    QCOMPARE(resultOf(call(Size)), ok);
    QCOMPARE(call(Close).toString(), ok);
    QCOMPARE(m_bus->openInputs(), 0);
}

void TestExperimental::failedOpeningKeepsConnectionUntilClosing()
{
    // A pedal of another model than the current one does not count.
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::B1_Four));
    QCOMPARE(call(Open).toString(), QStringLiteral("Device not found"));
    // The ports tried while searching are closed again.
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_bus->openOutputs(), 0);
    // The connection is still in place: the closing reaches the worker, and only then it is gone.
    QVERIFY(call(Close).toString() != notOpen);
    QCOMPARE(resultOf(call(Size)), notOpen);
}

void TestExperimental::uploadOfUnreadableFile_data()
{
    QTest::addColumn<int>("kind"); // -1: no file at all
    QTest::addColumn<QString>("message"); // %1: the path
    QTest::newRow("missing file") << -1 << "Cannot open file: %1";
    QTest::newRow("folder") << int(SpecialFiles::Folder) << "%1 is not a regular file";
    QTest::newRow("fifo") << int(SpecialFiles::Fifo) << "%1 is not a regular file";
    QTest::newRow("link to /dev/zero") << int(SpecialFiles::Device) << "%1 is not a regular file";
    QTest::newRow("larger than any pedal file") << int(SpecialFiles::Oversized)
                                                << "File %1 is larger than 134217728 bytes";
}

void TestExperimental::uploadOfUnreadableFile()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    // kind + 1 keeps the name free of a minus sign: the missing-file row uses SOURCE0.ZD2.
    const QString path = m_dir.filePath(QStringLiteral("SOURCE%1.ZD2").arg(kind + 1));
    // The missing-file row creates nothing, so the path does not exist.
    if (kind >= 0)
        QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), path, Midi::maxImageByteSize));
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    m_pedal->setFile("KEEP.ZD2", content(10));
    QCOMPARE(call(Open).toString(), ok);
    const int sent = m_bus->messagesSent();
    // Kept alive across the upload call that follows.
    SpecialFiles::Watchdog watchdog;
    // The message names the local path, not the URL.
    QCOMPARE(call(Upload, QUrl::fromLocalFile(path).toString()).toString(), message.arg(path));
    // Refused before any message reaches the pedal.
    QCOMPARE(m_bus->messagesSent(), sent);
    QCOMPARE(m_pedal->fileNames(), QStringList{"KEEP.ZD2"});
    QCOMPARE(call(Close).toString(), ok);
}

void TestExperimental::lateAnswerIsNotTakenByNextCall_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<Kind>("slowMessage");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QString>("secondResult");
    QTest::addColumn<int>("secondByteSize");
    // The second Info asks for B.ZD2, so taking A's late answer would show byteSize 100 instead of
    // 5000.
    QTest::newRow("file info") << Info << Kind::FileInfo << "B.ZD2" << ok << 5000;
    // The second Delete targets a missing file, so taking A's late answer would give ok instead of
    // the error.
    QTest::newRow("delete") << Delete << Kind::DeleteFile << "NONE.ZD2" << "Error deleting file NONE.ZD2" << -1;
}

void TestExperimental::lateAnswerIsNotTakenByNextCall()
{
    QFETCH(Op, op);
    QFETCH(Kind, slowMessage);
    QFETCH(QString, secondName);
    QFETCH(QString, secondResult);
    QFETCH(int, secondByteSize);
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    m_pedal->setFile("A.ZD2", content(100));
    m_pedal->setFile("B.ZD2", content(5000));
    // 1000 ms per call for this test only; cleanup and the next init set it back to 0.
    m_manager->setExperimentalTimeoutForTest(1000);
    QCOMPARE(call(Open).toString(), ok);

    // The pedal answers the first request after 1.5 s: the call gives up at 1 s,
    // and the worker's answer for A comes while the second call waits.
    m_pedal->injectFault(Fault::Delay, slowMessage, 1, 1500);
    const QVariant first = call(op, "A.ZD2");
    // Had the call waited for the late answer, it would hold that answer.
    QVERIFY2(sameResult(first, unanswered(op, timeout)), qPrintable(resultOf(first)));

    // Waits normally; the late answer for A arrives during this wait and must not be returned
    // here.
    const QVariant second = call(op, secondName);
    QCOMPARE(resultOf(second), secondResult);
    if (op == Info) {
        QCOMPARE(second.toMap()["fileExist"].toBool(), true);
        QCOMPARE(second.toMap()["byteSize"].toInt(), secondByteSize);
    }
    // The timed-out request was still carried out.
    QCOMPARE(m_pedal->hasFile("A.ZD2"), op != Delete);
    QCOMPARE(call(Close).toString(), ok);
}

void TestExperimental::slowOpeningTimesOutAndConnectionStays()
{
    // Real time-out: a silent "ZOOM" device ahead of the pedal costs the opening
    // one full reply wait, and the pedal's identity answer comes 1 s late.
    m_bus->addPort("ZOOM silent", "ZOOM silent");
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    m_pedal->injectFault(Fault::Delay, Kind::Identity, 1, 1000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(call(Open).toString(), timeout);
    // The whole reply wait was spent on the silent device (a busy machine
    // only makes it longer).
    QVERIFY(clock.elapsed() >= 1900);
    // The worker finishes the opening first, then answers this call.
    const QVariantMap size = call(Size).toMap();
    QCOMPARE(size["result"].toString(), ok);
    // The answer carries the real page count, so the opening did reach the pedal.
    QCOMPARE(size["fsPageSize"].toUInt(), m_pedal->totalPages());
    QCOMPARE(call(Close).toString(), ok);
}

void TestExperimental::downloadStaysInFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folderUrl"); // "@": the chosen folder
    QTest::addColumn<bool>("written");
    QTest::newRow("plain name") << "DOWN.ZD2" << "@" << true;
    // Taken as it stands, never as part of a URL.
    QTest::newRow("encoded climb") << "..%2FOUT.ZD2" << "@" << true;
    QTest::newRow("encoded dots") << "%2E%2E" << "@" << true;
    QTest::newRow("hash") << "A#B.ZD2" << "@" << true;
    // Each of these names would leave the chosen folder or name no file at all, so the download is
    // refused.
    QTest::newRow("parent") << ".." << "@" << false;
    QTest::newRow("climb") << "../OUT.ZD2" << "@" << false;
    QTest::newRow("backslash climb") << "..\\OUT.ZD2" << "@" << false;
    QTest::newRow("absolute") << "/tmp/OUT.ZD2" << "@" << false;
    QTest::newRow("drive") << "C:OUT.ZD2" << "@" << false;
    QTest::newRow("empty name") << "" << "@" << false;
    // A folder given as an empty string, which is no file URL, is refused too.
    QTest::newRow("folder no file URL") << "DOWN.ZD2" << "" << false;
}

void TestExperimental::downloadStaysInFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, folderUrl);
    QFETCH(bool, written);
    // The chosen folder sits inside outer, so a file that climbed one level out would show up next
    // to chosen.
    QTemporaryDir outer;
    QVERIFY(QDir(outer.path()).mkdir("chosen"));
    const QString chosen = outer.filePath("chosen");
    if (folderUrl == "@")
        folderUrl = QUrl::fromLocalFile(chosen).toString();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    // The pedal holds a file under the exact row name, so a refusal can't come from a missing
    // pedal file.
    m_pedal->setFile(name, content(300));
    QCOMPARE(call(Open).toString(), ok);
    const int sent = m_bus->messagesSent();

    const QString result = call(Download, name, folderUrl).toString();
    QCOMPARE(result == ok, written);
    // Whatever the row, outer holds only chosen: nothing escaped one level up.
    QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"chosen"});
    // Hidden entries are listed too, so a file whose name starts with a dot is not missed.
    const QStringList inside = QDir(chosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (written) {
        // Exactly one file, named as given: encoded sequences and # are not decoded or cut.
        QCOMPARE(inside, QStringList{name});
        QFile file(QDir(chosen).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content(300));
    } else {
        // Every refusal starts with this text.
        QVERIFY(result.startsWith("Error open file"));
        QCOMPARE(inside, QStringList());
        QCOMPARE(m_bus->messagesSent(), sent); // refused before the pedal is asked
    }
    // Not a file URL: nothing lands in the working folder either.
    QVERIFY(!QFile::exists(QDir::current().filePath("DOWN.ZD2")));
    QCOMPARE(call(Close).toString(), ok);
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestExperimental)
#include "tst_experimental.moc"
