// The wire encodings of the pedal protocol: integers, 8-to-7 packing, the
// checksum, the hex renderings, the flash block message and the templates.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "midi.h"
#include "testbytes.h"

#include <QtTest>

using Bytes = Midi::Bytes;
// Registers Midi::Bytes with Qt's meta-type system so that data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Bytes)

namespace {

using TestBytes::pattern;

// Turns a hex literal into a byte vector so expected wire bytes can be written compactly; for
// example, "0010" gives {0x00, 0x10}.
Bytes bytesOf(const QByteArray &hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    return Bytes(raw.cbegin(), raw.cend());
}

// Views a byte vector as a QByteArray so that toHex() can render it for comparison with a hex
// literal.
QByteArray rawOf(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

} // namespace

class TestMidiEncoding : public QObject
{
    Q_OBJECT

private slots:
    void fiveGroup_data();
    void fiveGroup();
    void fiveGroupInverseNeedsFiveBytes_data();
    void fiveGroupInverseNeedsFiveBytes();
    void twoGroup_data();
    void twoGroup();
    void packing_data();
    void packing();
    void packingRoundTrip();
    void unpackLoneHeader();
    void packingLeavesOutputOnEmptyInput();
    void packingGroupForm_data();
    void packingGroupForm();
    void checkSum_data();
    void checkSum();
    void checkSumTable();
    void hexRenderings();
    void templates_data();
    void templates();
    void readPartAsksFor512Bytes();
    void flashBlockMessage();
    void eraseWait_data();
    void eraseWait();
    void correctTypeNumber_data();
    void correctTypeNumber();
};

// Each value is split into five 7-bit groups, lowest group first. 512 is 4 × 128, so the low group
// is 0 and the second is 4, giving 00 04 00 00 00. For 0xFFFFFFFF the first four groups take 28
// bits as 7f and the fifth holds the remaining four bits as 0f. 0x10000000 is 2^28, so it sets
// only the fifth group.
void TestMidiEncoding::fiveGroup_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<Bytes>("wire");
    QTest::newRow("zero") << 0u << bytesOf("0000000000");
    QTest::newRow("512") << 512u << bytesOf("0004000000");
    QTest::newRow("2048") << 2048u << bytesOf("0010000000");
    QTest::newRow("all bits") << 0xFFFFFFFFu << bytesOf("7f7f7f7f0f");
    QTest::newRow("read part address") << 0xC0181794u << bytesOf("142f60000c");
    QTest::newRow("top group only") << 0x10000000u << bytesOf("0000000001");
}

void TestMidiEncoding::fiveGroup()
{
    QFETCH(uint, value);
    QFETCH(Bytes, wire);
    // The seven bytes already in the vector must be gone afterwards, which shows that the
    // conversion replaces the vector's content rather than appending to it.
    Bytes out{1, 2, 3, 4, 5, 6, 7};
    Midi::convertUint32ToMidi5Byte(out, value);
    QCOMPARE(out, wire);
    for (unsigned char b : out)
        QVERIFY(b < 0x80);
    // Decoding the expected wire bytes must give the value back, so each row checks both
    // directions.
    QCOMPARE(Midi::convertCeckSumToUInt(wire), value);
}

// Decoding accepts exactly five bytes. Four, six or no bytes all give 0, the same result as a real
// value of zero.
void TestMidiEncoding::fiveGroupInverseNeedsFiveBytes_data()
{
    QTest::addColumn<Bytes>("wire");
    QTest::newRow("empty") << Bytes();
    QTest::newRow("four") << bytesOf("7f7f7f7f");
    QTest::newRow("six") << bytesOf("7f7f7f7f0f00");
}

void TestMidiEncoding::fiveGroupInverseNeedsFiveBytes()
{
    QFETCH(Bytes, wire);
    QCOMPARE(Midi::convertCeckSumToUInt(wire), 0u);
}

// The two-group form holds 14 bits, low group first: 2048 is 16 × 128 and gives 00 10, and 0x3FFF
// gives 7f 7f. 0x4000 needs a fifteenth bit, and the vector then keeps its previous content, here
// ab cd.
void TestMidiEncoding::twoGroup_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<Bytes>("wire");
    QTest::newRow("2048") << 2048u << bytesOf("0010");
    QTest::newRow("largest") << 0x3FFFu << bytesOf("7f7f");
    QTest::newRow("too large keeps vector") << 0x4000u << bytesOf("abcd");
}

void TestMidiEncoding::twoGroup()
{
    QFETCH(uint, value);
    QFETCH(Bytes, wire);
    Bytes out = bytesOf("abcd");
    Midi::convertUint32ToMidi2Byte(out, value);
    QCOMPARE(out, wire);
}

