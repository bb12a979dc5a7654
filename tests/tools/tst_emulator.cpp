// The emulated pedal's protocol behaviour, driven by raw messages: what it
// answers, what it refuses, the state it keeps and the faults it injects.

#include "emulatedpedal.h"
#include "emulatortestutil.h"
#include "pedalcodec.h"
#include "pedalprofile.h"
#include "pedalstatestore.h"
#include "virtualmidibus.h"
#include "virtualmidiport.h"

#include "devicemanager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace EmulatorTest;
using Mode = EmulatedPedal::Mode;
using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;

namespace {

// The model id byte put in every raw message here; catalogProfiles checks that the G1 Four
// profile's id is 110, which is 0x6E.
const unsigned char G1FourId = 0x6E;

// Returns an empty Bytes when there are zero or several replies, so any comparison with an
// expected message fails on a wrong reply count.
Bytes only(const EmulatedPedal::Response &r)
{
    return r.replies.size() == 1 ? r.replies.front() : Bytes();
}

// The pedal's reply to a part request is the data of the next part.
QByteArray readWhole(EmulatedPedal &pedal, const QString &name, int parts)
{
    QByteArray data;
    // Opens the named file for reading; the reply is discarded.
    only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 20 02 00 00 00 00 00 00 00 00 00"), name)));
    // Each part takes a check, a part request and a second check, and only the reply to the second
    // check carries data; a 1025-byte file needs parts = 3.
    for (int i = 0; i < parts; ++i) {
        pedal.receive(maker(G1FourId, hex("60 05 00")));
        pedal.receive(maker(G1FourId, hex("60 22 14 2F 60 00 0C 00 04 00 00 00")));
        const Bytes part = only(pedal.receive(maker(G1FourId, hex("60 05 00"))));
        // A reply shorter than 17 bytes, or with a non-zero byte 7, ends the read early, as with
        // the end-of-file reply in readEndsEarlyAndNotFound.
        if (part.size() < 17 || part[7] != 0x00)
            break;
        // The payload is unpacked from byte 11 up to the five-byte checksum that sits before the
        // last byte.
        const QByteArray bytes = PedalCodec::unpack(part, 11, part.size() - 6);
        if (PedalCodec::crc(bytes) != PedalCodec::readUint5(part, part.size() - 6))
            return QByteArray("crc mismatch");
        data.append(bytes);
    }
    return data;
}

void upload(EmulatedPedal &pedal, const QString &name, const QByteArray &data)
{
    // The first message puts the pedal in file mode; writeRefusals leaves it out to show a write
    // refused without it.
    pedal.receive(maker(G1FourId, hex("60 27")));
    pedal.receive(named(G1FourId, hex("F0 52 00 00 60 20 01 00 00 00 00 00 00 00 00 00"), name));
    // Data goes in 512-byte parts, each preceded by a check: 1025 bytes are sent as 512, 512 and 1
    // byte. Replies are not read here; callers look at rejectedCount and the stored file.
    for (int at = 0; at < data.size(); at += 512) {
        pedal.receive(maker(G1FourId, hex("60 05 00")));
        pedal.receive(writePart(G1FourId, data.mid(at, 512)));
    }
    // These two messages end the transfer; writeAndReadBack checks that transferOpen is false
    // afterwards.
    pedal.receive(maker(G1FourId, hex("60 21 40 00 00 00 00 00")));
    pedal.receive(maker(G1FourId, hex("60 09 00")));
}

} // namespace

class TestEmulator : public QObject
{
    Q_OBJECT

private:
    PedalProfile g1Four() const { return PedalProfile::fromCatalog(DeviceManager::G1_Four); }

private slots:
    void catalogProfiles_data();
    void catalogProfiles();
    void identityAndMode_data();
    void identityAndMode();
    void ignoresWhatIsNotForIt_data();
    void ignoresWhatIsNotForIt();
    void fileInformationAndListing();
    void writeAndReadBack_data();
    void writeAndReadBack();
    void writeRefusals_data();
    void writeRefusals();
    void readEndsEarlyAndNotFound();
    void deleteAndUsage();
    void spaceRunsOut();
    void flashEraseAndBlocks_data();
    void flashEraseAndBlocks();
    void imageExposedAfterRestart();
    void brokenImage_data();
    void brokenImage();
    void firstGenerationImageInstallsEffects();
    void patchesKeepOnlyInstalledEffects();
    void bankAndProgram();
    void faults_data();
    void faults();
    void busPairsAndDelivers();
    void busDisappearAndSlowReplies();
    void stateRoundTrip();
    void stateRefusesForeignOrTamperedFolders();
    void commandLineRefusesBadArguments_data();
    void commandLineRefusesBadArguments();
};

void TestEmulator::catalogProfiles_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    QTest::addColumn<uint>("flashSize");
    QTest::addColumn<uint>("filePages");
    QTest::newRow("MS-50G") << int(DeviceManager::MS_50G) << 88 << 0 << 0x400000u << 700u;
    // The G1 Four's id 110 is the value of G1FourId used in the raw messages below.
    QTest::newRow("G1 Four") << int(DeviceManager::G1_Four) << 110 << 12 << 0x400000u << 755u;
    QTest::newRow("G3n") << int(DeviceManager::G3n) << 110 << 2 << 0x800000u << 1685u;
}

void TestEmulator::catalogProfiles()
{
    QFETCH(int, number);
    const PedalProfile p = PedalProfile::fromCatalog(number);
    QVERIFY(p.isValid());
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(uint, flashSize);
    QFETCH(uint, filePages);
    QCOMPARE(int(p.id), id);
    QCOMPARE(int(p.subId), subId);
    QCOMPARE(p.flashSize, flashSize);
    QCOMPARE(p.fileSystemPages(), filePages);
    QCOMPARE(p.defaultPortName(), QStringLiteral("ZOOM ") + p.name);
    // Checked in every row: this model number is not in the catalog, so its profile is invalid.
    QVERIFY(!PedalProfile::fromCatalog(DeviceManager::MS_50G_Plus).isValid());
}

