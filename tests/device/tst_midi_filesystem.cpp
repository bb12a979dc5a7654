// File-system commands of Midi against the emulated second-generation pedal:
// upload, read, delete, listing, file information, usage and download, each
// with its failure texts, its length checks and the injected faults.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "emulatedbustestutil.h"
#include "emulatedpedal.h"
#include "manualpedalclock.h"
#include "midi.h"
#include "pedaljobtexts.h"
#include "specialfiles.h"
#include "translator.h"
#include "virtualmidibus.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Fault = EmulatedPedal::FaultKind;
using Kind = EmulatedPedal::MessageKind;
// Lets fault kinds and message kinds travel in data columns and through QFETCH.
Q_DECLARE_METATYPE(EmulatedPedal::FaultKind)
Q_DECLARE_METATYPE(EmulatedPedal::MessageKind)

namespace {

using PedalJobTexts::ok;
using PedalJobTexts::timeout;
using PedalJobTexts::tooShort;

// Because 37 is odd, i * 37 steps through all 256 byte values over any 256 consecutive indexes.
// The same size always yields the same bytes, so a test can rebuild expected content by calling
// this again.
QByteArray content(int size)
{
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 37 + 11) & 0xFF); // every high bit pattern occurs
    return data;
}

// Collects one argument of every recorded emission as a float, in emission order. The tests pass
// index 2, the progress fraction.
QVector<float> fractions(const QSignalSpy &spy, int argument)
{
    QVector<float> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(argument).toFloat();
    return values;
}

// A pedal whose replies pass through `rewrite` on their way to the program.
class RewritingPort : public MidiPort
{
public:
    using Rewrite = std::function<void(Midi::Bytes &)>;
    // Owns the wrapped port. Every call except poll goes straight to that port.
    RewritingPort(std::unique_ptr<MidiPort> port, Rewrite rewrite) : m_port(std::move(port)), m_rewrite(std::move(rewrite)) {}

    void ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error) override
    {
        m_port->ignoreTypes(sysex, timing, activeSense, error);
    }
    QStringList inputPortNames(QString *error) override { return m_port->inputPortNames(error); }
    QStringList outputPortNames(QString *error) override { return m_port->outputPortNames(error); }
    bool openInput(unsigned index, const QString &name, QString *error) override
    {
        return m_port->openInput(index, name, error);
    }
    bool openOutput(unsigned index, const QString &name, QString *error) override
    {
        return m_port->openOutput(index, name, error);
    }
    bool isInputOpen() const override { return m_port->isInputOpen(); }
    bool isOutputOpen() const override { return m_port->isOutputOpen(); }
    void closeInput(QString *error) override { m_port->closeInput(error); }
    void closeOutput(QString *error) override { m_port->closeOutput(error); }
    void send(const std::vector<unsigned char> &message, QString *error) override { m_port->send(message, error); }
    // Every polled message goes through the rewrite whatever its length, so each rewrite here
    // checks the message with isFileInfoReply before touching any byte.
    void poll(std::vector<unsigned char> *message, QString *error) override
    {
        m_port->poll(message, error);
        m_rewrite(*message);
    }

private:
    std::unique_ptr<MidiPort> m_port;
    Rewrite m_rewrite;
};

// The 35-byte minimum guarantees that bytes 30 to 34, the size groups, exist before they are read
// or overwritten. Byte 6 separates the two reply forms, 0x25 and 0x26.
bool isFileInfoReply(const Midi::Bytes &m)
{
    return m.size() >= 35 && m[4] == 0x60 && m[5] == 0x04 && (m[6] == 0x25 || m[6] == 0x26);
}

// Every file-information reply about a named file gives `field` as its
// size, the five 7-bit groups of bytes 30 to 34.
RewritingPort::Rewrite reportingSize(const QByteArray &field)
{
    // Only 0x25 replies are changed. The field overwrites as many bytes as it holds, starting at
    // byte 30.
    return [field](Midi::Bytes &m) {
        if (isFileInfoReply(m) && m[6] == 0x25)
            std::copy(field.begin(), field.end(), m.begin() + 30);
    };
}

// Gives the five-group wire form of a size as the bytes a reply carries. For example, 1000 is 7 ×
// 128 + 104, so it becomes 68 07 00 00 00.
QByteArray sizeField(unsigned size)
{
    Midi::Bytes groups;
    Midi::convertUint32ToMidi5Byte(groups, size);
    return QByteArray(reinterpret_cast<const char *>(groups.data()), int(groups.size()));
}

// A pedal that gives a file as smaller than it is: every file-information
// reply names `reported` bytes.
RewritingPort::Rewrite understating(unsigned reported)
{
    return reportingSize(sizeField(reported));
}

// The file-information reply about `name` gives the size `size` (none when
// -1), then its name field (bytes 15 to 29) becomes `field` (none when empty).
RewritingPort::Rewrite rewritingEntry(const QByteArray &name, const QByteArray &field, qint64 size = -1)
{
    // The name is read as a NUL-terminated string from byte 15, so only a reply whose name field
    // holds exactly that name is touched. The size is written first, and an empty field copies
    // nothing, which leaves the name as it is.
    return [name, field, size](Midi::Bytes &m) {
        if (!isFileInfoReply(m) || QByteArray(reinterpret_cast<const char *>(m.data()) + 15) != name)
            return;
        if (size >= 0) {
            const QByteArray sizeBytes = sizeField(unsigned(size));
            std::copy(sizeBytes.begin(), sizeBytes.end(), m.begin() + 30);
        }
        std::copy(field.begin(), field.end(), m.begin() + 15);
    };
}

} // namespace

class TestMidiFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void uploadAndReadBack_data();
    void uploadAndReadBack();
    void uploadCutsNameTo12Bytes();
    void uploadFailures_data();
    void uploadFailures();
    void uploadRefusesExistingName();

    void readFailures_data();
    void readFailures();
    void readMissingFile();
    void readStopsAtItsBound_data();
    void readStopsAtItsBound();
    void readStopsPastAnUnderstatedSize();
    void readRefusesSizesPast31Bits_data();
    void readRefusesSizesPast31Bits();

    void deleteFile();
    void closeFileFailures_data();
    void closeFileFailures();

    void fileList();
    void fileListEmpty();
    void fileListLosesReply();
    void fileListRefused_data();
    void fileListRefused();
    void fileListBound_data();
    void fileListBound();
    void fileSize();
    void fileInfo();
    void fsUsage_data();
    void fsUsage();
    void fsUsageRemainders_data();
    void fsUsageRemainders();
    void shortReplyLanguage();
    void download();
    void downloadNeverThroughPlantedFile_data();
    void downloadNeverThroughPlantedFile();

    void pedalGoneMidTransfer();
    void slowPedal_data();
    void slowPedal();

private:
    // A new connection whose replies pass through rewrite.
    void reconnectThrough(const RewritingPort::Rewrite &rewrite);

    // One bus per test, made in init; reconnectThrough builds new ports on the same bus.
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    // Filled by addPedal and handed to replug when the pedal is plugged in again.
    int m_handle = 0;
    // Held in a unique_ptr so that reconnectThrough can drop the old connection before making the
    // new one.
    std::unique_ptr<Midi> m_midi;
};

// Every test starts from a freshly built bus holding one G1 Four pedal in normal mode, plus a Midi
// connected to it. The global device index is set to the same model before anything is built.
void TestMidiFileSystem::init()
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    m_bus = VirtualMidiBus::create();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four), EmulatedPedal::Mode::Normal, &m_handle);
    m_bus->install();
    m_midi = std::make_unique<Midi>();
    // connectToDevice returns the ok text on success, so every test body starts connected.
    QCOMPARE(m_midi->connectToDevice(), ok);
}

void TestMidiFileSystem::cleanup()
{
    EmulatedBusTest::release(m_midi, m_bus, m_pedal);
}

// The old Midi is released first, before the factory is replaced. The factory copies the bus
// pointer and the rewrite, so every port made afterwards wraps a fresh bus port in a
// RewritingPort.
void TestMidiFileSystem::reconnectThrough(const RewritingPort::Rewrite &rewrite)
{
    m_midi.reset();
    const std::shared_ptr<VirtualMidiBus> bus = m_bus;
    MidiPort::setFactory([bus, rewrite]() { return std::make_unique<RewritingPort>(bus->createPort(), rewrite); });
    m_midi = std::make_unique<Midi>();
    QCOMPARE(m_midi->connectToDevice(), ok);
}

// Progress starts at 0 and, after each 512-byte part, reports the bytes sent so far over the
// total. 1025 bytes take three parts, giving 0, 512/1025, 1024/1025 and 1. An empty file reports
// only 0.
void TestMidiFileSystem::uploadAndReadBack_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QVector<float>>("writeProgress");
    QTest::addColumn<QVector<float>>("readProgress");
    QTest::newRow("empty") << 0 << QVector<float>{0} << QVector<float>{0};
    QTest::newRow("one byte") << 1 << QVector<float>{0, 1} << QVector<float>{0, 1};
    QTest::newRow("two parts") << 1024 << QVector<float>{0, 0.5f, 1} << QVector<float>{0, 0.5f, 1};
    QTest::newRow("one byte over") << 1025 << QVector<float>{0, 512 / 1025.f, 1024 / 1025.f, 1}
                                   << QVector<float>{0, 512 / 1025.f, 1024 / 1025.f, 1};
}

void TestMidiFileSystem::uploadAndReadBack()
{
    QFETCH(int, size);
    QFETCH(QVector<float>, writeProgress);
    QFETCH(QVector<float>, readProgress);
    const QByteArray data = content(size);

    QSignalSpy writes(m_midi.get(), &Midi::writeFileProgress);
    QCOMPARE(m_midi->uploadFile("TEST.ZD2", data), ok);
    QCOMPARE(fractions(writes, 2), writeProgress);
    // Arguments 0 and 1 of the signal carry the file name as given and the label "Write file".
    QCOMPARE(writes.first().at(0).toString(), QStringLiteral("TEST.ZD2"));
    QCOMPARE(writes.first().at(1).toString(), QStringLiteral("Write file"));
    QVERIFY(m_pedal->hasFile("TEST.ZD2"));
    QCOMPARE(m_pedal->file("TEST.ZD2"), data);
    QVERIFY(!m_pedal->transferOpen());
    // One write-part message is sent per started 512 bytes, so 0 bytes send none and 1025 bytes
    // send three.
    QCOMPARE(m_pedal->messageCount(Kind::WritePart), (size + 511) / 512);

    QSignalSpy reads(m_midi.get(), &Midi::readFileProgress);
    // readFile appends to the buffer, so the prefix stays in front of the data read.
    QByteArray back("kept:");
    QCOMPARE(m_midi->readFile("TEST.ZD2", back), ok);
    QCOMPARE(back, "kept:" + data);
    QCOMPARE(fractions(reads, 2), readProgress);
    QVERIFY(!m_pedal->transferOpen());
}

