// Reading the installed effects against the emulated pedal, with the compiled-in
// catalogs: the first generation through test patches (and the pedal put back
// as it was, also when a reply goes missing), the second generation through its
// effect list and file list (deletions, update offers, free pages). The reads
// run on a thread of their own, as in the reading job, so every model change
// must come through the GUI-thread hand-over.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "emulatedbustestutil.h"
#include "emulatedpedal.h"
#include "logger.h"
#include "midi.h"
#include "midiport.h"
#include "pedalcodec.h"
#include "pedaljobtexts.h"
#include "pedalpatchbackup.h"
#include "threadaccesslog.h"
#include "virtualmidibus.h"

#include <QAtomicInt>
#include <QDir>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <deque>
#include <functional>

using Fault = EmulatedPedal::FaultKind;
using Kind = EmulatedPedal::MessageKind;

namespace {

using EmulatedBusTest::onJobThread;

using PedalJobTexts::ok;
using PedalJobTexts::restoreLater;
using PedalJobTexts::timeout;
using PedalJobTexts::tooShort;
// Programs count from 0, so 49 is program 50, the last one of the MS-50G; the test patches are
// written there and the pedal's own patch is kept there.
const int lastProgram = 49;

// A slot holding value in its first four bytes, least significant first, and zeros after;
// 0x12345678 gives the bytes 78 56 34 12.
QByteArray slot(quint32 value)
{
    QByteArray s(EmulatedPedal::slotSize, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char((value >> (8 * i)) & 0xFF);
    return s;
}

// The form the test patches give an empty slot: only its first byte is 1.
QByteArray emptySlot()
{
    QByteArray s(EmulatedPedal::slotSize, '\0');
    s[0] = 0x01;
    return s;
}

// What follows the six slots: three fixed bytes, then the name padded with spaces to ten
// characters, so "Mine 50" becomes "Mine 50" and three spaces; a longer name is not cut.
QByteArray msTail(const char *name)
{
    return QByteArray::fromHex("00000F") + QByteArray(name).leftJustified(10, ' ');
}

// One 26-byte unit of FLST_SEQ.ZT2.
QByteArray unit(const QByteArray &name, const QByteArray &version, char enabled, quint32 index)
{
    // Name in bytes 0 to 12, version in 13 to 17, enabled flag in 18, index in 19 to 22 least
    // significant first, the rest zero; a longer name or version is cut to its field.
    QByteArray u(26, '\0');
    u.replace(0, qMin(name.size(), 13), name.left(13));
    u.replace(13, qMin(version.size(), 5), version.left(5));
    u[18] = enabled;
    for (int i = 0; i < 4; ++i)
        u[19 + i] = char((index >> (8 * i)) & 0xFF);
    return u;
}

QByteArray marker(const char *text, char type)
{
    QByteArray u = unit(text, QByteArray(), 0, 0);
    // A marker is a unit with no version or index whose byte 4 carries the group: 0 for the group
    // that holds BYPASS.ZD2, 1 for the group of effects in the lists below.
    u[4] = type;
    return u;
}

QString badProgramText()
{
    return QStringLiteral("The pedal did not answer with a program of its own when asked for its current one, so the "
                          "import left the pedal as it was.");
}

// Program 50 in the text is lastProgram counted from 1.
QString badPatchText()
{
    return QStringLiteral("The pedal did not send a whole patch of the MS-50G for its program 50, so the import wrote "
                          "no test patch and put the pedal back on its own program.");
}

// The second argument of each progress signal, the share done, in the order the signals came.
QVector<float> fractions(const QSignalSpy &spy)
{
    QVector<float> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(1).toFloat();
    return values;
}

// A catalog row as the reads see it; row -1 marks a row that could not be found.
struct Row {
    int row = -1;
    QString name;
    QString version;
    uint index = 0;
    uint pages = 0;
    uint bytes = 0;
    // The largest file of the row's effect, any version.
    uint largestBytes = 0;
};

// A row with no current file gives the default Row, whose row of -1 lets callers tell it apart.
Row catalogRow(int row)
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    const EffectFile *file = model->currentEffectFile(row);
    if (file == nullptr)
        return {};
    // Runs over the files of every version, so a file larger than the current version's can be put
    // on the pedal.
    uint largest = 0;
    for (const EffectFile *other : model->effect(row)->effectFiles())
        largest = qMax(largest, other->byteSize());
    return {row, file->inDeviceFileName(), file->version(), file->effectIndex(), file->pageSize(), file->byteSize(),
            largest};
}

// The first rows the current model may hold, each with a file, a version and a size.
QList<Row> availableRows(int count)
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    QList<Row> rows;
    // Stops at count rows, or earlier when the model has no more; callers check the size they got.
    for (int row = 0; row < model->rowCount() && rows.size() < count; ++row) {
        const Row r = catalogRow(row);
        // Rows with no version or no pages are left out, since the list units and the page counts
        // below need both.
        if (model->data(model->index(row, 0), EffectModel::AvailableRole).toBool() && r.row >= 0 && r.pages > 0
            && !r.version.isEmpty())
            rows << r;
    }
    return rows;
}

// Exactly that many whole pages at 4090 bytes each, so 13 pages are 53170 bytes.
QByteArray pagesOfData(uint pages)
{
    return QByteArray(int(pages * 4090), 'z');
}

// A file of the row's effect as the pedal holds it: only its size is compared.
QByteArray bytesOfSize(uint bytes)
{
    return QByteArray(int(bytes), 'z');
}