// Each group of up to seven bytes is preceded by a header byte holding their high bits: the
// group's first byte maps to bit 6, its second to bit 5, and so on. In 80 01 ff the first and
// third bytes have the high bit, so the header is 0x40 | 0x10 = 0x50, and the data follow with
// their high bits cleared. An eighth byte starts a new group with its own header, as the "eight
// bytes" row shows.
void TestMidiEncoding::packing_data()
{
    QTest::addColumn<Bytes>("raw");
    QTest::addColumn<Bytes>("packed");
    QTest::newRow("vector") << bytesOf("8001ff") << bytesOf("5000017f");
    QTest::newRow("seven bytes") << bytesOf("80808080808080") << bytesOf("7f00000000000000");
    QTest::newRow("eight bytes") << bytesOf("0102030405060781") << bytesOf("00010203040506074001");
    QTest::newRow("one byte") << bytesOf("ff") << bytesOf("407f");
}

void TestMidiEncoding::packing()
{
    QFETCH(Bytes, raw);
    QFETCH(Bytes, packed);
    // The prefilled outputs show that packing and unpacking both replace what the vector held.
    Bytes out{9, 9, 9};
    Midi::convertBytesToMidi7BitMask(raw, out);
    QCOMPARE(out, packed);
    Bytes back{9, 9, 9};
    Midi::convertMidi7BitMaskToBytes(packed, back);
    QCOMPARE(back, raw);
}

// Sizes around multiples of seven exercise a short last group. The packed length adds one header
// per started group: 8 bytes give 8 + (8 + 6) / 7 = 10, and 2048 bytes give 2048 + 293 = 2341.
void TestMidiEncoding::packingRoundTrip()
{
    for (int size : {1, 6, 7, 8, 13, 14, 15, 512, 2048}) {
        const QByteArray data = pattern(size, size);
        const Bytes raw(data.cbegin(), data.cend());
        Bytes packed;
        Midi::convertBytesToMidi7BitMask(raw, packed);
        QCOMPARE(packed.size(), std::size_t(size + (size + 6) / 7));
        for (unsigned char b : packed)
            QVERIFY(b < 0x80);
        Bytes back;
        Midi::convertMidi7BitMaskToBytes(packed, back);
        QCOMPARE(back, raw);
    }
}

void TestMidiEncoding::unpackLoneHeader()
{
    // Nine bytes: one full group and a header with nothing after it.
    Bytes out;
    // The header 7f restores the high bit on all seven data bytes, giving 81 to 87. The trailing
    // header with no data after it adds no byte.
    Midi::convertMidi7BitMaskToBytes(bytesOf("7f01020304050607" "40"), out);
    QCOMPARE(out, bytesOf("81828384858687"));
}

// Empty input produces nothing and leaves the output's previous content in place, unlike non-empty
// input, which replaces it.
void TestMidiEncoding::packingLeavesOutputOnEmptyInput()
{
    Bytes out{1, 2};
    Midi::convertBytesToMidi7BitMask(Bytes(), out);
    QCOMPARE(out, (Bytes{1, 2}));
    Midi::convertMidi7BitMaskToBytes(Bytes(), out);
    QCOMPARE(out, (Bytes{1, 2}));
}

// The QByteArray overload packs a single group. Up to seven bytes get their header as in the
// vector form, while eight bytes leave the output as it was, here "keep".
void TestMidiEncoding::packingGroupForm_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("packed");
    QTest::newRow("three") << QByteArray::fromHex("8001ff") << QByteArray::fromHex("5000017f");
    QTest::newRow("seven") << QByteArray::fromHex("ff000000000000") << QByteArray::fromHex("407f000000000000");
    QTest::newRow("eight leaves output") << QByteArray::fromHex("0102030405060708") << QByteArray("keep");
}

void TestMidiEncoding::packingGroupForm()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, packed);
    QByteArray out("keep");
    Midi::convertBytesToMidi7BitMask(raw, out);
    QCOMPARE(out, packed);
}

// The expected results are the bitwise complements of the usual CRC-32 results; for example,
// 0x340BC6D9 is ~0xCBF43926 for "123456789". Empty input giving 0xFFFFFFFF fits a register that
// starts at all ones and is not inverted at the end.
void TestMidiEncoding::checkSum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<uint>("crc");
    QTest::newRow("empty") << QByteArray() << 0xFFFFFFFFu;
    QTest::newRow("abc") << QByteArray("abc") << 0xCADBBE3Du;
    QTest::newRow("check string") << QByteArray("123456789") << 0x340BC6D9u;
}

void TestMidiEncoding::checkSum()
{
    QFETCH(QByteArray, data);
    QFETCH(uint, crc);
    QCOMPARE(Midi::calculateCheckSum(data), crc);
}