// The pedal keeps only the first 12 bytes of the name, "LONGNAME_123", while the progress signal
// still carries the full name.
void TestMidiFileSystem::uploadCutsNameTo12Bytes()
{
    QSignalSpy writes(m_midi.get(), &Midi::writeFileProgress);
    QCOMPARE(m_midi->uploadFile("LONGNAME_1234.ZD2", content(10)), ok);
    QCOMPARE(m_pedal->fileNames(), QStringList{"LONGNAME_123"});
    QCOMPARE(writes.first().at(0).toString(), QStringLiteral("LONGNAME_1234.ZD2"));
}

// nth picks which message of the kind is hit. For ShortReply, param is the length kept, as the row
// names in readFailures_data show: 5 drops byte 5, and 30 drops the size at bytes 30 to 34. The
// 1500-byte upload takes three parts, so nth 2 on WritePart hits the middle one. Rows faulted at
// the readiness check or later expect the partial file to be deleted again with one delete
// message; earlier failures send no delete.
void TestMidiFileSystem::uploadFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Kind>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("cleanedUp"); // the partial file was deleted again

    QTest::newRow("open lost") << Fault::NoReply << Kind::OpenFileMode << 1 << 0 << timeout << false;
    QTest::newRow("name lost") << Fault::NoReply << Kind::WriteFileName << 1 << 0
                               << "Write file, set file name. The response time from the device has expired" << false;
    QTest::newRow("name reply short") << Fault::ShortReply << Kind::WriteFileName << 1 << 5 << tooShort << false;
    QTest::newRow("readiness lost") << Fault::NoReply << Kind::CheckOrRun << 2 << 0 << timeout << true;
    QTest::newRow("readiness refused") << Fault::CorruptReplyCrc << Kind::CheckOrRun << 1 << 0
                                       << "Error writing file PART.ZD2" << true;
    QTest::newRow("part lost") << Fault::NoReply << Kind::WritePart << 2 << 0 << timeout << true;
    QTest::newRow("part corrupted on the way") << Fault::CorruptIncoming << Kind::WritePart << 2 << 0
                                               << "Writing error, bad packet" << true;
    QTest::newRow("part reply short") << Fault::ShortReply << Kind::WritePart << 1 << 5 << tooShort << true;
}

void TestMidiFileSystem::uploadFailures()
{
    QFETCH(Fault, fault);
    QFETCH(Kind, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    QFETCH(bool, cleanedUp);

    m_pedal->injectFault(fault, on, nth, param);
    QCOMPARE(m_midi->uploadFile("PART.ZD2", content(1500)), result);
    // No fault may be left pending, which proves the injected fault was actually reached.
    QCOMPARE(m_pedal->pendingFaults(), 0);
    // When cleanedUp is set the file must be gone; otherwise either outcome passes.
    QVERIFY(!m_pedal->hasFile("PART.ZD2") || !cleanedUp);
    if (cleanedUp)
        QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 1);
    QVERIFY(!m_pedal->transferOpen());

    // The link is usable again: a fresh upload of another file goes through.
    QCOMPARE(m_midi->uploadFile("NEXT.ZD2", content(600)), ok);
    QCOMPARE(m_pedal->file("NEXT.ZD2"), content(600));
}

// An existing name makes the upload fail before any part is sent, and the pedal's copy keeps its
// three bytes.
void TestMidiFileSystem::uploadRefusesExistingName()
{
    m_pedal->setFile("HAVE.ZD2", content(3));
    QCOMPARE(m_midi->uploadFile("HAVE.ZD2", content(700)),
             QStringLiteral("Error writing file HAVE.ZD2, bad file name or file exist"));
    QCOMPARE(m_pedal->file("HAVE.ZD2"), content(3));
    QCOMPARE(m_pedal->messageCount(Kind::WritePart), 0);
    QVERIFY(!m_pedal->transferOpen());
}

// The 1100-byte file takes three parts of 512, 512 and 76 bytes. As bytesKept shows, a fault at
// the second CheckOrRun exchange loses the first part. A fault on the second part request, or at
// the fourth CheckOrRun exchange, comes after the first 512 bytes were kept.
void TestMidiFileSystem::readFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Kind>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("bytesKept");

    QTest::newRow("size query lost") << Fault::NoReply << Kind::FileInfo << 1 << 0
                                     << "No answer from device - Get File List" << 0;
    QTest::newRow("size reply without byte 5") << Fault::ShortReply << Kind::FileInfo << 1 << 5 << tooShort << 0;
    QTest::newRow("size reply without size") << Fault::ShortReply << Kind::FileInfo << 1 << 30 << tooShort << 0;
    QTest::newRow("name lost") << Fault::NoReply << Kind::ReadFileName << 1 << 0 << timeout << 0;
    QTest::newRow("readiness lost") << Fault::NoReply << Kind::CheckOrRun << 1 << 0 << timeout << 0;
    QTest::newRow("readiness refused") << Fault::CorruptReplyCrc << Kind::CheckOrRun << 1 << 0
                                       << "Error reading file READ.ZD2" << 0;
    QTest::newRow("part request lost") << Fault::NoReply << Kind::ReadPart << 2 << 0 << timeout << 512;
    QTest::newRow("part lost") << Fault::NoReply << Kind::CheckOrRun << 4 << 0 << timeout << 512;
    QTest::newRow("second part corrupt") << Fault::CorruptReplyCrc << Kind::CheckOrRun << 4 << 0 << "Checksum error"
                                         << 512;
    QTest::newRow("part too short") << Fault::ShortReply << Kind::CheckOrRun << 2 << 16 << tooShort << 0;
}