void TestEmulator::identityAndMode_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<QByteArray>("modeReply");
    // The expected replies are written as hex text and turned into bytes with hex(); the normal
    // and update rows differ only in the mode reply.
    QTest::newRow("G1 Four normal") << int(DeviceManager::G1_Four) << false
                                    << QByteArray("F07E000602526E000C00322E3030F7") << QByteArray("F052006E000BF7");
    QTest::newRow("G1 Four update") << int(DeviceManager::G1_Four) << true
                                    << QByteArray("F07E000602526E000C00322E3030F7") << QByteArray("F052006E0000F7");
    QTest::newRow("MS-50G") << int(DeviceManager::MS_50G) << false
                            << QByteArray("F07E0006025258000000322E3030F7") << QByteArray("F0520058000BF7");
}

void TestEmulator::identityAndMode()
{
    QFETCH(int, number);
    QFETCH(bool, update);
    QFETCH(QByteArray, identity);
    QFETCH(QByteArray, modeReply);
    const PedalProfile p = PedalProfile::fromCatalog(number);
    EmulatedPedal pedal(p, update ? Mode::FirmwareUpdate : Mode::Normal);
    QCOMPARE(only(pedal.receive(hex("F0 7E 00 06 01 F7"))), hex(identity.constData()));
    QCOMPARE(only(pedal.receive(maker(p.id, hex("01")))), hex(modeReply.constData()));
    // PC mode answers in both modes; any reply will do for the program, ours is the plain good one.
    QCOMPARE(only(pedal.receive(maker(p.id, hex("52")))), maker(p.id, hex("00 00")));
    QVERIFY(pedal.pcMode());
    // Both setters change the next identity reply: the override replaces bytes 6 and 8 (0x0C
    // becomes 0x01 for the G1 Four), and the revision fills the four bytes from byte 10.
    pedal.setRevision("1.23");
    pedal.setIdentityOverride(0x6E, 0x01);
    const Bytes other = only(pedal.receive(hex("F0 7E 00 06 01 F7")));
    QCOMPARE(other[6], 0x6E);
    QCOMPARE(other[8], 0x01);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(other.data()) + 10, 4), QByteArray("1.23"));
    // Two identity requests, plus the mode query and the PC mode request, make four messages in
    // all.
    QCOMPARE(pedal.messageCount(Kind::Identity), 2);
    QCOMPARE(pedal.messageCount(Kind::Any), 4);
}

void TestEmulator::ignoresWhatIsNotForIt_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QByteArray>("message");
    // Each row is a message the pedal must drop without any reply, counted once in ignoredCount.
    QTest::newRow("another model's id") << false << QByteArray("F0 52 00 58 01 F7");
    QTest::newRow("fs command in update mode") << true << QByteArray("F0 52 00 6E 60 29 F7");
    QTest::newRow("flash erase in normal mode") << false << QByteArray("F0 52 00 6E 0A 00 00 00 00 00 00 00 01 00 00 F7");
    QTest::newRow("patch request in update mode") << true << QByteArray("F0 52 00 6E 29 F7");
    QTest::newRow("data byte with top bit") << false << QByteArray("F0 52 00 6E 60 25 00 00 C1 00 F7");
    QTest::newRow("mode query too long") << false << QByteArray("F0 52 00 6E 01 00 F7");
    QTest::newRow("unknown command") << false << QByteArray("F0 52 00 6E 7D F7");
    QTest::newRow("not sysex") << false << QByteArray("90 40 7F");
}

void TestEmulator::ignoresWhatIsNotForIt()
{
    QFETCH(bool, update);
    QFETCH(QByteArray, message);
    EmulatedPedal pedal(g1Four(), update ? Mode::FirmwareUpdate : Mode::Normal);
    const EmulatedPedal::Response r = pedal.receive(hex(message.constData()));
    QVERIFY(r.replies.empty());
    QCOMPARE(pedal.ignoredCount(), 1);
}

void TestEmulator::fileInformationAndListing()
{
    EmulatedPedal pedal(g1Four());
    // Files are listed in the order they are set, which the listing below relies on.
    pedal.setFile("FLST_SEQ.ZT2", QByteArray(8502, '\0'));
    pedal.setFile("AMP1.ZD2", pattern(5000, 1));
    pedal.setFile("GUARDZDL.ZT2", pattern(1040, 2));

    // A found file is answered with 4 in byte 5, its name NUL-terminated from byte 15 and its size
    // as a five-byte value at byte 30.
    const Bytes info = only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 25 00 00"), "AMP1.ZD2")));
    QVERIFY(info.size() >= 35);
    QCOMPARE(info[5], 4);
    QCOMPARE(QString::fromLatin1(reinterpret_cast<const char *>(info.data()) + 15), QStringLiteral("AMP1.ZD2"));
    QCOMPARE(PedalCodec::readUint5(info, 30), 5000u);
    QCOMPARE(info.back(), 0xF7);

    const Bytes missing = only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 25 00 00"), "NONE.ZD2")));
    // A missing name gets this fixed reply, the same one given for a missing read and for a second
    // delete.
    QCOMPARE(missing, maker(G1FourId, hex("60 03 7A 7F 7F 7F 0F")));

    QStringList listed;
    Bytes reply = only(pedal.receive(maker(G1FourId, hex("60 25 00 00 2A 00"))));
    // The loop goes on while byte 5 is 4; the reply after the last name has another value and ends
    // it.
    while (reply.size() > 5 && reply[5] == 4) {
        listed << QString::fromLatin1(reinterpret_cast<const char *>(reply.data()) + 15);
        reply = only(pedal.receive(maker(G1FourId, hex("60 26 00 00 2A 00"))));
    }
    QCOMPARE(listed, QStringList({"FLST_SEQ.ZT2", "AMP1.ZD2", "GUARDZDL.ZT2"}));
    // One first-name request, then three next requests: two return names and the third ends the
    // list. The info count covers AMP1.ZD2 and NONE.ZD2.
    QCOMPARE(pedal.messageCount(Kind::FirstFileName), 1);
    QCOMPARE(pedal.messageCount(Kind::NextFileName), 3);
    QCOMPARE(pedal.messageCount(Kind::FileInfo), 2);
}