// A pedal that answers from a script: the bank and program request with
// `bankProgram` (program 7 unless set), the first patch request with
// `savedPatch`, every later one with `reply`.
class ScriptedPort : public MidiPort
{
public:
    // Shared between the test and the port the factory makes, so the test can read what was sent
    // after the Midi object has used it.
    struct Script {
        // The default answer to the request for bank and program: bank select MSB 0, LSB 0, then
        // program change 7.
        std::vector<Midi::Bytes> bankProgram{{0xB0, 0x00, 0x00}, {0xB0, 0x20, 0x00}, {0xC0, 0x07}};
        Midi::Bytes reply;
        Midi::Bytes savedPatch;
        // Every message sent, in order; the replies queued for poll wait below it.
        std::vector<Midi::Bytes> sent;
        std::deque<Midi::Bytes> waiting;
        // Counts patch requests, so the first gets savedPatch and every later one gets reply.
        int patchRequests = 0;
    };
    explicit ScriptedPort(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    void ignoreTypes(bool, bool, bool, QString *) override {}
    QStringList inputPortNames(QString *) override { return {}; }
    QStringList outputPortNames(QString *) override { return {}; }
    bool openInput(unsigned, const QString &, QString *) override { return true; }
    bool openOutput(unsigned, const QString &, QString *) override { return true; }
    bool isInputOpen() const override { return false; }
    bool isOutputOpen() const override { return false; }
    void closeInput(QString *) override {}
    void closeOutput(QString *) override {}
    void send(const std::vector<unsigned char> &m, QString *) override
    {
        m_script->sent.push_back(m);
        // A six-byte SysEx with command 0x33 asks for bank and program, and all of the scripted
        // answers are queued at once.
        if (m.size() == 6 && m[0] == 0xF0 && m[4] == 0x33) {
            for (const Midi::Bytes &answer : m_script->bankProgram)
                m_script->waiting.push_back(answer);
        } else if (m.size() == 6 && m[0] == 0xF0 && m[4] == 0x29) {
            // Command 0x29 asks for a patch; patchRequests goes up after the test, so only the
            // first request gets savedPatch.
            m_script->waiting.push_back(m_script->patchRequests++ == 0 ? m_script->savedPatch : m_script->reply);
        }
    }
    void poll(std::vector<unsigned char> *m, QString *) override
    {
        // Each poll hands out the oldest queued reply, or leaves m empty when nothing waits.
        m->clear();
        if (m_script->waiting.empty())
            return;
        *m = m_script->waiting.front();
        m_script->waiting.pop_front();
    }

private:
    std::shared_ptr<Script> m_script;
};

// The frame is F0 52 00, the model id, command 0x28, the packed body, then a 00 byte before F7.
Midi::Bytes patchFrame(unsigned char id, const QByteArray &body)
{
    Midi::Bytes m{0xF0, 0x52, 0x00, id, 0x28};
    const Midi::Bytes packed = PedalCodec::pack(body);
    m.insert(m.end(), packed.begin(), packed.end());
    m.push_back(0x00);
    m.push_back(0xF7);
    return m;
}

} // namespace

class TestInstalledEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void compareEffectVersion_data();
    void compareEffectVersion();
    void checkInstalledEffect_data();
    void checkInstalledEffect();

    void firstGenerationRead();
    void firstGenerationRestoresOnFailure_data();
    void firstGenerationRestoresOnFailure();
    void firstGenerationPatchTooShort_data();
    void firstGenerationPatchTooShort();
    void firstGenerationTakesOnlyWhatItCanPutBack_data();
    void firstGenerationTakesOnlyWhatItCanPutBack();

    void secondGenerationRead_data();
    void secondGenerationRead();
    void secondGenerationFailures_data();
    void secondGenerationFailures();
    void secondGenerationDamagedListFile_data();
    void secondGenerationDamagedListFile();
    void secondGenerationListFileTruth_data();
    void secondGenerationListFileTruth();

private:
    void startPedal(DeviceManager::DeviceNumber number);
    void watchThreads();
    EffectModel *model() const { return EffectManager::Instance()->effectModel(); }
    bool checked(int row) const { return model()->data(model()->index(row, 0), EffectModel::CheckedRole).toBool(); }
    QVariant role(int row, int r) const { return model()->data(model()->index(row, 0), r); }
    void setRole(int row, const QVariant &value, int r) { model()->setData(model()->index(row, 0), value, r); }
    // Gen 1: a pedal on program 7 whose last program holds a patch of its own.
    QByteArray seedFirstGeneration(const QList<int> &installedRows);
    // Gen 2: the rows used by the fixture.
    struct Gen2Rows {
        Row same, older, larger, disabled, absent, unknownIndex, cut;
    };
    Gen2Rows seedSecondGeneration();

    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    // Names the pedal on the bus, so a case can plug it in again after it has gone.
    int m_handle = 0;
    std::unique_ptr<Midi> m_midi;
    // Counts model and page-count changes that fire on a thread other than the application's; the
    // cases expect it to stay 0.
    QAtomicInt m_offThreadChanges;
    // Kept so cleanup can cut these direct connections before the next case makes its own.
    QVector<QMetaObject::Connection> m_watches;
};

void TestInstalledEffects::initTestCase()
{
    // The managers are made here, on the application's thread, before any read on a job thread
    // asks for them.
    EffectManager::Instance();
    DeviceManager::Instance();
    // Made here, as the program makes it at its start: it reads its setting once.
    Logger::Instance();
    // The reads take what they need of the model and the state on this thread.
    ThreadAccessLog::setEnabled(true);
}

// A pedal state kept by an earlier run or case that could not put its pedal
// back would be restored first and change what a case counts.
void TestInstalledEffects::init()
{
    QDir(PedalPatchBackup::folder()).removeRecursively();
}

void TestInstalledEffects::startPedal(DeviceManager::DeviceNumber number)
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(number);
    // A new bus for each case, with one emulated pedal in normal mode built from the current
    // device's catalog profile; install comes before the Midi object is made on it.
    m_bus = VirtualMidiBus::create();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(number), EmulatedPedal::Mode::Normal, &m_handle);
    m_bus->install();
    m_midi = std::make_unique<Midi>();
    // Each case starts from a connected pedal; ok is the text a job gives back when it succeeds.
    QCOMPARE(m_midi->connectToDevice(), ok);
    watchThreads();
}

void TestInstalledEffects::watchThreads()
{
    m_offThreadChanges = 0;
    // Counts a change only when it fires off the application's thread.
    auto count = [this]() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            m_offThreadChanges.ref();
    };
    // A direct connection runs the counter on the thread that emits, which is the thread it has to
    // see; a queued one would always run here.
    m_watches << connect(model(), &QAbstractItemModel::dataChanged, this, count, Qt::DirectConnection);
    m_watches << connect(DeviceManager::Instance(), &DeviceManager::currentFsPageSizeOnlineChanged, this, count,
                         Qt::DirectConnection);
}

void TestInstalledEffects::cleanup()
{
    // Cut first, so nothing this case leaves behind is counted in the next.
    for (const auto &c : m_watches)
        disconnect(c);
    m_watches.clear();
    EmulatedBusTest::release(m_midi, m_bus, m_pedal);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Set back on, since secondGenerationRead turns each check off in one of its rows.
    globals->setCheckForNewerVersionOfEffects(true);
    globals->setCheckForSmallerSizeEffects(true);
    // Last, so that a failure here leaves nothing of the test behind.
    QCOMPARE(ThreadAccessLog::take().join(QLatin1Char('\n')), QString());
}

// ---------------------------------------------------------------------------

void TestInstalledEffects::compareEffectVersion_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("older");
    QTest::newRow("older") << "1.40" << "1.50" << true;
    QTest::newRow("newer") << "1.50" << "1.40" << false;
    QTest::newRow("equal") << "1.00" << "1.00" << false;
    // With the dots dropped, 1.4 and 1.40 compare as 14 and 140, and 1.2 and 1.10 as 12 and 110,
    // so the first is older in both rows.
    QTest::newRow("dots removed, not a decimal comparison") << "1.4" << "1.40" << true;
    QTest::newRow("short against long") << "1.2" << "1.10" << true;
    // An empty version on either side, or one that is not a number, never counts as older.
    QTest::newRow("empty") << "" << "1.00" << false;
    QTest::newRow("empty other side") << "1.00" << "" << false;
    QTest::newRow("not a number") << "1.x0" << "2.00" << false;
}

