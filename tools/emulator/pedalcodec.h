#pragma once

#include <QByteArray>

#include <vector>

// The pedal's own view of the wire encodings. Kept apart from Midi on purpose:
// the emulated pedal must not share a mistake with the program it checks.
class PedalCodec
{
public:
    using Bytes = std::vector<unsigned char>;

    // 8-to-7 packing: per group of up to 7 bytes a header byte with their top bits.
    static Bytes pack(const QByteArray &data);
    static QByteArray unpack(const Bytes &packed, size_t begin, size_t end);

    // Five 7-bit groups, least significant first (top group 4 bits).
    static void appendUint5(Bytes &out, quint32 value);
    static quint32 readUint5(const Bytes &in, size_t at);
    // Two 7-bit groups, least significant first.
    static void appendUint2(Bytes &out, quint32 value);
    static quint32 readUint2(const Bytes &in, size_t at);

    // Reflected CRC-32, initial value all ones, no final inversion (JAMCRC).
    static quint32 crc(const QByteArray &data);

    static quint32 readLe16(const QByteArray &data, int at);
    static quint32 readLe24(const QByteArray &data, int at);
    static quint32 readLe32(const QByteArray &data, int at);
};