void TestEmulator::writeAndReadBack_data()
{
    // Sizes cross the 512-byte part boundary and the page boundary: deleteAndUsage shows that a
    // page holds 4090 bytes, so 4091 bytes need two pages.
    QTest::addColumn<int>("size");
    QTest::newRow("one byte") << 1;
    QTest::newRow("one part") << 512;
    QTest::newRow("three parts") << 1025;
    QTest::newRow("two pages") << 4091;
}

void TestEmulator::writeAndReadBack()
{
    QFETCH(int, size);
    EmulatedPedal pedal(g1Four());
    const QByteArray data = pattern(size, size);
    upload(pedal, "DLY1.ZD2", data);
    QCOMPARE(pedal.rejectedCount(), 0);
    QCOMPARE(pedal.file("DLY1.ZD2"), data);
    QVERIFY(!pedal.transferOpen());
    // For example 4091 bytes take pagesFor(4091) = 2 pages.
    QCOMPARE(pedal.usedPages(), EmulatedPedal::pagesFor(unsigned(size)));
    QCOMPARE(readWhole(pedal, "DLY1.ZD2", (size + 511) / 512), data);
    // One write part per 512 bytes, rounded up: 1 byte gives 1 and 1025 bytes give 3.
    QCOMPARE(pedal.messageCount(Kind::WritePart), (size + 511) / 512);
}

void TestEmulator::writeRefusals_data()
{
    // open decides whether file mode is entered first, crcDelta spoils the part's checksum, and
    // nameAccepted is the expected answer to the name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("crcDelta");
    QTest::addColumn<bool>("nameAccepted");
    QTest::newRow("checksum off by one") << "NEW.ZD2" << true << 1 << true;
    QTest::newRow("file exists") << "OLD.ZD2" << true << 0 << false;
    QTest::newRow("no file mode") << "NEW.ZD2" << false << 0 << false;
    // The name is 13 characters long and is refused for its length alone.
    QTest::newRow("name of 13 bytes") << "ABCDEFGHI.ZD2" << true << 0 << false;
    QTest::newRow("wildcard in name") << "A*.ZD2" << true << 0 << false;
}

void TestEmulator::writeRefusals()
{
    QFETCH(QString, name);
    QFETCH(bool, open);
    QFETCH(int, crcDelta);
    QFETCH(bool, nameAccepted);
    EmulatedPedal pedal(g1Four());
    // Present before the write, so the "file exists" row must refuse the name and keep this
    // content.
    pedal.setFile("OLD.ZD2", "old");
    if (open)
        pedal.receive(maker(G1FourId, hex("60 27")));
    const Bytes nameReply = only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 20 01 00 00 00 00 00 00 00 00 00"), name)));
    QVERIFY(nameReply.size() > 5);
    QCOMPARE(nameReply[5] == 4, nameAccepted);
    // The check is answered the same way in every row, whatever happened to the name.
    QCOMPARE(only(pedal.receive(maker(G1FourId, hex("60 05 00")))), maker(G1FourId, hex("60 03 00 00 00 00 00")));
    const Bytes partReply = only(pedal.receive(writePart(G1FourId, pattern(300, 3), crcDelta)));
    QVERIFY(partReply.size() > 5);
    QVERIFY(partReply[5] != 4); // a refused name leaves nothing to write into
    QCOMPARE(pedal.file("OLD.ZD2"), QByteArray("old"));
    if (nameAccepted)
        QCOMPARE(pedal.file(name), QByteArray()); // created empty, the bad part not taken
    else
        QCOMPARE(pedal.hasFile(name), name == "OLD.ZD2");
    // With an accepted name only the bad part is rejected; with a refused name both the name and
    // the part are.
    QCOMPARE(pedal.rejectedCount(), nameAccepted ? 1 : 2);
}

void TestEmulator::readEndsEarlyAndNotFound()
{
    EmulatedPedal pedal(g1Four());
    pedal.setFile("SHORT.ZD2", pattern(100, 4));
    // The name has no extension and no such file exists, so the read is answered with the
    // not-found reply.
    QCOMPARE(only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 20 02 00 00 00 00 00 00 00 00 00"), "NONE"))),
             maker(G1FourId, hex("60 03 7A 7F 7F 7F 0F")));
    // 100 bytes fit in a single part.
    QCOMPARE(readWhole(pedal, "SHORT.ZD2", 1), pattern(100, 4));
    // Asking past the end: the part request is acknowledged, the next check ends the file.
    pedal.receive(maker(G1FourId, hex("60 05 00")));
    pedal.receive(maker(G1FourId, hex("60 22 14 2F 60 00 0C 00 04 00 00 00")));
    QCOMPARE(only(pedal.receive(maker(G1FourId, hex("60 05 00")))),
             maker(G1FourId, hex("60 04 22 01 00 00 00 7F 7F 7F 7F 0F")));
    // A part request without an open read is refused.
    pedal.receive(maker(G1FourId, hex("60 21 40 00 00 00 00 00")));
    // The refusal carries 0x03 in byte 5.
    QCOMPARE(only(pedal.receive(maker(G1FourId, hex("60 22 14 2F 60 00 0C 00 04 00 00 00"))))[5], 0x03);
}