void TestInstalledEffects::compareEffectVersion()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, older);
    QCOMPARE(Midi::compareEffectVersion(a, b), older);
}

void TestInstalledEffects::checkInstalledEffect_data()
{
    QTest::addColumn<int>("testedSlot");
    QTest::addColumn<int>("foundSlot");
    QTest::addColumn<bool>("doubled");
    QTest::addColumn<bool>("hashNamesOtherRow");
    QTest::addColumn<int>("patchSize");
    QTest::addColumn<bool>("installed");
    // An effect counts as installed only when the tested slot holds its index doubled and the
    // index hash leads that index back to the tested row.
    QTest::newRow("index in its slot") << 2 << 2 << true << false << 126 << true;
    QTest::newRow("index in another slot") << 2 << 3 << true << false << 126 << false;
    QTest::newRow("index not doubled") << 2 << 2 << false << false << 126 << false;
    QTest::newRow("hash names another row") << 2 << 2 << true << true << 126 << false;
    // Slot 2 starts at byte 36 and its index takes bytes 36 to 39, so a 39-byte patch (18 * 2 + 3)
    // stops one byte short and 40 bytes just hold it.
    QTest::newRow("patch ends inside the slot") << 2 << 2 << true << false << 18 * 2 + 3 << false;
    QTest::newRow("patch just long enough") << 2 << 2 << true << false << 18 * 2 + 4 << true;
}

void TestInstalledEffects::checkInstalledEffect()
{
    QFETCH(int, testedSlot);
    QFETCH(int, foundSlot);
    QFETCH(bool, doubled);
    QFETCH(bool, hashNamesOtherRow);
    QFETCH(int, patchSize);
    QFETCH(bool, installed);

    startPedal(DeviceManager::MS_50G);
    const QList<Row> rows = availableRows(2);
    QCOMPARE(rows.size(), 2);
    const Row row = rows.first();
    EffectIndexHash *hash = EffectManager::Instance()->effectIndexHash();
    // The hash must already lead the row's index to its row, or the rows above test nothing.
    QCOMPARE(hash->value(row.index, -1), row.row);
    if (hashNamesOtherRow)
        (*hash)[row.index] = rows.last().row;

    // Made with room for six slots, the index written into foundSlot, then cut to patchSize; a
    // short patch keeps zeros up to its cut.
    QByteArray patch(qMax(patchSize, 18 * 6), '\0');
    patch.replace(18 * foundSlot, 18, slot(doubled ? row.index * 2 : row.index));
    patch.truncate(patchSize);
    Midi::Bytes bytes(patch.begin(), patch.end());
    // Set to the opposite of the expected result, so the case passes only when the check changes
    // the flag.
    setRole(row.row, !installed, EffectModel::CheckedRole);
    m_midi->checkInstalledEffect(row.row, testedSlot, bytes);
    (*hash)[row.index] = row.row;
    QCOMPARE(checked(row.row), installed);
}

// ---------------------------------------------------------------------------
// First generation

QByteArray TestInstalledEffects::seedFirstGeneration(const QList<int> &installedRows)
{
    QSet<quint32> indexes{0x7ABCDEF0u}; // one the catalog does not know
    for (int row : installedRows)
        indexes.insert(catalogRow(row).index);
    m_pedal->setInstalledEffects(indexes);
    // Program 7 is the one the read has to come back to.
    m_pedal->setCurrentProgram(7);
    // The last program holds a patch of the pedal's own whose slot 0 names the first installed
    // effect, with its index doubled; a restore that writes anything else shows in the compares.
    QByteArray own = slot(catalogRow(installedRows.first()).index * 2);
    for (int s = 1; s < 6; ++s)
        own += emptySlot();
    own += msTail("Mine 50");
    m_pedal->setPatch(lastProgram, own);
    return own;
}

void TestInstalledEffects::firstGenerationRead()
{
    startPedal(DeviceManager::MS_50G);
    const int rows = model()->rowCount();
    QVERIFY(rows > 10);
    // A pedal holds only effects of its own model; the model checks no others.
    QList<int> available;
    for (int row = 0; row < rows; ++row) {
        if (role(row, EffectModel::AvailableRole).toBool())
            available << row;
    }
    QVERIFY(available.size() > 6);
    // First, sixth, middle and last available rows, so the first and the last test patch each find
    // an installed effect.
    const QList<int> installed{available.first(), available.at(5), available.at(available.size() / 2),
                               available.last()};
    const QByteArray own = seedFirstGeneration(installed);
    const QByteArray program7 = m_pedal->patch(7);
    setRole(available.at(1), true, EffectModel::CheckedRole); // not installed: the read unchecks it

    QSignalSpy progress(m_midi.get(), &Midi::readInstalledEffectsProgress);
    // onJobThread runs the read on a thread of its own and returns the text it gives back.
    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen1(); }), ok);

    for (int row = 0; row < rows; ++row)
        QVERIFY2(checked(row) == installed.contains(row), qPrintable(QString::number(row)));
    QCOMPARE(int(m_offThreadChanges), 0);

    // The pedal is back as it was.
    QCOMPARE(m_pedal->currentProgram(), 7);
    QCOMPARE(m_pedal->patch(lastProgram), own);
    QCOMPARE(m_pedal->patch(7), program7);
    QVERIFY(!m_pedal->parameterEdit());
    // Every input the read opened is closed again.
    QCOMPARE(m_bus->openInputs(), 0);

    // k = 5 effects per patch: ceil(rows / 5) test patches, each 146 bytes on the wire.
    const int patches = (rows + 4) / 5;
    // One write per test patch, plus one that puts the pedal's own patch back into the last
    // program; 52 rows would need (52 + 4) / 5 = 11 test patches and 12 writes.
    QCOMPARE(m_pedal->messageCount(Kind::PatchWrite), patches + 1);
    // Progress starts at 0 and grows by one patch's share, 1 / patches, per test patch; the final
    // 100 marks completion and is no share.
    QVector<float> expected{0};
    for (int p = 1; p <= patches; ++p)
        expected << float(p) / float(patches);
    expected << 100;
    QCOMPARE(fractions(progress), expected);
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Import installed effects completed"));

    // The last test patch: the last row in slot 1, the other slots empty, the MS tail.
    QVector<Midi::Bytes> writes;
    for (const Midi::Bytes &m : m_pedal->receivedMessages()) {
        if (m.size() > 5 && m[0] == 0xF0 && m[4] == 0x28)
            writes << m;
    }
    QVERIFY(writes.size() >= 2);
    // The last write puts the pedal's patch back, so the one before it is the last test patch.
    const Midi::Bytes &lastTest = writes.at(writes.size() - 2);
    QCOMPARE(int(lastTest.size()), 146);
    // Rows left for the last patch: 52 rows in 11 patches leave 52 - 10 * 5 = 2.
    const int lastRows = rows - (patches - 1) * 5;
    QByteArray body = emptySlot();
    for (int s = 1; s <= 5; ++s)
        body += s <= lastRows ? slot(catalogRow((patches - 1) * 5 + s - 1).index * 2) : emptySlot();
    body += msTail("Temp KVX");
    // The body is unpacked from byte 5, after the header, up to the 00 F7 ending.
    QCOMPARE(PedalCodec::unpack(lastTest, 5, lastTest.size() - 2), body);
}