// The table has one entry per byte value. The spot-checked entries match the standard table for
// the reflected CRC-32 polynomial, whose entry 128 is the polynomial itself.
void TestMidiEncoding::checkSumTable()
{
    QCOMPARE(Midi::checkSumTable.size(), std::size_t(256));
    QCOMPARE(Midi::checkSumTable[0], 0u);
    QCOMPARE(Midi::checkSumTable[1], 0x77073096u);
    QCOMPARE(Midi::checkSumTable[128], 0xEDB88320u);
    QCOMPARE(Midi::checkSumTable[255], 0x2D02EF8Du);
}

// Both renderings use two lowercase hex digits per byte, so 0x0A becomes "0a".
// getHexQStringFromStdVector puts spaces only between bytes and gives an empty string for no
// bytes. getQStringFromVectorUChar ends every byte with a space.
void TestMidiEncoding::hexRenderings()
{
    Midi midi;
    const Bytes bytes = bytesOf("f05200");
    QCOMPARE(midi.getHexQStringFromStdVector(bytes), QStringLiteral("f0 52 00"));
    QCOMPARE(midi.getQStringFromVectorUChar(bytes), QStringLiteral("f0 52 00 "));
    QCOMPARE(midi.getHexQStringFromStdVector(Bytes()), QString());
    QCOMPARE(midi.getQStringFromVectorUChar(Bytes{0x0A}), QStringLiteral("0a "));
}

// Each template is pinned byte for byte. In the hex text, runs such as QByteArray(34, '0') stand
// for 17 zero bytes, and QByteArray(20, 'f') stands for ten 0xFF bytes.
void TestMidiEncoding::templates_data()
{
    QTest::addColumn<Bytes>("templ");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("identity request") << Midi::MidiCmd_identityRequest << QByteArray("f07e000601f7");
    QTest::newRow("identity reply") << Midi::MidiAns_identityRequestQuery
                                    << QByteArray("f07e000602ffff00ff00fffffffff7");
    QTest::newRow("mode reply") << Midi::MidiAns_modeQuery << QByteArray("f05200ff00fff7");
    QTest::newRow("good") << Midi::MidiAns_good << QByteArray("f05200ff0000f7");
    QTest::newRow("clear effect") << Midi::PathClearOneEffect << QByteArray("01" + QByteArray(34, '0'));
    QTest::newRow("finality MS") << Midi::PathFinality_MS << QByteArray("00000f54656d70204b56582020");
    QTest::newRow("finality BG1on") << Midi::PathFinality_BG1on
                                    << QByteArray("20640100000020030000" "0f54656d70204b56582020");
    QTest::newRow("erase") << Midi::MidiCmd_eraseFlash << QByteArray("f05200ff0a" + QByteArray(20, 'f') + "f7");
    QTest::newRow("block start") << Midi::MidiCmd_writeBlockStart << QByteArray("f05200ff02" + QByteArray(14, 'f'));
    QTest::newRow("write name") << Midi::MidiCmd_writeFile_setFileNameStart
                                << QByteArray("f05200ff602001" + QByteArray(18, '0'));
    QTest::newRow("read name") << Midi::MidiCmd_readFile_setFileNameStart
                               << QByteArray("f05200ff602002" + QByteArray(18, '0'));
    QTest::newRow("read name completed") << Midi::MidiAns_readFile_setFileNameCompleted
                                         << QByteArray("f05200ff6004200000040040" + QByteArray(18, '0') + "f7");
    QTest::newRow("read part good") << Midi::MidiAns_readPartGud
                                    << QByteArray("f05200ff600422000004000004" + QByteArray(16, '0') + "f7");
    QTest::newRow("end file") << Midi::MidiAns_endFile << QByteArray("f05200ff600422010000007f7f7f7f0ff7");
    QTest::newRow("not found") << Midi::MidiAns_fileNotFound << QByteArray("f05200ff60037a7f7f7f0ff7");
    QTest::newRow("fs usage reply") << Midi::MidiAns_fsUsage
                                    << QByteArray("f05200ff60042902000800" + QByteArray(20, 'f') + QByteArray(10, '0')
                                                  + "f7");
    QTest::newRow("close 1") << Midi::MidiCmd_closeFile1 << QByteArray("f05200ff6021400000000000f7");
    QTest::newRow("first name") << Midi::MidiCmd_getFirstFileName << QByteArray("f05200ff602500002a00f7");
    QTest::newRow("next name") << Midi::MidiCmd_getNextFileName << QByteArray("f05200ff602600002a00f7");
}

void TestMidiEncoding::templates()
{
    QFETCH(Bytes, templ);
    QFETCH(QByteArray, hex);
    // toHex() renders lowercase pairs with no separators, the same form as the literals in the
    // data rows.
    QCOMPARE(rawOf(templ).toHex(), hex);
}