void TestEmulator::deleteAndUsage()
{
    EmulatedPedal pedal(g1Four());
    // Ten pages of 4090 bytes; the file below takes two of them.
    pedal.setTotalPages(10);
    pedal.setFile("A.ZD2", pattern(4091, 5)); // two pages
    const Bytes usage = only(pedal.receive(maker(G1FourId, hex("60 29"))));
    QCOMPARE(usage.size(), size_t(27));
    // The total is 10 × 4090 = 40900 bytes, and the free space is what the eight unused pages
    // hold.
    QCOMPARE(PedalCodec::readUint5(usage, 11), 40900u);
    QCOMPARE(PedalCodec::readUint5(usage, 16), 8u * 4090u);
    QCOMPARE(only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 24"), "A.ZD2"))),
             maker(G1FourId, hex("60 03 00 00 00 00 00")));
    // Deleting the same name again gets the not-found reply.
    QCOMPARE(only(pedal.receive(named(G1FourId, hex("F0 52 00 00 60 24"), "A.ZD2"))),
             maker(G1FourId, hex("60 03 7A 7F 7F 7F 0F")));
    // Deleting the file returns both of its pages.
    QCOMPARE(pedal.freePages(), 10u);
}

void TestEmulator::spaceRunsOut()
{
    EmulatedPedal pedal(g1Four());
    pedal.setTotalPages(1);
    pedal.receive(maker(G1FourId, hex("60 27")));
    pedal.receive(named(G1FourId, hex("F0 52 00 00 60 20 01 00 00 00 00 00 00 00 00 00"), "BIG.ZD2"));
    int accepted = 0;
    // No check is sent between parts here, and parts are still taken until space runs out; nine
    // tries leave room to see the first refusal.
    for (int i = 0; i < 9; ++i) {
        const Bytes r = only(pedal.receive(writePart(G1FourId, pattern(512, i))));
        if (r[5] != 4)
            break;
        ++accepted;
    }
    // 7 × 512 = 3584 bytes fit in one 4090-byte page, while 8 × 512 = 4096 would need a second
    // page.
    QCOMPARE(accepted, 7); // 3584 bytes fit in one page, the eighth part needs a second
    QCOMPARE(pedal.file("BIG.ZD2").size(), 3584);
}

void TestEmulator::flashEraseAndBlocks_data()
{
    QTest::addColumn<quint32>("eraseAddress");
    QTest::addColumn<quint32>("eraseCount");
    QTest::addColumn<int>("crcDelta");
    QTest::addColumn<bool>("eraseOk");
    QTest::addColumn<bool>("blockOk");
    QTest::newRow("good") << 0x102000u << 0x2000u << 0 << true << true;
    QTest::newRow("bad block checksum") << 0x102000u << 0x2000u << 1 << true << false;
    // 0x102800 is not a multiple of 0x1000, unlike the accepted erase at 0x102000.
    QTest::newRow("unaligned erase") << 0x102800u << 0x1000u << 0 << false << true;
    // 0x3FF000 + 0x2000 = 0x401000 ends past the 0x400000 bytes of flash.
    QTest::newRow("erase past the end") << 0x3FF000u << 0x2000u << 0 << false << true;
    QTest::newRow("erase of nothing") << 0x102000u << 0u << 0 << false << true;
}

void TestEmulator::flashEraseAndBlocks()
{
    QFETCH(quint32, eraseAddress);
    QFETCH(quint32, eraseCount);
    QFETCH(int, crcDelta);
    QFETCH(bool, eraseOk);
    QFETCH(bool, blockOk);
    // Flash messages are handled in firmware update mode; the flash is filled with 0x5A so that
    // erased cells (0xFF) differ from untouched ones.
    EmulatedPedal pedal(g1Four(), Mode::FirmwareUpdate);
    QCOMPARE(pedal.flashSize(), 0x400000u);
    pedal.setFlash(QByteArray(0x400000, '\x5A'));
    const Bytes good = maker(G1FourId, hex("00 00"));
    // An accepted erase is answered with the same reply as an accepted block; a refused one with
    // something else.
    QCOMPARE(only(pedal.receive(eraseMessage(G1FourId, eraseAddress, eraseCount))) == good, eraseOk);
    if (eraseOk)
        QCOMPARE(pedal.flash(eraseAddress, eraseCount), QByteArray(int(eraseCount), char(0xFF)));
    else
        QCOMPARE(pedal.flash(0x102000, 0x1000), QByteArray(0x1000, '\x5A'));

    const QByteArray block = pattern(2048, 7);
    const Bytes message = blockMessage(G1FourId, 0x102000, block, crcDelta);
    // A block message for 2048 data bytes is 2359 bytes long.
    QCOMPARE(message.size(), size_t(2359));
    QCOMPARE(only(pedal.receive(message)) == good, blockOk);
    const QByteArray now = pedal.flash(0x102000, 2048);
    if (!blockOk) {
        // A refused block changes nothing: the cells are still erased, or still 0x5A.
        QCOMPARE(now, QByteArray(2048, eraseOk ? char(0xFF) : '\x5A'));
    } else if (eraseOk) {
        QCOMPARE(now, block);
        QCOMPARE(pedal.programmedOverUnerased(), 0);
    } else {
        // Writing over cells that were not erased only clears bits, as flash does.
        QVERIFY(pedal.programmedOverUnerased() > 0);
        for (int i = 0; i < 2048; ++i)
            QCOMPARE(now[i], char(block[i] & 0x5A));
    }
    // The closing message is answered like the others and counted once in writeCompletedCount.
    QCOMPARE(only(pedal.receive(maker(G1FourId, hex("04")))), good);
    QCOMPARE(pedal.writeCompletedCount(), 1);
    // Every row has the erase or the block accepted, so the partition is expected to be marked
    // written each time.
    QVERIFY(pedal.fsPartitionWritten() == (eraseOk || blockOk));
}