void TestInstalledEffects::firstGenerationRestoresOnFailure_data()
{
    // fault, on and nth pick an injected fault: its kind, the message kind it strikes and which
    // occurrence of it; param, where set, is the length a short reply keeps.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("programChanges");
    QTest::addColumn<bool>("pedalStays");

    // Fails before the pedal is changed, so no program change is sent.
    QTest::newRow("bank and program reply lost") << int(Fault::NoReply) << int(Kind::RequestBankProgram) << 1 << 0
                                                 << "Error request current patch number" << 0 << true;
    QTest::newRow("bank and program replies one byte long") << int(Fault::ShortReply) << int(Kind::RequestBankProgram)
                                                            << 1 << 1 << "Error request current patch number" << 0
                                                            << true;
    // Two program changes: to the last program and back to the pedal's own.
    QTest::newRow("reply with the saved patch lost") << int(Fault::NoReply) << int(Kind::RequestPatch) << 1 << 0
                                                     << timeout << 2 << true;
    QTest::newRow("saved patch cut short") << int(Fault::ShortReply) << int(Kind::RequestPatch) << 1 << 0
                                           << badPatchText() << 2 << true;
    // The first patch request fetches the pedal's own patch, so the third is the reply to the
    // second test patch.
    QTest::newRow("second test patch reply lost") << int(Fault::NoReply) << int(Kind::RequestPatch) << 3 << 0
                                                  << timeout << 2 << true;
    QTest::newRow("test patch reply cut short") << int(Fault::ShortReply) << int(Kind::RequestPatch) << 2 << 0
                                                << tooShort << 2 << true;
    // Seven bytes are a frame with nothing inside it.
    QTest::newRow("test patch reply a bare frame") << int(Fault::ShortReply) << int(Kind::RequestPatch) << 2 << 7
                                                   << tooShort << 2 << true;
    // A pedal gone midway cannot be put back: the read keeps its state on disk, says so, and has
    // sent only the change to the last program.
    QTest::newRow("pedal gone half way") << int(Fault::Disappear) << int(Kind::RequestPatch) << 3 << 0
                                         << timeout + "\n" + restoreLater << 1 << false;
}

void TestInstalledEffects::firstGenerationRestoresOnFailure()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    QFETCH(int, programChanges);
    QFETCH(bool, pedalStays);

    startPedal(DeviceManager::MS_50G);
    const QByteArray own = seedFirstGeneration({0, 2});
    m_pedal->injectFault(Fault(fault), Kind(on), nth, param);

    QSignalSpy progress(m_midi.get(), &Midi::readInstalledEffectsProgress);
    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen1(); }), result);
    // A failed read never reaches the 100 that marks completion.
    QVERIFY(!fractions(progress).contains(100));
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_pedal->messageCount(Kind::ProgramChange), programChanges);
    // Only a pedal that could not be put back leaves its state on disk.
    QCOMPARE(PedalPatchBackup(QStringLiteral("MS-50G")).exists(), !pedalStays);
    if (!pedalStays) {
        // Back on the ports: the next read puts the pedal back before it starts.
        QCOMPARE(m_pedal->currentProgram(), lastProgram);
        QVERIFY(m_pedal->patch(lastProgram) != own);
        m_bus->replug(m_handle);
        QCOMPARE(m_midi->connectToDevice(), ok);
        // This read first puts the pedal back from the kept state, which is then removed.
        QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen1(); }), ok);
        QVERIFY(!PedalPatchBackup(QStringLiteral("MS-50G")).exists());
    }
    // Every case ends with the pedal on program 7, its own patch in the last program and editing
    // off.
    QCOMPARE(m_pedal->currentProgram(), 7);
    QCOMPARE(m_pedal->patch(lastProgram), own);
    QVERIFY(!m_pedal->parameterEdit());
}

void TestInstalledEffects::firstGenerationPatchTooShort_data()
{
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<QString>("result");
    QTest::newRow("nothing inside the frame") << 0 << tooShort;
    // Five effects per test patch fill slots 1 to 5; slot 5 starts at byte 90, so 93 bytes stop
    // inside its index and 94 hold it whole.
    QTest::newRow("ends inside the last tested slot") << 18 * 5 + 3 << tooShort;
    QTest::newRow("just long enough") << 18 * 5 + 4 << ok;
}

void TestInstalledEffects::firstGenerationPatchTooShort()
{
    QFETCH(int, bodySize);
    QFETCH(QString, result);

    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    const unsigned char id = DeviceManager::Instance()->currentDevice()->id();
    auto script = std::make_shared<ScriptedPort::Script>();
    // A saved patch of 121 bytes, the size the read takes for this model.
    script->savedPatch = patchFrame(id, QByteArray(121, '\x05'));
    // A bodySize of 0 sends a frame with nothing between the command byte and 00 F7.
    script->reply = bodySize > 0 ? patchFrame(id, QByteArray(bodySize, '\0')) : Midi::Bytes{0xF0, 0x52, 0x00, id, 0x28, 0x00, 0xF7};
    // The factory is used while the Midi object is made; it is reset at once so that later cases
    // get the ports they install.
    MidiPort::setFactory([script]() { return std::make_unique<ScriptedPort>(script); });
    Midi midi;
    MidiPort::resetFactory();
    watchThreads();

    QCOMPARE(onJobThread([&midi]() { return midi.readInstalledEffectsGen1(); }), result);
    QCOMPARE(int(m_offThreadChanges), 0);
    // Put back in order: the saved patch, the program, the program asked back
    // (the pedal has all before it), editing off.
    const std::vector<Midi::Bytes> &sent = script->sent;
    QVERIFY(sent.size() >= 4);
    QVERIFY(sent[sent.size() - 4] == script->savedPatch);
    QVERIFY((sent[sent.size() - 3] == Midi::Bytes{0xC0, 0x07}));
    QVERIFY((sent[sent.size() - 2] == Midi::Bytes{0xF0, 0x52, 0x00, id, 0x33, 0xF7}));
    QVERIFY((sent[sent.size() - 1] == Midi::Bytes{0xF0, 0x52, 0x00, id, 0x51, 0xF7}));
    QVERIFY(!PedalPatchBackup(QStringLiteral("MS-50G")).exists());
}