void TestMidiFileSystem::readFailures()
{
    QFETCH(Fault, fault);
    QFETCH(Kind, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    QFETCH(int, bytesKept);

    const QByteArray data = content(1100);
    m_pedal->setFile("READ.ZD2", data);
    m_pedal->injectFault(fault, on, nth, param);
    QByteArray back;
    QCOMPARE(m_midi->readFile("READ.ZD2", back), result);
    QCOMPARE(m_pedal->pendingFaults(), 0);
    // A failed read leaves the parts already received in the buffer rather than clearing it.
    QCOMPARE(back, data.left(bytesKept));

    // A failed read sends no close; the next read starts with its own first message.
    back.clear();
    QCOMPARE(m_midi->readFile("READ.ZD2", back), ok);
    QCOMPARE(back, data);
}

void TestMidiFileSystem::readStopsAtItsBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bound"); // -1: the model's file system
    QTest::addColumn<bool>("read");
    // 4090 is the payload of one file-system page, as the page counts in fileList show, so
    // fileSystem is the model's whole file system in bytes.
    const int fileSystem = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->fwFsPageSize() * 4090;
    QTest::newRow("at its bound") << 1100 << 1100 << true;
    QTest::newRow("a byte over its bound") << 1101 << 1100 << false;
    QTest::newRow("larger than the file system") << fileSystem + 1 << -1 << false;
}

// A file the pedal gives as larger than its bound is not read at all.
void TestMidiFileSystem::readStopsAtItsBound()
{
    QFETCH(int, size);
    QFETCH(int, bound);
    QFETCH(bool, read);
    const QByteArray data = content(size);
    m_pedal->setFile("BIG.ZD2", data);
    QByteArray back;
    // Without a bound argument, readFile takes the model's whole file system as its bound.
    const QString result = bound < 0 ? m_midi->readFile("BIG.ZD2", back) : m_midi->readFile("BIG.ZD2", back, bound);
    if (read) {
        QCOMPARE(result, ok);
        QCOMPARE(back, data);
        return;
    }
    QCOMPARE(result, Midi::fileTooLargeText("BIG.ZD2"));
    QCOMPARE(back, QByteArray());
    // The refusal comes from the size in the file-information reply, before any name or part
    // message is sent.
    QCOMPARE(m_pedal->messageCount(Kind::ReadFileName), 0);
    QCOMPARE(m_pedal->messageCount(Kind::ReadPart), 0);
}

// A pedal that gives a size within the bound and then more parts' worth:
// the read ends at the bound and closes the transfer.
void TestMidiFileSystem::readStopsPastAnUnderstatedSize()
{
    const QByteArray data = content(3000);
    m_pedal->setFile("BIG.ZD2", data);
    // With the file reported as 1000 bytes, the first 512-byte part fits, but the second would
    // bring the total to 1024, past the bound of 1000. So only the first part is kept, two part
    // requests were sent and the transfer was closed.
    reconnectThrough(understating(1000));
    QByteArray back;
    QCOMPARE(m_midi->readFile("BIG.ZD2", back, 1000), Midi::fileTooLargeText("BIG.ZD2"));
    QCOMPARE(back, data.left(512));
    QCOMPARE(m_pedal->messageCount(Kind::ReadPart), 2);
    QVERIFY(!m_pedal->transferOpen());
}

// A size of 2^31 bytes or more is no file of the pedal's either: it is not
// read, however the number would come out as a signed one.
void TestMidiFileSystem::readRefusesSizesPast31Bits_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("2^31 bytes") << sizeField(0x80000000u);
    QTest::newRow("2^31 + 4090 bytes") << sizeField(0x80000000u + 4090);
    QTest::newRow("2^32 - 1 bytes") << sizeField(0xFFFFFFFFu);
    // Five groups of 7f carry 35 bits, more than a 32-bit size holds, so no unsigned value encodes
    // to this field.
    QTest::newRow("every bit of the five groups") << QByteArray(5, '\x7F');
}

void TestMidiFileSystem::readRefusesSizesPast31Bits()
{
    QFETCH(QByteArray, field);
    m_pedal->setFile("HUGE.ZD2", content(1100));
    // reportingSize is used rather than understating because the last row's field is not the
    // encoding of any unsigned value.
    reconnectThrough(reportingSize(field));
    QByteArray back;
    QCOMPARE(m_midi->readFile("HUGE.ZD2", back), Midi::fileTooLargeText("HUGE.ZD2"));
    QCOMPARE(back, QByteArray());
    QCOMPARE(m_pedal->messageCount(Kind::ReadFileName), 0);
    QCOMPARE(m_pedal->messageCount(Kind::ReadPart), 0);
}

void TestMidiFileSystem::readMissingFile()
{
    // A missing file is reported before any name message is sent, and the buffer keeps its "x".
    QByteArray back("x");
    QCOMPARE(m_midi->readFile("NONE.ZD2", back), QStringLiteral("File NONE.ZD2 not found"));
    QCOMPARE(back, QByteArray("x"));
    QCOMPARE(m_pedal->messageCount(Kind::ReadFileName), 0);
}

void TestMidiFileSystem::deleteFile()
{
    m_pedal->setFile("GONE.ZD2", content(5));
    QCOMPARE(m_midi->deleteFile("GONE.ZD2"), ok);
    QVERIFY(!m_pedal->hasFile("GONE.ZD2"));
    // A second delete of the same name gets the pedal's refusal, reported as an error text.
    QCOMPARE(m_midi->deleteFile("GONE.ZD2"), QStringLiteral("Error deleting file GONE.ZD2"));
    m_pedal->setFile("KEEP.ZD2", content(5));
    m_pedal->injectFault(Fault::NoReply, Kind::DeleteFile);
    // A lost reply is reported as no answer, and in this case the pedal still has the file.
    QCOMPARE(m_midi->deleteFile("KEEP.ZD2"), QStringLiteral("Delete file, no answer from device"));
    QVERIFY(m_pedal->hasFile("KEEP.ZD2"));
}