void TestEmulator::imageExposedAfterRestart()
{
    const PedalProfile p = g1Four();
    EmulatedPedal pedal(p, Mode::FirmwareUpdate);
    pedal.setFile("STALE.ZD2", "x");
    // EXACT.ZD2 fills one 4090-byte page, ONEMORE.ZD2 needs a second, and EMPTY.ZD2 has no data,
    // so page chaining is tried at its edges.
    const QList<QPair<QString, QByteArray>> files{
        {"FLST_SEQ.ZT2", pattern(8502, 10)}, {"GUARDZDL.ZT2", pattern(1040, 11)},
        {"EXACT.ZD2", pattern(4090, 12)}, {"ONEMORE.ZD2", pattern(4091, 13)}, {"EMPTY.ZD2", QByteArray()}};
    QByteArray image = buildImage(2, p.fsPageCount, files);
    // The image is a whole number of 4096-byte units, so one erase covers all of it before the
    // 2048-byte blocks are written.
    QCOMPARE(image.size() % 4096, 0);
    QCOMPARE(pedal.receive(eraseMessage(G1FourId, p.fsOffset, quint32(image.size()))).replies.size(), size_t(1));
    for (int at = 0; at < image.size(); at += 2048)
        QCOMPARE(only(pedal.receive(blockMessage(G1FourId, p.fsOffset + quint32(at), image.mid(at, 2048)))),
                 maker(G1FourId, hex("00 00")));
    pedal.receive(maker(G1FourId, hex("04")));
    QCOMPARE(pedal.fileNames(), QStringList({"STALE.ZD2"})); // nothing changes before the restart

    // The image is read only at restart: every file in it is exposed, in image order, and
    // STALE.ZD2 is gone.
    pedal.restart(Mode::Normal);
    QCOMPARE(pedal.imageErrors(), QStringList());
    QStringList names;
    for (const auto &f : files)
        names << f.first;
    QCOMPARE(pedal.fileNames(), names);
    for (const auto &f : files)
        QCOMPARE(pedal.file(f.first), f.second);
    // The restart clears the written mark, which is why the second restart below reads no image
    // and keeps the removal.
    QVERIFY(!pedal.fsPartitionWritten());
    // A second restart without a new write keeps what normal mode changed.
    pedal.removeFile("EMPTY.ZD2");
    pedal.restart(Mode::Normal);
    QVERIFY(!pedal.hasFile("EMPTY.ZD2"));
}

void TestEmulator::brokenImage_data()
{
    // Each row overwrites bytes of a two-file image at an offset, and gives the files expected to
    // survive and one error expected among imageErrors.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("survivors");
    QTest::addColumn<QString>("error");
    // Damage to the file-system header or the address block loses every file.
    QTest::newRow("header") << 0 << QByteArray::fromHex("00") << QStringList() << "no file-system header";
    QTest::newRow("address block") << 0x3001 << QByteArray::fromHex("00") << QStringList() << "no address block header";
    // The second page of A.ZD2 (page index 2 at 0xC000) points back to a wrong page.
    QTest::newRow("previous link") << 0xC000 << QByteArray::fromHex("0500") << QStringList({"B.ZD2"})
                                   << "A.ZD2: broken page header at page 2";
    // FF 7F read little-endian is 32767, the page index in the expected error, and it breaks A.ZD2
    // alone.
    QTest::newRow("next link out of range") << 0xB002 << QByteArray::fromHex("FF7F") << QStringList({"B.ZD2"})
                                            << "A.ZD2: bad page index 32767";
    // Breaking B.ZD2's page length drops only B.ZD2.
    QTest::newRow("page length") << 0xD004 << QByteArray::fromHex("FB0F") << QStringList({"A.ZD2"})
                                 << "B.ZD2: broken page header at page 3";
}

void TestEmulator::brokenImage()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, survivors);
    QFETCH(QString, error);
    const PedalProfile p = g1Four();
    EmulatedPedal pedal(p, Mode::FirmwareUpdate);
    QByteArray image = buildImage(2, p.fsPageCount, {{"A.ZD2", pattern(5000, 1)}, {"B.ZD2", pattern(10, 2)}});
    image.replace(offset, bytes.size(), bytes);
    QByteArray flash = pedal.flash();
    // The image is put into a copy of the flash at the partition offset and marked written, so
    // restart parses it without any erase or block messages.
    flash.replace(int(p.fsOffset), image.size(), image);
    pedal.setFlash(flash);
    pedal.setFsPartitionWritten(true);
    pedal.restart(Mode::Normal);
    QCOMPARE(pedal.fileNames(), survivors);
    // On failure all errors are printed joined, since the row checks only that one of them is
    // present.
    QVERIFY2(pedal.imageErrors().contains(error), qPrintable(pedal.imageErrors().join("; ")));
}