// The program and the patch the read keeps go back into the pedal: what the
// pedal says of them is checked as the restore checks it, before the pedal
// is changed and before anything is kept. A refused program changes nothing;
// a refused patch writes no test patch and the pedal goes back to its program.
void TestInstalledEffects::firstGenerationTakesOnlyWhatItCanPutBack_data()
{
    QTest::addColumn<QByteArrayList>("bankProgram");
    QTest::addColumn<QByteArray>("savedPatch");
    QTest::addColumn<QString>("result");

    // Set in the data function too, since the model id below is read from the current device
    // before the test runs.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    const unsigned char id = DeviceManager::Instance()->currentDevice()->id();
    const auto bytes = [](const Midi::Bytes &m) { return QByteArray(reinterpret_cast<const char *>(m.data()), int(m.size())); };
    const QByteArray bank0 = QByteArray::fromHex("b00000");
    const QByteArray bank0Lsb = QByteArray::fromHex("b02000");
    const QByteArray program7 = QByteArray::fromHex("c007");
    const QByteArray patch = bytes(patchFrame(id, QByteArray(121, '\x05')));
    // A SysEx data byte must stay below 0x80, and 0x85 breaks that.
    QByteArray highByte = patch;
    highByte[40] = char(0x85);
    QByteArray noEnd = patch;
    // The final F7 is replaced, so the frame has no end byte.
    noEnd[noEnd.size() - 1] = 0x00;

    const QString badProgram = badProgramText();
    const QString badPatch = badPatchText();
    const QByteArrayList fine{bank0, bank0Lsb, program7};
    QTest::newRow("whole answers") << fine << patch << ok;
    // c0 31 is program 49, the last one, still a program of the pedal's own.
    QTest::newRow("its last program") << QByteArrayList{bank0, bank0Lsb, QByteArray::fromHex("c031")} << patch << ok;
    // b0 20 07 is a control change, not a program change.
    QTest::newRow("a bank select in place of the program")
        << QByteArrayList{bank0, bank0Lsb, QByteArray::fromHex("b02007")} << patch << badProgram;
    // c0 32 is program 50, one past the last.
    QTest::newRow("a program past the model's 50")
        << QByteArrayList{bank0, bank0Lsb, QByteArray::fromHex("c032")} << patch << badProgram;
    QTest::newRow("a program change with a byte too many")
        << QByteArrayList{bank0, bank0Lsb, QByteArray::fromHex("c00700")} << patch << badProgram;
    QTest::newRow("a patch of another size") << fine << bytes(patchFrame(id, QByteArray(120, '\x05'))) << badPatch;
    // id + 1 names another model.
    QTest::newRow("a patch of another model") << fine << bytes(patchFrame(id + 1, QByteArray(121, '\x05')))
                                              << badPatch;
    QTest::newRow("a patch with a byte of 80 or more") << fine << highByte << badPatch;
    QTest::newRow("a patch without its end byte") << fine << noEnd << badPatch;
}

void TestInstalledEffects::firstGenerationTakesOnlyWhatItCanPutBack()
{
    QFETCH(QByteArrayList, bankProgram);
    QFETCH(QByteArray, savedPatch);
    QFETCH(QString, result);

    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    const unsigned char id = DeviceManager::Instance()->currentDevice()->id();
    auto script = std::make_shared<ScriptedPort::Script>();
    // Replaced by the case's answers, each queued as one reply to the request.
    script->bankProgram.clear();
    for (const QByteArray &answer : bankProgram)
        script->bankProgram.emplace_back(answer.begin(), answer.end());
    script->savedPatch.assign(savedPatch.begin(), savedPatch.end());
    // Test patches come back with zero slots, so no effect is found installed.
    script->reply = patchFrame(id, QByteArray(121, '\0'));
    MidiPort::setFactory([script]() { return std::make_unique<ScriptedPort>(script); });
    Midi midi;
    MidiPort::resetFactory();
    watchThreads();

    QCOMPARE(onJobThread([&midi]() { return midi.readInstalledEffectsGen1(); }), result);
    QVERIFY(!PedalPatchBackup(QStringLiteral("MS-50G")).exists());
    std::vector<Midi::Bytes> programChanges;
    int patchWrites = 0;
    for (const Midi::Bytes &m : script->sent) {
        // Two-byte messages starting C0 are program changes on the first channel.
        if (m.size() == 2 && m[0] == 0xC0)
            programChanges.push_back(m);
        // Frames with command 0x28 longer than 7 bytes are patch writes.
        patchWrites += m.size() > 7 && m[0] == 0xF0 && m[4] == 0x28;
    }
    // Test patches go only to a pedal whose own program and patch are kept.
    QCOMPARE(patchWrites > 0, result == ok);
    if (result == badProgramText()) {
        QVERIFY(programChanges.empty());
        return;
    }
    // To the last program and back to the pedal's own.
    const QByteArray own = bankProgram.last();
    // For the row "its last program" both changes are c0 31: to program 49 and back to 49.
    QVERIFY((programChanges == std::vector<Midi::Bytes>{{0xC0, lastProgram}, Midi::Bytes(own.begin(), own.end())}));
}

// ---------------------------------------------------------------------------
// Second generation