// The read-part command is 17 bytes long. Bytes 6 to 10 and bytes 11 to 15 each hold a five-group
// number, and the second asks for 512 bytes.
void TestMidiEncoding::readPartAsksFor512Bytes()
{
    const Bytes &t = Midi::MidiCmd_readPart;
    QCOMPARE(t.size(), std::size_t(17));
    QCOMPARE(Midi::convertCeckSumToUInt(Bytes(t.begin() + 6, t.begin() + 11)), 0xC0181794u);
    QCOMPARE(Midi::convertCeckSumToUInt(Bytes(t.begin() + 11, t.begin() + 16)), 512u);
}

// The message consists of a five-byte head, the five-group address, the two-group length, the
// packed block, the five-group checksum of the unpacked block and the end byte. The packed span of
// 2341 bytes is 2048 + 293, so the block is 2048 bytes, and the total is 5 + 5 + 2 + 2341 + 5 + 1
// = 2359.
void TestMidiEncoding::flashBlockMessage()
{
    const QByteArray block = pattern(Midi::flashBlockSize, 7);
    const Bytes msg = Midi::flashBlockMessage(0x6E, 0x102800, block);
    QCOMPARE(msg.size(), std::size_t(2359));
    QCOMPARE(rawOf(Bytes(msg.begin(), msg.begin() + 5)).toHex(), QByteArray("f052006e02"));
    QCOMPARE(Midi::convertCeckSumToUInt(Bytes(msg.begin() + 5, msg.begin() + 10)), 0x102800u);
    // These two bytes are the two-group form of 2048, the same bytes as in the twoGroup row for
    // that value.
    QCOMPARE(rawOf(Bytes(msg.begin() + 10, msg.begin() + 12)).toHex(), QByteArray("0010"));
    Bytes data;
    Midi::convertMidi7BitMaskToBytes(Bytes(msg.begin() + 12, msg.begin() + 2353), data);
    QCOMPARE(rawOf(data), block);
    QCOMPARE(Midi::convertCeckSumToUInt(Bytes(msg.begin() + 2353, msg.begin() + 2358)), Midi::calculateCheckSum(block));
    QCOMPARE(msg.back(), Midi::EndMidiMessage);
    // Only the first and last bytes may have the high bit set. Every byte in between must be a
    // 7-bit value, and a failure reports the index.
    for (std::size_t i = 1; i + 1 < msg.size(); ++i)
        QVERIFY2(msg[i] < 0x80, qPrintable(QString::number(i)));
}

// The rows fit a wait of 600 ms plus 50 ms per whole 4096-byte page. 0x7000 is 7 pages, so 600 +
// 350 = 950. 2912256 is 711 pages, so 600 + 35550 = 36150. 4095 bytes make no whole page, leaving
// 600.
void TestMidiEncoding::eraseWait_data()
{
    QTest::addColumn<uint>("byteCount");
    QTest::addColumn<uint>("waitMs");
    QTest::newRow("7 pages") << 0x7000u << 950u;
    QTest::newRow("MS file system") << 2912256u << 36150u;
    QTest::newRow("part page rounds down") << 4095u << 600u;
}

void TestMidiEncoding::eraseWait()
{
    QFETCH(uint, byteCount);
    QFETCH(uint, waitMs);
    QCOMPARE(uint(Midi::eraseWaitMs(byteCount)), waitMs);
}

// The result depends on the device selected in the global AppGlobalVaribles instance. On the MS
// models the rows map 20 to 12 and 22 to 13 and pass 21 through unchanged. Both G1 models pass the
// numbers through unchanged.
void TestMidiEncoding::correctTypeNumber_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");
    QTest::newRow("MS 20") << int(DeviceManager::MS_50G) << 20 << 12;
    QTest::newRow("MS 22") << int(DeviceManager::MS_70CDR) << 22 << 13;
    QTest::newRow("MS other") << int(DeviceManager::MS_60B) << 21 << 21;
    QTest::newRow("G1on 20") << int(DeviceManager::G1on) << 20 << 20;
    QTest::newRow("G1 Four 22") << int(DeviceManager::G1_Four) << 22 << 22;
}

void TestMidiEncoding::correctTypeNumber()
{
    QFETCH(int, device);
    QFETCH(int, type);
    QFETCH(int, expected);
    // The device must be set here because correctTypeNumber reads the global selection. The value
    // stays set for the rows and tests that follow.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(device));
    QCOMPARE(int(Midi::correctTypeNumber(uchar(type))), expected);
}

QTEST_GUILESS_MAIN(TestMidiEncoding)
#include "tst_midi_encoding.moc"