void TestEmulator::firstGenerationImageInstallsEffects()
{
    const PedalProfile p = PedalProfile::fromCatalog(DeviceManager::MS_50G);
    EmulatedPedal pedal(p, Mode::FirmwareUpdate);
    // Each effect file stores its index as four little-endian bytes from byte 64, so 0x01000010
    // gives 10 00 00 01 there.
    auto zdl = [](quint32 index) {
        QByteArray f = pattern(1200, int(index));
        for (int i = 0; i < 4; ++i)
            f[64 + i] = char((index >> (8 * i)) & 0xFF);
        return f;
    };
    // The list names COMP.ZDL between marker strings at fixed offsets and does not name
    // HIDDEN.ZDL; 18 more bytes make it 4108 bytes, one page and a little more.
    QByteArray list(4090, '\0');
    list.replace(0, 3, ">>>");
    list.replace(26, 3, "<<<");
    list.replace(39, 3, ">>>");
    list.replace(52, 8, "COMP.ZDL");
    list.replace(65, 3, "<<<");
    const QByteArray zdt = list + QByteArray(18, '\0');
    const QByteArray image = buildImage(1, p.fsPageCount,
                                        {{"FLST_SEQ.ZDT", zdt}, {"COMP.ZDL", zdl(0x01000010)}, {"HIDDEN.ZDL", zdl(0x02000020)}});
    pedal.receive(eraseMessage(p.id, p.fsOffset, quint32(image.size())));
    for (int at = 0; at < image.size(); at += 2048)
        pedal.receive(blockMessage(p.id, p.fsOffset + quint32(at), image.mid(at, 2048)));
    // Every erase and block message was taken before the restart.
    QCOMPARE(pedal.rejectedCount(), 0);
    pedal.restart(Mode::Normal);
    QCOMPARE(pedal.imageErrors(), QStringList());
    QCOMPARE(pedal.fileNames(), QStringList({"FLST_SEQ.ZDT", "COMP.ZDL", "HIDDEN.ZDL"}));
    QCOMPARE(pedal.installedEffects(), QSet<quint32>({0x01000010u})); // only what the list names
}

void TestEmulator::patchesKeepOnlyInstalledEffects()
{
    const PedalProfile p = PedalProfile::fromCatalog(DeviceManager::MS_50G);
    EmulatedPedal pedal(p);
    pedal.setInstalledEffects({0x10, 0x1234567});
    // A patch is six 18-byte slots and a 13-byte tail: 6 × 18 + 13 = 121 bytes.
    QCOMPARE(pedal.patchSize(), 6 * 18 + 13);

    QByteArray body;
    QByteArray empty(18, '\0');
    // The first slot is the empty one, marked by 1 in byte 0; the reply puts this slot in place of
    // every effect that is not installed.
    empty[0] = 0x01;
    body.append(empty);
    for (quint32 index : {0x10u, 0x11u, 0x1234567u, 0x99u, 0x10u}) {
        QByteArray slot(18, '\0');
        // Each slot holds its effect index shifted left by one, in four little-endian bytes; 0x10
        // appears twice and 0x11 and 0x99 are not installed.
        const quint32 v = index << 1;
        for (int i = 0; i < 4; ++i)
            slot[i] = char((v >> (8 * i)) & 0xFF);
        body.append(slot);
    }
    // Three bytes and a ten-character name make the 13-byte tail.
    body.append(QByteArray::fromHex("00000F") + "Temp KVX  ");
    const Bytes write = cat(cat(hex("F0 52 00 58 28"), PedalCodec::pack(body)), hex("00 F7"));
    // Five header bytes and two trailing bytes leave 139 bytes of packed data for the 121-byte
    // body.
    QCOMPARE(write.size(), size_t(146));

    // Without parameter editing the pedal takes no patch.
    QVERIFY(pedal.receive(write).replies.empty());
    // The patch request is dropped too, until the "50" message turns parameter editing on.
    QVERIFY(pedal.receive(maker(p.id, hex("29"))).replies.empty());
    QVERIFY(pedal.receive(maker(p.id, hex("50"))).replies.empty());
    QVERIFY(pedal.parameterEdit());
    // Program change 0x31 selects program 49; the patch write that follows goes to that program.
    QVERIFY(pedal.receive(hex("C0 31")).replies.empty());
    QCOMPARE(pedal.currentProgram(), 49);
    QVERIFY(pedal.receive(write).replies.empty());

    // The slots come back in order: installed 0x10 and 0x1234567 are kept, duplicate 0x10
    // included, while 0x11 and 0x99 become the empty slot; the tail is unchanged.
    const Bytes reply = only(pedal.receive(maker(p.id, hex("29"))));
    QVERIFY(reply.size() > 7);
    const QByteArray back = PedalCodec::unpack(reply, 5, reply.size() - 2);
    QCOMPARE(back.size(), body.size());
    QCOMPARE(back.mid(18, 18), body.mid(18, 18));   // installed
    QCOMPARE(back.mid(36, 18), empty);              // not installed
    QCOMPARE(back.mid(54, 18), body.mid(54, 18));   // installed
    QCOMPARE(back.mid(72, 18), empty);
    QCOMPARE(back.mid(90, 18), body.mid(90, 18));
    QCOMPARE(back.mid(108), body.mid(108));
    QCOMPARE(pedal.patch(49), back);
    QCOMPARE(pedal.patch(0).mid(0, 18), empty); // other programs untouched

    // The reply is a patch message itself: sent back unchanged it restores the patch.
    pedal.setPatch(49, QByteArray());
    // The patch is cleared first, so the comparison shows the reply message alone restored it.
    pedal.receive(reply);
    QCOMPARE(pedal.patch(49), back);
}

void TestEmulator::bankAndProgram()
{
    const PedalProfile p = PedalProfile::fromCatalog(DeviceManager::MS_50G);
    EmulatedPedal pedal(p);
    pedal.setCurrentProgram(7);
    // Parameter editing is turned on first, as the "33" request is answered only then here.
    pedal.receive(maker(p.id, hex("50")));
    const EmulatedPedal::Response r = pedal.receive(maker(p.id, hex("33")));
    // The answer is three MIDI messages: bank select MSB and LSB (controllers 0 and 32) as zero,
    // then a program change to the current program 7.
    QCOMPARE(r.replies.size(), size_t(3));
    QCOMPARE(r.replies[0], hex("B0 00 00"));
    QCOMPARE(r.replies[1], hex("B0 20 00"));
    QCOMPARE(r.replies[2], hex("C0 07"));
    pedal.receive(hex("C0 32")); // program 51 does not exist on a 50-program pedal
    QCOMPARE(pedal.currentProgram(), 7);
}