TestInstalledEffects::Gen2Rows TestInstalledEffects::seedSecondGeneration()
{
    // Sixty rows give room to find one whose largest file needs more pages than its current one.
    QList<Row> rows = availableRows(60);
    // The pedal holds a larger file of this effect than the catalog would write now.
    const auto larger = std::find_if(rows.begin(), rows.end(), [](const Row &row) {
        // The current file must take fewer pages than the largest of any version, for example 2
        // pages against a 9000-byte file's (9000 + 4089) / 4090 = 3.
        return EffectManager::Instance()->effectModel()->currentEffectFile(row.row)->pageSize()
            < (row.largestBytes + 4089) / 4090;
    });
    // With no such row, or too few rows, the default Gen2Rows comes back, whose row of -1 makes
    // the callers fail.
    if (larger == rows.end() || rows.size() < 7)
        return {};
    Row largerRow = *larger;
    // Taken out so that no row plays two parts.
    rows.erase(larger);
    // The other rows in order: same, older, then disabled, absent, unknownIndex and cut.
    Gen2Rows r{rows.at(0), rows.at(1), largerRow, rows.at(2), rows.at(3), rows.at(4), rows.at(5)};
    // Group 0 holds BYPASS.ZD2; group 1 holds the effects and ends with its closing marker.
    QByteArray list = marker(">>>", 0) + unit("BYPASS.ZD2", "", 1, 0) + marker("<<<", 0) + marker(">>>", 1);
    list += unit(r.same.name.toLatin1(), r.same.version.toLatin1(), 1, r.same.index);
    // Listed as 0.50, so the catalog's version counts as newer.
    list += unit(r.older.name.toLatin1(), "0.50", 1, r.older.index);
    list += unit(r.larger.name.toLatin1(), r.larger.version.toLatin1(), 1, r.larger.index);
    // Enabled byte 0: the file is deleted and the row left unchecked.
    list += unit(r.disabled.name.toLatin1(), r.disabled.version.toLatin1(), 0, r.disabled.index);
    // Listed, but the pedal is given no file for it.
    list += unit(r.absent.name.toLatin1(), r.absent.version.toLatin1(), 1, r.absent.index);
    // A name the catalog knows under an index it does not: its file goes and its row stays
    // unchecked.
    list += unit(r.unknownIndex.name.toLatin1(), r.unknownIndex.version.toLatin1(), 1, 0x7ABCDEF0u);
    // Neither the name nor the index is in the catalog.
    list += unit("UNKNOWN.ZD2", "1.00", 1, 0x7ABCDEF1u);
    list += unit(r.cut.name.toLatin1(), r.cut.version.toLatin1(), 1, r.cut.index);
    list += marker("<<<", 1);
    // As long as the lists a pedal keeps: a shorter one is not taken at its word.
    list = list.leftJustified(8502, '\0');

    m_pedal->clearFiles();
    // 800 pages in all, from which the free pages are counted.
    m_pedal->setTotalPages(800);
    m_pedal->setFile("FLST_SEQ.ZT2", list); // 3 pages
    m_pedal->setFile(r.same.name, bytesOfSize(r.same.bytes));
    // Empty files go whatever their names.
    m_pedal->setFile("EMPTY.ZD2", QByteArray());
    m_pedal->setFile(r.older.name, bytesOfSize(r.older.bytes));
    // A ZT2 file other than the list stays and counts with the other files.
    m_pedal->setFile("GUARDZDL.ZT2", pagesOfData(13));
    m_pedal->setFile(r.larger.name, bytesOfSize(r.larger.largestBytes));
    // What an interrupted upload leaves: the first parts of a file.
    m_pedal->setFile(r.cut.name, bytesOfSize(r.cut.bytes - 187));
    m_pedal->setFile(r.disabled.name, pagesOfData(1));
    m_pedal->setFile("UNKNOWN.ZD2", pagesOfData(1));
    m_pedal->setFile("EMPTY.BIN", QByteArray());
    m_pedal->setFile(r.unknownIndex.name, pagesOfData(1));
    m_pedal->setFile("NOTES.zd2", pagesOfData(1)); // not "ZD2": counted with the other files
    return r;
}

void TestInstalledEffects::secondGenerationRead_data()
{
    QTest::addColumn<bool>("newerCheck");
    QTest::addColumn<bool>("smallerCheck");
    QTest::addColumn<bool>("skips");
    QTest::newRow("both checks on") << true << true << false;
    QTest::newRow("version check off") << false << true << false;
    QTest::newRow("size check off") << true << false << false;
    QTest::newRow("updates skipped") << true << true << true;
}

void TestInstalledEffects::secondGenerationRead()
{
    QFETCH(bool, newerCheck);
    QFETCH(bool, smallerCheck);
    QFETCH(bool, skips);

    startPedal(DeviceManager::G1_Four);
    const Gen2Rows r = seedSecondGeneration();
    QVERIFY(r.same.row >= 0);
    AppGlobalVaribles::Instance()->setCheckForNewerVersionOfEffects(newerCheck);
    AppGlobalVaribles::Instance()->setCheckForSmallerSizeEffects(smallerCheck);
    // Starts from a cleared list, so every flag checked below was set by the read.
    EffectManager::Instance()->clearEffectList(2, EffectManager::UndefinedAction);
    // Flags a check that is off leaves alone, a check that is on recomputes.
    setRole(r.same.row, true, EffectModel::VersionUpdateAvailableRole);
    setRole(r.same.row, true, EffectModel::SmallSizeUpdateAvailableRole);
    // The skips fall on the rows that would be offered an update.
    setRole(r.older.row, skips, EffectModel::SkipVersionUpdateRole);
    setRole(r.larger.row, skips, EffectModel::SkipSmallSizeUpdateRole);
    // A stale count of 1, so the check below shows that the read replaced it.
    DeviceManager::Instance()->setCurrentFsPageSizeOnline(1);

    QSignalSpy progress(m_midi.get(), &Midi::readInstalledEffectsProgress);
    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen2(); }), ok);
    QCOMPARE(int(m_offThreadChanges), 0);
    QCOMPARE(progress.last().at(1).toFloat(), 100.0f);
    // A whole list gives no notice.
    QCOMPARE(m_midi->readNotice(), QString());

    // Empty files, disabled, unknown and unlisted ZD2 files are gone.
    QCOMPARE(m_pedal->fileNames(), (QStringList{"FLST_SEQ.ZT2", r.same.name, r.older.name, "GUARDZDL.ZT2",
                                                r.larger.name, r.cut.name, "NOTES.zd2"}));

    const int none = EffectManager::NoneAction;
    const int update = EffectManager::UpdateAction;
    struct Expect {
        Row row;
        bool checked;
        uint pages;
        QString version;
        bool newer;
        bool smaller;
        int action;
    };
    const QList<Expect> expects{
        {r.same, true, r.same.pages, r.same.version, !newerCheck, !smallerCheck, none},
        {r.older, true, r.older.pages, "0.50", newerCheck, false, newerCheck && !skips ? update : none},
        {r.larger, true, (r.larger.largestBytes + 4089) / 4090, r.larger.version, false, smallerCheck,
         smallerCheck && !skips ? update : none},
        // Never counted as installed whole: replaced by the next write, whatever the checks and skips.
        {r.cut, true, (r.cut.bytes - 187 + 4089) / 4090, r.cut.version, false, false, update},
        {r.disabled, false, 0, QString(), false, false, none},
        {r.absent, false, 0, r.absent.version, false, false, none},
        {r.unknownIndex, false, 0, QString(), false, false, none},
    };
    // Each row is checked for its flag, pages, file name, version, update offers and action; a row
    // not installed shows no file name.
    for (const Expect &e : expects) {
        const int row = e.row.row;
        QVERIFY2(checked(row) == e.checked, qPrintable(e.row.name));
        QCOMPARE(role(row, EffectModel::PageSizeInDeviceRole).toUInt(), e.pages);
        QCOMPARE(role(row, EffectModel::FileNameInDeviceRole).toString(), e.checked ? e.row.name : QString());
        QCOMPARE(role(row, EffectModel::VersionInDeviceRole).toString(), e.version);
        QVERIFY2(role(row, EffectModel::VersionUpdateAvailableRole).toBool() == e.newer, qPrintable(e.row.name));
        QVERIFY2(role(row, EffectModel::SmallSizeUpdateAvailableRole).toBool() == e.smaller, qPrintable(e.row.name));
        QCOMPARE(role(row, EffectModel::ActionRole).toInt(), e.action);
    }
    // No row that is not installed carries an action.
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (!checked(row))
            QCOMPARE(role(row, EffectModel::ActionRole).toInt(), none);
    }
    // 800 pages less FLST_SEQ.ZT2 (3), GUARDZDL.ZT2 (13) and NOTES.zd2 (1).
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), 783u);
    // The three other files are FLST_SEQ.ZT2, GUARDZDL.ZT2 and NOTES.zd2.
    QCOMPARE(model()->otherFilesInFsCountOnline(), 3u);
    // The list names files the pedal does not hold (the absent one, those deleted).
    QVERIFY(model()->pedalListFileNeedsRewrite());
}