void TestMidiFileSystem::closeFileFailures_data()
{
    QTest::addColumn<Kind>("on");
    QTest::addColumn<QString>("result");
    QTest::newRow("first step") << Kind::CloseFile1 << "No answer from device - close File 1";
    QTest::newRow("second step") << Kind::CloseFile2 << "No answer from device - close File 2";
}

void TestMidiFileSystem::closeFileFailures()
{
    QFETCH(Kind, on);
    QFETCH(QString, result);
    // Closing with no transfer open still answers ok. Closing takes two exchanges, and losing the
    // reply to either gives that step's own text.
    QCOMPARE(m_midi->closeFile(), ok);
    m_pedal->injectFault(Fault::NoReply, on);
    QCOMPARE(m_midi->closeFile(), result);
}

void TestMidiFileSystem::fileList()
{
    m_pedal->setFile("FLST_SEQ.ZT2", content(4090));
    m_pedal->setFile("A.ZD2", content(4091));
    m_pedal->setFile("EMPTY.ZD2", QByteArray());
    // Files are listed in the order they were added. Each size rounds up to 4090-byte pages: 4090
    // bytes are one page, 4091 two, and an empty file none. The log opens with the first-name
    // request and holds one more outgoing dump than incoming ones.
    const QVariantMap map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), ok);
    QCOMPARE(map["fileList"].toStringList(), (QStringList{"FLST_SEQ.ZT2", "A.ZD2", "EMPTY.ZD2"}));
    QCOMPARE(map["byteSizeList"].toList(), (QVariantList{4090u, 4091u, 0u}));
    QCOMPARE(map["pageSizeList"].toList(), (QVariantList{1u, 2u, 0u}));
    const QString log = map["message"].toString();
    QVERIFY(log.startsWith("\nGet File List:\nMidi out --> f0 52 00 6e 60 25 00 00 2a 00 f7\nMidi in   --> f0 52 00 6e"));
    QCOMPARE(log.count("\nMidi out --> "), 4);
    QCOMPARE(log.count("\nMidi in   --> "), 3);
}

void TestMidiFileSystem::fileListEmpty()
{
    const QVariantMap map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), ok);
    QVERIFY(map["fileList"].toStringList().isEmpty());
    QVERIFY(map["byteSizeList"].toList().isEmpty());
    QVERIFY(map["pageSizeList"].toList().isEmpty());
}

void TestMidiFileSystem::fileListLosesReply()
{
    for (const char *name : {"A", "B", "C", "D"})
        m_pedal->setFile(name, content(1));
    // With four files, the third next-name reply is lost, and the whole listing is discarded,
    // including the names gathered before it.
    m_pedal->injectFault(Fault::NoReply, Kind::NextFileName, 3);
    QVariantMap map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), QStringLiteral("No answer Get File List"));
    QVERIFY(map["fileList"].toStringList().isEmpty());
    QVERIFY(map["byteSizeList"].toList().isEmpty());

    // A next-name reply cut to 20 bytes is too short for an entry, and again no names are kept.
    m_pedal->injectFault(Fault::ShortReply, Kind::NextFileName, 1, 20);
    map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), tooShort);
    QVERIFY(map["fileList"].toStringList().isEmpty());

    // Once the injected faults are used up, the same pedal lists all four files, so failed
    // listings leave nothing behind.
    QCOMPARE(m_midi->getFileList()["fileList"].toStringList(), (QStringList{"A", "B", "C", "D"}));
}

// A listing the file system cannot have given: its names are not taken, and
// the pedal's file list is reported damaged.
void TestMidiFileSystem::fileListRefused_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("param");
    QTest::addColumn<QByteArray>("nameFieldOfB");
    QTest::addColumn<qint64>("sizeOfB"); // as listed; -1: its own
    QTest::addColumn<QString>("result");

    const QString twice = QStringLiteral("The pedal's file list is damaged: it names the file %1 twice. The pedal "
                                         "was left as it is.");
    const QString badEntry = QStringLiteral("The pedal's file list is damaged: one of its entries names no file "
                                            "properly. The pedal was left as it is.");
    const QStringList abc{"A.ZD2", "B.ZD2", "C.ZD2"};
    const int none = -1;
    const qint64 own = -1;
    QTest::newRow("well formed") << abc << none << 0 << QByteArray() << own << ok;
    QTest::newRow("a name again") << abc << int(Fault::RepeatReply) << 0 << QByteArray() << own << twice.arg("A.ZD2");
    QTest::newRow("entry cut after its size") << abc << int(Fault::ShortReply) << 35 << QByteArray() << own << badEntry;
    QTest::newRow("name with a pattern sign") << QStringList{"A.ZD2", "B*.ZD2"} << none << 0 << QByteArray() << own
                                              << badEntry;
    QTest::newRow("name with a control byte") << QStringList{"A.ZD2", "B\x01.ZD2"} << none << 0 << QByteArray() << own
                                              << badEntry;
    // Fifteen X bytes fill the name field with no terminating zero, so the name would run into the
    // size bytes. Fifteen zeros make an empty name. Fourteen B bytes and a zero fill the field
    // exactly and are accepted.
    QTest::newRow("name running into the size") << abc << none << 0 << QByteArray(15, 'X') << own << badEntry;
    QTest::newRow("empty name") << abc << none << 0 << QByteArray(15, '\0') << own << badEntry;
    QTest::newRow("name of a full field") << abc << none << 0 << QByteArray("BBBBBBBBBBBBBB\0", 15) << own << ok;
    // Beyond the whole file system no file can be; up to it the listing is taken.
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);
    // whole is the file system's capacity in bytes: its pages times the payload of one page. A
    // size equal to it is accepted; one more byte is refused.
    const qint64 whole = qint64(device->fwFsPageSize()) * qint64(Midi::filePagePayload);
    QTest::newRow("a size past the file system")
        << abc << none << 0 << QByteArray() << qint64(0xFFFFFFFF)
        << QStringLiteral("The pedal's file list is damaged: it gives the file B.ZD2 a size of 4294967295 bytes, "
                          "more than its whole file system holds. The pedal was left as it is.");
    QTest::newRow("a byte past the file system")
        << abc << none << 0 << QByteArray() << whole + 1
        << QStringLiteral("The pedal's file list is damaged: it gives the file B.ZD2 a size of %1 bytes, more "
                          "than its whole file system holds. The pedal was left as it is.")
               .arg(whole + 1);
    QTest::newRow("the whole file system") << abc << none << 0 << QByteArray() << whole << ok;
}