void TestEmulator::faults_data()
{
    // A row gives the fault, the message kind it waits for, which matching message it hits, its
    // parameter, and the reply count and size expected at that message.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("repliesAtNth");
    QTest::addColumn<int>("replySize");
    QTest::newRow("no reply to the second check") << int(Fault::NoReply) << int(Kind::CheckOrRun) << 2 << 0 << 0 << 0;
    // A normal check reply is 12 bytes; a parameter of 5 cuts it to 5 bytes, and 0 in the next row
    // cuts it to half, 6 bytes.
    QTest::newRow("short reply") << int(Fault::ShortReply) << int(Kind::CheckOrRun) << 1 << 5 << 1 << 5;
    QTest::newRow("half reply") << int(Fault::ShortReply) << int(Kind::Any) << 3 << 0 << 1 << 6;
    QTest::newRow("delay") << int(Fault::Delay) << int(Kind::CheckOrRun) << 1 << 250 << 1 << 12;
    QTest::newRow("disappear") << int(Fault::Disappear) << int(Kind::CheckOrRun) << 2 << 0 << 0 << 0;
}

void TestEmulator::faults()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(int, repliesAtNth);
    QFETCH(int, replySize);
    EmulatedPedal pedal(g1Four());
    pedal.injectFault(Fault(fault), Kind(on), nth, param);
    QCOMPARE(pedal.pendingFaults(), 1);
    const Bytes check = maker(G1FourId, hex("60 05 00"));
    // The matching messages before the nth are answered normally.
    for (int i = 1; i < nth; ++i)
        QCOMPARE(pedal.receive(check).replies.size(), size_t(1));
    const EmulatedPedal::Response r = pedal.receive(check);
    QCOMPARE(int(r.replies.size()), repliesAtNth);
    if (repliesAtNth > 0)
        QCOMPARE(int(r.replies.front().size()), replySize);
    // The delay and the disappearance are only reported in the response; the pedal itself neither
    // waits nor unplugs.
    QCOMPARE(r.delayMs, Fault(fault) == Fault::Delay ? param : 0);
    QCOMPARE(r.disappear, Fault(fault) == Fault::Disappear);
    QCOMPARE(pedal.pendingFaults(), 0);
    // One-shot: the next message is answered normally.
    QCOMPARE(only(pedal.receive(check)), maker(G1FourId, hex("60 03 00 00 00 00 00")));
    // The faulted message is counted too: nth messages up to the fault and one after it.
    QCOMPARE(pedal.messageCount(Kind::CheckOrRun), nth + 1);
}

void TestEmulator::busPairsAndDelivers()
{
    auto bus = VirtualMidiBus::create();
    // A plain port is added first, so the pedals get port indexes 1 and 2 in plug order.
    const int plain = bus->addPort("Midi Through Port-0", "Midi Through Port-0");
    int h1 = 0;
    auto first = bus->addPedal(g1Four(), Mode::Normal, &h1);
    auto second = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::B1_Four));
    bus->plugPedal(second, "Zoom B1 Four", "Zoom B1 Four");
    // addPedal names the G1 Four after its profile, while plugPedal uses the names it is given;
    // input and output names match.
    QCOMPARE(bus->inputPortNames(), QStringList({"Midi Through Port-0", "ZOOM G1 Four", "Zoom B1 Four"}));
    QCOMPARE(bus->outputPortNames(), bus->inputPortNames());

    VirtualMidiPort port(bus);
    QString error;
    QVERIFY(port.openInput(1, "in", &error));
    QVERIFY(port.openOutput(1, "out", &error));
    QCOMPARE(bus->openInputs(), 1);
    port.send(hex("F0 7E 00 06 01 F7"), &error);
    Bytes in;
    port.poll(&in, &error);
    QVERIFY(in.empty()); // System Exclusive is ignored until asked for, as with RtMidi
    port.ignoreTypes(false, false, false, &error);
    port.send(hex("F0 7E 00 06 01 F7"), &error);
    port.poll(&in, &error);
    // Byte 8 of the G1 Four's identity reply is 0x0C, so the reply came from the pedal on port 1.
    QCOMPARE(in[8], 0x0C);
    port.poll(&in, &error);
    QVERIFY(in.empty());
    // The first identity request reached the pedal although its reply was not delivered, so the
    // pedal counts two.
    QCOMPARE(first->messageCount(Kind::Identity), 2);
    QCOMPARE(second->messageCount(Kind::Any), 0);

    QVERIFY(!port.openInput(0, "in", &error)); // already open
    port.closeInput(&error);
    port.closeOutput(&error);
    QCOMPARE(bus->openInputs(), 0);
    QCOMPARE(bus->openOutputs(), 0);
    // Index 3 is out of range with three ports, and the failure sets an error message.
    QVERIFY(!port.openOutput(3, "out", &error));
    QVERIFY(!error.isEmpty());

    bus->unplug(h1);
    QCOMPARE(bus->inputPortNames(), QStringList({"Midi Through Port-0", "Zoom B1 Four"}));
    bus->replug(h1);
    // A replugged pedal goes to the end of the list, not back to its old place.
    QCOMPARE(bus->inputPortNames(), QStringList({"Midi Through Port-0", "Zoom B1 Four", "ZOOM G1 Four"}));
    bus->unplug(plain);
    // Unplugging another port does not change which pedal a handle refers to.
    QCOMPARE(bus->pedal(h1), first);
}