void TestInstalledEffects::secondGenerationFailures_data()
{
    QTest::addColumn<int>("fault"); // -1: a file larger than the file system
    QTest::addColumn<int>("on");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("filesLeft");
    // 12 files left: none of the 12 seeded ones was deleted.
    QTest::newRow("file list lost") << int(Fault::NoReply) << int(Kind::FirstFileName) << "No answer Get File List"
                                    << 12;
    QTest::newRow("delete lost") << int(Fault::NoReply) << int(Kind::DeleteFile)
                                 << "Delete file, no answer from device" << 12;
    // The usage query comes after the deletions: five files are gone, so 7 remain.
    QTest::newRow("fs usage lost") << int(Fault::NoReply) << int(Kind::FsUsage) << "No answer getFsUsage()" << 7;
    // Nothing is deleted on the word of a listing that is not the file system's.
    QTest::newRow("file list names a file twice")
        << int(Fault::RepeatReply) << int(Kind::NextFileName)
        << "The pedal's file list is damaged: it names the file FLST_SEQ.ZT2 twice. The pedal was left as it is."
        << 12;
    // A file larger than the file system, as a damaged table gives it.
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);
    // One byte more than pages times payload per page; a 10-page file system with 4090 bytes a
    // page gives 40901. HUGE.ZD2 is added to the 12 seeded files, so 13 stay.
    const qint64 past = qint64(device->fwFsPageSize()) * qint64(Midi::filePagePayload) + 1;
    QTest::newRow("file listed larger than the file system")
        << -1 << 0
        << QStringLiteral("The pedal's file list is damaged: it gives the file HUGE.ZD2 a size of %1 bytes, more "
                          "than its whole file system holds. The pedal was left as it is.")
               .arg(past)
        << 13;
}

void TestInstalledEffects::secondGenerationFailures()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(QString, result);
    QFETCH(int, filesLeft);

    startPedal(DeviceManager::G1_Four);
    QVERIFY(seedSecondGeneration().same.row >= 0);
    if (fault < 0) {
        const Device *device = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);
        // The same size as the text of the data row gives.
        m_pedal->setFile("HUGE.ZD2", QByteArray(int(device->fwFsPageSize() * Midi::filePagePayload) + 1, '\0'));
    } else {
        m_pedal->injectFault(Fault(fault), Kind(on));
    }
    // A failed read leaves the page count as it was.
    const uint pagesBefore = DeviceManager::Instance()->currentFsPageSizeOnline();

    QSignalSpy progress(m_midi.get(), &Midi::readInstalledEffectsProgress);
    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen2(); }), result);
    QVERIFY(!fractions(progress).contains(100));
    QCOMPARE(m_pedal->fileNames().size(), filesLeft);
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), pagesBefore);
}

// Only a list of the very layout the writer writes says which files the pedal
// is to keep. Any other deletes nothing: the effects the pedal holds are
// marked as the catalog knows them, the list is marked for the next write to
// rewrite, and the user is told.
void TestInstalledEffects::secondGenerationDamagedListFile_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("damaged");

    // Set here, so availableRows reads the G1_Four catalog while the rows are made.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    const Row a = availableRows(1).value(0);
    const QByteArray good = unit(a.name.toLatin1(), a.version.toLatin1(), 1, a.index);
    const QByteArray group0 = marker(">>>", 0) + unit("BYPASS.ZD2", "", 1, 0) + marker("<<<", 0);
    // 8502 bytes, the size of a whole list.
    const auto whole = [](const QByteArray &units) { return units.leftJustified(8502, '\0'); };
    const QByteArray written = whole(group0 + marker(">>>", 1) + good + marker("<<<", 1));
    // A fixed seed gives the same noise on every run.
    QRandomGenerator random(31);
    QByteArray noise(8502, '\0');
    for (char &byte : noise)
        byte = char(random.bounded(256));

    QTest::newRow("whole, as the writer writes it") << written << false;
    // A null list: the pedal holds none, as a new or blank pedal.
    QTest::newRow("none") << QByteArray() << true;
    // Empty but not null: the pedal holds a list file of no bytes.
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("shorter than a unit") << good.left(25) << true;
    // One unit and 25 bytes more, not a whole number of units.
    QTest::newRow("a unit and a rest") << good + QByteArray(25, '\x01') << true;
    QTest::newRow("all bytes set") << QByteArray(26 * 3, '\xFF') << true;
    QTest::newRow("whole size, all bytes set") << QByteArray(8502, '\xFF') << true;
    QTest::newRow("whole size, all zero") << QByteArray(8502, '\0') << true;
    QTest::newRow("whole size, random") << noise << true;
    QTest::newRow("cut in its first part") << written.left(512) << true;
    // 8503 bytes, one past a whole list.
    QTest::newRow("one byte more") << written + '\0' << true;
    QTest::newRow("512 KB") << written.leftJustified(512 * 1024, '\0') << true;
    QTest::newRow("records without markers") << whole(unit("BYPASS.ZD2", "", 1, 0) + good) << true;
    QTest::newRow("no bypass group") << whole(marker(">>>", 1) + good + marker("<<<", 1)) << true;
    // A unit named ">>>" but with a version, an index and enabled byte 1 is no marker.
    QTest::newRow("a marker with the enabled byte set")
        << whole(group0 + unit(">>>", "1.23", 1, a.index) + good + marker("<<<", 1)) << true;
    // 13 name bytes and 5 version bytes fill their fields to the end.
    QTest::newRow("a name and a version filling their fields")
        << whole(group0 + marker(">>>", 1) + unit(QByteArray(13, 'N'), "12345", 1, a.index) + marker("<<<", 1))
        << true;
    // An enabled byte of 2, neither 0 nor 1.
    QTest::newRow("an enabled flag out of bounds")
        << whole(group0 + marker(">>>", 1) + unit(a.name.toLatin1(), "1.23", 2, a.index) + marker("<<<", 1)) << true;
}