void TestMidiFileSystem::fileListRefused()
{
    QFETCH(QStringList, files);
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(QByteArray, nameFieldOfB);
    QFETCH(qint64, sizeOfB);
    QFETCH(QString, result);

    // Rewriting needs a new connection, which is made only for rows that change B's entry. The
    // rewrite applies as replies arrive, so the files can be added afterwards.
    if (!nameFieldOfB.isEmpty() || sizeOfB >= 0)
        reconnectThrough(rewritingEntry("B.ZD2", nameFieldOfB, sizeOfB));
    for (const QString &name : files)
        m_pedal->setFile(name, content(10));
    // The second entry is the one at fault (a repeat brings the first again).
    if (fault >= 0)
        m_pedal->injectFault(Fault(fault), Kind::NextFileName, 1, param);

    const QVariantMap map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), result);
    // The names are returned exactly when the listing is accepted, and a refused listing also has
    // empty size lists.
    QCOMPARE(map["fileList"].toStringList().isEmpty(), result != ok);
    if (result != ok)
        QVERIFY(map["byteSizeList"].toList().isEmpty() && map["pageSizeList"].toList().isEmpty());
    else
        QCOMPARE(map["fileList"].toStringList().size(), files.size());
}

// As many files as the file system's table holds are listed; a pedal that
// goes on past them is not followed further.
void TestMidiFileSystem::fileListBound_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("result");
    // maxListedFiles is 1023, as the refusal text states.
    QTest::newRow("a full file table") << Midi::maxListedFiles << ok;
    QTest::newRow("one past it") << Midi::maxListedFiles + 1
                                 << QStringLiteral("The pedal's file list is damaged: it goes on past the 1023 files "
                                                   "a pedal's file system can hold. The pedal was left as it is.");
}

void TestMidiFileSystem::fileListBound()
{
    QFETCH(int, files);
    QFETCH(QString, result);
    // A thousand exchanges on this clock take no time of the machine's.
    const ManualPedalClock clock;
    for (int i = 0; i < files; ++i)
        m_pedal->setFile(QStringLiteral("F%1.ZD2").arg(i, 4, 10, QLatin1Char('0')), QByteArray());
    const QVariantMap map = m_midi->getFileList();
    QCOMPARE(map["result"].toString(), result);
    QCOMPARE(map["fileList"].toStringList().size(), result == ok ? files : 0);
    // The listing stops at the first entry past the bound.
    QCOMPARE(m_pedal->messageCount(Kind::NextFileName), std::min(files, Midi::maxListedFiles));
}

void TestMidiFileSystem::fileSize()
{
    m_pedal->setFile("SIZE.ZD2", content(8181));
    // Both outputs start at -5 to show that the call writes them. 8181 bytes exceed two pages
    // (8180 bytes) by one, so the count is three pages.
    int bytes = -5;
    int pages = -5;
    QCOMPARE(m_midi->getFileSize("SIZE.ZD2", bytes, pages), ok);
    QCOMPARE(bytes, 8181);
    QCOMPARE(pages, 3);
    // A missing file sets both outputs to 0, overwriting the 8181 and 3 from the call before.
    QCOMPARE(m_midi->getFileSize("OTHER.ZD2", bytes, pages), QStringLiteral("File OTHER.ZD2 not found"));
    QCOMPARE(bytes, 0);
    QCOMPARE(pages, 0);
}

void TestMidiFileSystem::fileInfo()
{
    m_pedal->setFile("INFO.ZD2", content(9000));
    // 9000 bytes lie between two pages (8180) and three (12270), so the page count is 3. The log
    // begins with the request carrying the name.
    QVariantMap map = m_midi->getFileInfoExperimental("INFO.ZD2");
    QCOMPARE(map["result"].toString(), ok);
    QCOMPARE(map["fileExist"].toBool(), true);
    QCOMPARE(map["byteSize"].toUInt(), 9000u);
    QCOMPARE(map["pageSize"].toUInt(), 3u);
    QVERIFY(map["message"].toString().startsWith("\nGet File Info:\nMidi out --> f0 52 00 6e 60 25 00 00 49 4e 46 4f"));

    // An absent file is not an error: the result is ok, fileExist is false and both sizes are -1.
    map = m_midi->getFileInfoExperimental("NOPE.ZD2");
    QCOMPARE(map["result"].toString(), ok);
    QCOMPARE(map["fileExist"].toBool(), false);
    QCOMPARE(map["byteSize"].toInt(), -1);
    QCOMPARE(map["pageSize"].toInt(), -1);

    m_pedal->injectFault(Fault::NoReply, Kind::FileInfo);
    QCOMPARE(m_midi->getFileInfoExperimental("INFO.ZD2")["result"].toString(), QStringLiteral("No answer Get File List"));
    // A reply cut to 34 bytes lacks the last of the five size bytes at positions 30 to 34, so the
    // result is too short and fileExist stays false.
    m_pedal->injectFault(Fault::ShortReply, Kind::FileInfo, 1, 34);
    map = m_midi->getFileInfoExperimental("INFO.ZD2");
    QCOMPARE(map["result"].toString(), tooShort);
    QCOMPARE(map["fileExist"].toBool(), false);
}