void TestEmulator::busDisappearAndSlowReplies()
{
    auto bus = VirtualMidiBus::create();
    int handle = 0;
    auto pedal = bus->addPedal(g1Four(), Mode::Normal, &handle);
    VirtualMidiPort port(bus);
    QString error;
    port.ignoreTypes(false, false, false, &error);
    QVERIFY(port.openInput(0, "in", &error));
    QVERIFY(port.openOutput(0, "out", &error));

    pedal->setReplyDelay(120);
    QElapsedTimer timer;
    timer.start();
    port.send(maker(G1FourId, hex("01")), &error);
    Bytes in;
    port.poll(&in, &error);
    // The reply is not there at once; the loop then polls every 5 ms, for at most 2000 ms.
    QVERIFY(in.empty());
    while (in.empty() && timer.elapsed() < 2000) {
        QTest::qWait(5);
        port.poll(&in, &error);
    }
    // The bus counts whole milliseconds from the send: up to one of them may
    // have gone by on this timer before it.
    QVERIFY2(timer.elapsed() >= 119, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(in, maker(G1FourId, hex("00 0B")));
    pedal->setReplyDelay(0);

    // The pedal vanishes on its next mode query: that send still succeeds, but the pedal is
    // unplugged and both port lists are empty.
    pedal->injectFault(Fault::Disappear, Kind::ModeQuery);
    port.send(maker(G1FourId, hex("01")), &error);
    QVERIFY(error.isEmpty());
    QVERIFY(!bus->isPlugged(handle));
    QVERIFY(bus->inputPortNames().isEmpty());
    // With no pedal left, a further send reports an error and nothing comes in.
    port.send(maker(G1FourId, hex("01")), &error);
    QVERIFY(!error.isEmpty());
    port.poll(&in, &error);
    QVERIFY(in.empty());
}

void TestEmulator::stateRoundTrip()
{
    QTemporaryDir dir;
    const PedalProfile p = PedalProfile::fromCatalog(DeviceManager::MS_50G);
    EmulatedPedal pedal(p, Mode::FirmwareUpdate);
    // The name goes up a folder; the store keeps it as a name and does not write its data under
    // that name.
    pedal.setFile("../ESCAPE.ZDL", "kept inside");
    pedal.setFile("B.ZDL", pattern(5000, 1));
    pedal.setInstalledEffects({7, 0x80000001u});
    pedal.setCurrentProgram(12);
    pedal.setPatch(12, "patch twelve");
    pedal.setTotalPages(99);
    // The erase and block make the flash and the written mark part of the saved state.
    pedal.receive(eraseMessage(p.id, 0x100000, 0x1000));
    pedal.receive(blockMessage(p.id, 0x100000, pattern(2048, 2)));
    PedalStateStore store(dir.path());
    QVERIFY(!store.exists());
    QCOMPARE(store.save(pedal, true), QStringLiteral("ok"));
    QVERIFY(store.exists());
    // File data are stored under numbered names listed in pedal.json, as the next test shows with
    // files/0000.bin.
    QVERIFY(!QFile::exists(dir.filePath("ESCAPE.ZDL")));

    EmulatedPedal again(p, Mode::Normal);
    QCOMPARE(store.load(again), QStringLiteral("ok"));
    // The mode comes from the saved state, not from the constructor.
    QCOMPARE(again.mode(), Mode::FirmwareUpdate);
    // Names are restored as given and in their old order.
    QCOMPARE(again.fileNames(), QStringList({"../ESCAPE.ZDL", "B.ZDL"}));
    QCOMPARE(again.file("B.ZDL"), pattern(5000, 1));
    QCOMPARE(again.installedEffects(), QSet<quint32>({7u, 0x80000001u}));
    QCOMPARE(again.currentProgram(), 12);
    QCOMPARE(again.patch(12), QByteArray("patch twelve"));
    QCOMPARE(again.totalPages(), 99u);
    QCOMPARE(again.flash(0x100000, 2048), pattern(2048, 2));
    QVERIFY(again.fsPartitionWritten());
}

void TestEmulator::stateRefusesForeignOrTamperedFolders()
{
    QTemporaryDir dir;
    EmulatedPedal g1(g1Four());
    g1.setFile("A.ZD2", "a");
    PedalStateStore store(dir.path());
    QCOMPARE(store.save(g1, false), QStringLiteral("ok"));
    EmulatedPedal b1(PedalProfile::fromCatalog(DeviceManager::B1_Four));
    // A folder saved from one model is refused for another.
    QVERIFY(store.load(b1).contains("another model"));

    QFile json(dir.filePath("pedal.json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    QByteArray text = json.readAll();
    json.close();
    QVERIFY(text.contains("files/0000.bin"));
    // An entry pointing out of the folder makes the whole load fail.
    text.replace("files/0000.bin", "../outside.bin");
    QVERIFY(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
    json.write(text);
    json.close();
    EmulatedPedal again(g1Four());
    QVERIFY(store.load(again).startsWith("Bad file entry"));
}

void TestEmulator::commandLineRefusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown model") << QStringList({"--model", "G9 Nine"}) << QByteArray("Unknown model");
    QTest::newRow("bad fault") << QStringList({"--fault", "explode@write-part"}) << QByteArray("Bad --fault");
    QTest::newRow("bad message kind") << QStringList({"--fault", "no-reply@nothing"}) << QByteArray("Bad --fault");
    QTest::newRow("bad mode") << QStringList({"--mode", "sleep"}) << QByteArray("--mode takes");
}

void TestEmulator::commandLineRefusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QProcess p;
    // Each row runs the emulator program with one bad argument; it must exit with code 2 and name
    // the problem on standard error.
    p.start(QStringLiteral(PV_BINARY_DIR "/tools/emulator/pedal-emulator"), arguments);
    // Ten seconds allowed for the program to start and end.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(p.readAllStandardError().contains(message), qPrintable(arguments.join(' ')));
}

QTEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