void TestInstalledEffects::secondGenerationDamagedListFile()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, damaged);

    startPedal(DeviceManager::G1_Four);
    const Row a = availableRows(1).value(0);
    QVERIFY(a.row >= 0);
    EffectManager::Instance()->clearEffectList(2, EffectManager::UndefinedAction);
    m_pedal->clearFiles();
    // A null list means the pedal has no list file at all.
    if (!list.isNull())
        m_pedal->setFile("FLST_SEQ.ZT2", list);
    m_pedal->setFile(a.name, bytesOfSize(a.bytes));
    m_pedal->setFile("UNKNOWN.ZD2", pagesOfData(1));
    m_pedal->setFile("EMPTY.ZD2", QByteArray());
    const QStringList files = m_pedal->fileNames();
    // Set to the opposite of what the read should leave, so the read has to set it.
    model()->setPedalListFileNeedsRewrite(!damaged);

    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen2(); }), ok);
    const QString notice = list.isNull() ? QStringLiteral("The pedal has no effect list yet, so the import deleted no "
                                                         "effect from the pedal and shows the effects it holds as "
                                                         "the catalog knows them. The next write gives the pedal its "
                                                         "effect list.")
                                         : Midi::damagedListText();
    QCOMPARE(m_midi->readNotice(), damaged ? notice : QString());
    QCOMPARE(model()->pedalListFileNeedsRewrite(), damaged);
    // The effect the pedal holds is checked either way; with a damaged list it is known by its
    // file name alone.
    QVERIFY(checked(a.row));
    QCOMPARE(role(a.row, EffectModel::FileNameInDeviceRole).toString(), a.name);
    QCOMPARE(role(a.row, EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    // Only that effect: UNKNOWN.ZD2 and EMPTY.ZD2 check no row.
    QCOMPARE(model()->checkedEffectsCount(), 1);
    if (!damaged) {
        QCOMPARE(role(a.row, EffectModel::VersionInDeviceRole).toString(), a.version);
        // From a whole list, the unlisted and empty ZD2 files are deleted.
        QCOMPARE(m_pedal->fileNames(), (QStringList{"FLST_SEQ.ZT2", a.name}));
        return;
    }
    // Nothing of a damaged list is taken, nothing is deleted; what is kept
    // counts with the other files.
    QCOMPARE(role(a.row, EffectModel::VersionInDeviceRole).toString(), QString());
    QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 0);
    QCOMPARE(m_pedal->fileNames(), files);
    // All but the effect's own file count as other, the list file among them when there is one.
    QCOMPARE(model()->otherFilesInFsCountOnline(), uint(files.size() - 1));
    // A list larger than a whole one is not read at all.
    if (list.size() > 8502)
        QCOMPARE(m_pedal->messageCount(Kind::ReadPart), 0);
}

void TestInstalledEffects::secondGenerationListFileTruth_data()
{
    QTest::addColumn<QString>("shape"); // "whole", "cut" (in its second part), "garbled", "none"
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("installed"); // held and checked after the read
    QTest::addColumn<bool>("rewrite");
    const QStringList ab{"a", "b"};
    QTest::newRow("names what the pedal holds") << "whole" << ab << ab << false;
    // c is listed but not held, so the list has to be rewritten.
    QTest::newRow("names a file the pedal does not hold") << "whole" << QStringList{"a", "b", "c"} << ab << true;
    // As on every read, a ZD2 file a whole list does not enable goes.
    QTest::newRow("leaves out a file the pedal holds") << "whole" << QStringList{"a"} << QStringList{"a"} << false;
    // The last record lies past byte 512, where the list is cut.
    QTest::newRow("cut short in its second part") << "cut" << ab << ab << true;
    QTest::newRow("a record outside any group") << "garbled" << ab << ab << true;
    QTest::newRow("no list at all") << "none" << QStringList() << ab << true;
}

void TestInstalledEffects::secondGenerationListFileTruth()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, installed);
    QFETCH(bool, rewrite);

    startPedal(DeviceManager::G1_Four);
    const QList<Row> rows = availableRows(20);
    QCOMPARE(rows.size(), 20);
    // a, b and c are the first three rows; rows 3 to 19 are the filler for the cut list.
    const QHash<QString, Row> named{{"a", rows.at(0)}, {"b", rows.at(1)}, {"c", rows.at(2)}};
    const auto record = [](const Row &row) { return unit(row.name.toLatin1(), row.version.toLatin1(), 1, row.index); };
    QByteArray list = marker(">>>", 0) + unit("BYPASS.ZD2", "", 1, 0) + marker("<<<", 0) + marker(">>>", 1);
    for (const QString &key : listed) {
        // Effects the pedal does not hold push the last one past the first 512 bytes.
        if (shape == QLatin1String("cut") && key == listed.last())
            for (int i = 3; i < 20; ++i)
                list += record(rows.at(i));
        list += record(named.value(key));
    }
    list += marker("<<<", 1);
    // A record after the group's closing marker.
    if (shape == QLatin1String("garbled"))
        list += record(named.value("b"));
    list = list.leftJustified(8502, '\0');
    // Cut to 512 bytes, after the filler has pushed the last listed record past it.
    if (shape == QLatin1String("cut"))
        list.truncate(512);

    EffectManager::Instance()->clearEffectList(2, EffectManager::UndefinedAction);
    m_pedal->clearFiles();
    if (shape != QLatin1String("none"))
        m_pedal->setFile("FLST_SEQ.ZT2", list);
    // The pedal holds only a and b.
    for (const char *key : {"a", "b"})
        m_pedal->setFile(named.value(key).name, bytesOfSize(named.value(key).bytes));
    // Set to the opposite of the expected value, so the read has to set it.
    model()->setPedalListFileNeedsRewrite(!rewrite);

    QCOMPARE(onJobThread([this]() { return m_midi->readInstalledEffectsGen2(); }), ok);
    QCOMPARE(model()->pedalListFileNeedsRewrite(), rewrite);
    // Only a whole list passes without a notice.
    QCOMPARE(m_midi->readNotice().isEmpty(), shape == QLatin1String("whole"));
    for (const char *key : {"a", "b", "c"}) {
        const Row row = named.value(key);
        QVERIFY2(checked(row.row) == installed.contains(key), key);
        // A file stays on the pedal exactly when its row ends up checked.
        QVERIFY2(m_pedal->hasFile(row.name) == installed.contains(key), key);
        // No row gets an action, since the files hold the catalog's own versions and sizes.
        QCOMPARE(role(row.row, EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    }
    QCOMPARE(model()->checkedEffectsCount(), installed.size());
}

QTEST_GUILESS_MAIN(TestInstalledEffects)
#include "tst_installedeffects.moc"