void TestMidiFileSystem::fsUsage_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    // The ok row injects a Delay of 0 ms so that every row goes through the same injection.
    // Failures report -1 for both page counts.
    QTest::newRow("answer") << Fault::Delay << 0 << ok;
    QTest::newRow("lost") << Fault::NoReply << 0 << "No answer getFsUsage()";
    QTest::newRow("short") << Fault::ShortReply << 20 << tooShort;
}

void TestMidiFileSystem::fsUsage()
{
    QFETCH(Fault, fault);
    QFETCH(int, param);
    QFETCH(QString, result);
    m_pedal->setFile("USED.ZD2", content(5000));
    m_pedal->injectFault(fault, Kind::FsUsage, 1, param);
    const QVariantMap map = m_midi->getFsPageSize();
    QCOMPARE(map["result"].toString(), result);
    if (result == ok) {
        // The counts are compared with what the emulated pedal holds, here with one 5000-byte file
        // on it.
        QCOMPARE(map["fsPageSize"].toUInt(), m_pedal->totalPages());
        QCOMPARE(map["freePageSize"].toUInt(), m_pedal->freePages());
        QVERIFY(map["message"].toString().startsWith("\nGet FS Size:\nMidi out --> f0 52 00 6e 60 29 f7\nMidi in   --> "));
    } else {
        QCOMPARE(map["fsPageSize"].toInt(), -1);
        QCOMPARE(map["freePageSize"].toInt(), -1);
    }
}

void TestMidiFileSystem::fsUsageRemainders_data()
{
    QTest::addColumn<unsigned>("totalExtra");
    QTest::addColumn<unsigned>("freeExtra");
    QTest::addColumn<unsigned>("morePages"); // whole pages the extra bytes add to the free count
    QTest::addColumn<QStringList>("remainders");
    // The extra bytes are remainders beyond whole pages that the pedal reports with its totals. A
    // free remainder of 4090 bytes is a whole page, so it adds one free page and no note; 4091
    // adds a page and leaves a remainder of 1. Each nonzero remainder adds one note, the total's
    // before the free count's.
    QTest::newRow("whole pages") << 0u << 0u << 0u << QStringList();
    QTest::newRow("free one byte over") << 0u << 1u << 0u << QStringList{"1"};
    QTest::newRow("total over") << 7u << 0u << 0u << QStringList{"7"};
    QTest::newRow("both over, total first") << 7u << 4089u << 0u << QStringList{"7", "4089"};
    QTest::newRow("a whole page more") << 0u << 4090u << 1u << QStringList();
    QTest::newRow("a page and a byte") << 0u << 4091u << 1u << QStringList{"1"};
}

void TestMidiFileSystem::fsUsageRemainders()
{
    QFETCH(unsigned, totalExtra);
    QFETCH(unsigned, freeExtra);
    QFETCH(unsigned, morePages);
    QFETCH(QStringList, remainders);
    m_pedal->setFile("USED.ZD2", content(5000));
    m_pedal->setFsUsageRemainders(totalExtra, freeExtra);
    const QVariantMap map = m_midi->getFsPageSize();
    QCOMPARE(map["result"].toString(), ok);
    QCOMPARE(map["fsPageSize"].toUInt(), m_pedal->totalPages());
    QCOMPARE(map["freePageSize"].toUInt(), m_pedal->freePages() + morePages);
    const QString message = map["message"].toString();
    const QString note = QStringLiteral("\nAttention, not a multiple of the page size, the remainder - ");
    QCOMPARE(message.count(note), remainders.size());
    QString notes;
    for (const QString &remainder : remainders)
        notes += note + remainder;
    // The notes close the exchange log, after the reply's dump.
    QVERIFY2(message.endsWith(notes), qPrintable(message));
}

// The developer frame shows the result maps as the pedal exchange gave them;
// every other result is in the language the user chose.
void TestMidiFileSystem::shortReplyLanguage()
{
    m_pedal->setFile("INFO.ZD2", content(9000));
    Translator::Instance()->setTranslation("ru_RU");
    m_pedal->injectFault(Fault::ShortReply, Kind::FsUsage, 1, 20);
    const QString usage = m_midi->getFsPageSize()["result"].toString();
    m_pedal->injectFault(Fault::ShortReply, Kind::FileInfo, 1, 34);
    const QString info = m_midi->getFileInfoExperimental("INFO.ZD2")["result"].toString();
    m_pedal->injectFault(Fault::ShortReply, Kind::FileInfo, 1, 34);
    int bytes = 0;
    int pages = 0;
    const QString size = m_midi->getFileSize("INFO.ZD2", bytes, pages);
    // The translation goes back to English before the checks, because a failing QCOMPARE returns
    // at once and would otherwise leave the Russian texts set for later tests.
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(usage, tooShort);
    QCOMPARE(info, tooShort);
    // Only getFileSize gives its result in the chosen language; both map results stay in English.
    QCOMPARE(size, QStringLiteral("Ответ педали слишком короткий"));
}

void TestMidiFileSystem::download()
{
    QTemporaryDir dir;
    m_pedal->setFile("DOWN.ZD2", content(700));
    // The folder is passed as a file URL, the form QUrl::fromLocalFile renders. QTemporaryDir
    // removes it at the end.
    const QString folderUrl = QUrl::fromLocalFile(dir.path()).toString();
    QCOMPARE(m_midi->downloadFileExperimental("DOWN.ZD2", folderUrl), ok);
    QFile file(dir.filePath("DOWN.ZD2"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content(700));

    // A name from the pedal never leads outside the chosen folder.
    QVERIFY(m_midi->downloadFileExperimental("../DOWN.ZD2", folderUrl) != ok);
    QVERIFY(!QFile::exists(dir.path() + "/../DOWN.ZD2"));
    // A missing file gives the not-found text and creates no empty file in the folder.
    QCOMPARE(m_midi->downloadFileExperimental("NONE.ZD2", folderUrl), QStringLiteral("File NONE.ZD2 not found"));
    QVERIFY(!QFile::exists(dir.filePath("NONE.ZD2")));
}

void TestMidiFileSystem::downloadNeverThroughPlantedFile_data()
{
    QTest::addColumn<QString>("planted");
    // Each expected result is the download's text with %1 replaced by the planted path.
    QTest::addColumn<QString>("message"); // %1: the path in the folder
    QTest::newRow("link to a file outside") << "link" << "%1 is a symbolic link, it is not written through";
    QTest::newRow("link to a missing file outside") << "dangling link"
                                                    << "%1 is a symbolic link, it is not written through";
    QTest::newRow("fifo") << "fifo" << "%1 is not a regular file";
    QTest::newRow("folder") << "folder" << "%1 is not a regular file";
}

// Something left in the chosen folder under the downloaded file's name never
// takes the data elsewhere, and a FIFO never makes the download wait.
void TestMidiFileSystem::downloadNeverThroughPlantedFile()
{
    QFETCH(QString, planted);
    QFETCH(QString, message);
    QTemporaryDir chosen;
    QTemporaryDir outside;
    const QString target = outside.filePath("victim.txt");
    const QString path = chosen.filePath("DOWN.ZD2");
    // Either a link is made, to an outside file with known content or to an outside name that does
    // not exist, or SpecialFiles::make places a FIFO or a folder under the file's name.
    if (planted == "link" || planted == "dangling link") {
        if (planted == "link") {
            QFile victim(target);
            QVERIFY(victim.open(QIODevice::WriteOnly));
            victim.write("keep me");
        }
        QVERIFY(QFile::link(target, path));
    } else {
        QVERIFY(SpecialFiles::make(planted == "fifo" ? SpecialFiles::Fifo : SpecialFiles::Folder, path));
    }
    m_pedal->setFile("DOWN.ZD2", content(700));
    SpecialFiles::Watchdog watchdog;
    QCOMPARE(m_midi->downloadFileExperimental("DOWN.ZD2", QUrl::fromLocalFile(chosen.path()).toString()),
             message.arg(path));
    if (planted == "link") {
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep me"));
    } else {
        QVERIFY(!QFile::exists(target));
    }
    // The outside folder holds one file, the untouched victim, only in the link row; in every
    // other row nothing was created there.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files).size(), planted == "link" ? 1 : 0);
}

void TestMidiFileSystem::pedalGoneMidTransfer()
{
    // The pedal vanishes at the second of the three write-part messages of a 1500-byte upload.
    m_pedal->injectFault(Fault::Disappear, Kind::WritePart, 2);
    QCOMPARE(m_midi->uploadFile("LOST.ZD2", content(1500)), timeout);
    m_midi->cleanup();
    // After cleanup, no input on the bus stays open, and with the pedal unplugged a new connection
    // finds no device.
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_midi->connectToDevice(), QStringLiteral("Device not found"));

    // Plugged in again, it answers as before (the half-written file stays on the pedal).
    m_bus->replug(m_handle);
    QCOMPARE(m_midi->connectToDevice(), ok);
    QCOMPARE(m_midi->uploadFile("BACK.ZD2", content(600)), ok);
    QCOMPARE(m_pedal->file("BACK.ZD2"), content(600));
}

void TestMidiFileSystem::slowPedal_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("result");
    // A delay of 500 ms fits the wait for the delete reply; 2100 ms does not.
    QTest::newRow("within the wait") << 500 << ok;
    // Its reply comes while the next request waits.
    QTest::newRow("after the wait") << 2100 << "Delete file, no answer from device";
}

void TestMidiFileSystem::slowPedal()
{
    QFETCH(int, delayMs);
    QFETCH(QString, result);
    // The waits run on this clock alone, however busy the machine is.
    const ManualPedalClock clock;
    m_pedal->setFile("DEL.ZD2", content(3));
    m_pedal->setFile("KEEP.ZD2", content(4321));
    m_pedal->injectFault(Fault::Delay, Kind::DeleteFile, 1, delayMs);
    QCOMPARE(m_midi->deleteFile("DEL.ZD2"), result);

    // The late reply is not taken for the answer to the next request.
    int bytes = 0;
    int pages = 0;
    // KEEP.ZD2 has a size of 4321, unlike the 3 bytes of DEL.ZD2, so a stale reply taken for this
    // answer would show here.
    QCOMPARE(m_midi->getFileSize("KEEP.ZD2", bytes, pages), ok);
    QCOMPARE(bytes, 4321);
    // In both rows the pedal did delete DEL.ZD2, even when its reply came too late to count.
    QCOMPARE(m_midi->getFileList()["fileList"].toStringList(), QStringList{"KEEP.ZD2"});
}

QTEST_GUILESS_MAIN(TestMidiFileSystem)
#include "tst_midi_filesystem.moc"
