/*
 * Converts between 8-bit data and the 7-bit bytes a MIDI system-exclusive message may carry:
 * packed groups, integers split into 7-bit pieces, a CRC-32 register over raw data, and bounded
 * little-endian reads of raw bytes. The functions share no state except the CRC table, which is
 * built once on first use.
 */
#include "pedalcodec.h"

#include <array>

namespace {

// Entry i is byte i run through eight shift steps of the reflected CRC-32 polynomial, so crc can
// process a whole byte per lookup.
std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

} // namespace

PedalCodec::Bytes PedalCodec::pack(const QByteArray &data)
{
    Bytes out;
    out.reserve(size_t(data.size()) + size_t(data.size()) / 7 + 1);
    // Each group of up to seven bytes becomes one header byte with their top bits (byte j at bit
    // 6-j), then the bytes with bit 7 cleared; for example, 0x80 0x01 becomes 0x40 0x00 0x01.
    for (int group = 0; group < data.size(); group += 7) {
        const int n = qMin(7, data.size() - group);
        unsigned char header = 0;
        for (int j = 0; j < n; ++j) {
            if (static_cast<unsigned char>(data[group + j]) & 0x80u)
                header |= static_cast<unsigned char>(1u << (6 - j));
        }
        out.push_back(header);
        for (int j = 0; j < n; ++j)
            out.push_back(static_cast<unsigned char>(data[group + j]) & 0x7Fu);
    }
    return out;
}

QByteArray PedalCodec::unpack(const Bytes &packed, size_t begin, size_t end)
{
    QByteArray out;
    // An end past the data, or an empty or reversed range, yields an empty array.
    if (end > packed.size() || begin >= end)
        return out;
    out.reserve(int(end - begin));
    for (size_t group = begin; group < end; group += 8) {
        const unsigned char header = packed[group];
        // A short last group is allowed: a 4-byte tail (header plus three) yields three bytes.
        const size_t n = qMin<size_t>(7, end - group - 1);
        for (size_t j = 0; j < n; ++j) {
            unsigned char b = packed[group + 1 + j] & 0x7Fu;
            if (header & (1u << (6 - j)))
                b |= 0x80u;
            out.append(char(b));
        }
    }
    return out;
}

void PedalCodec::appendUint5(Bytes &out, quint32 value)
{
    out.push_back(value & 0x7Fu);
    out.push_back((value >> 7) & 0x7Fu);
    out.push_back((value >> 14) & 0x7Fu);
    out.push_back((value >> 21) & 0x7Fu);
    // The fifth piece holds only bits 28 to 31, so all 32 bits fit in five 7-bit bytes.
    out.push_back((value >> 28) & 0x0Fu);
}

quint32 PedalCodec::readUint5(const Bytes &in, size_t at)
{
    // Input that is too short reads as 0, the same as an encoded zero.
    if (at + 5 > in.size())
        return 0;
    return quint32(in[at] & 0x7Fu) | quint32(in[at + 1] & 0x7Fu) << 7 | quint32(in[at + 2] & 0x7Fu) << 14
        | quint32(in[at + 3] & 0x7Fu) << 21 | quint32(in[at + 4] & 0x0Fu) << 28;
}

void PedalCodec::appendUint2(Bytes &out, quint32 value)
{
    out.push_back(value & 0x7Fu);
    out.push_back((value >> 7) & 0x7Fu);
}

quint32 PedalCodec::readUint2(const Bytes &in, size_t at)
{
    if (at + 2 > in.size())
        return 0;
    return quint32(in[at] & 0x7Fu) | quint32(in[at + 1] & 0x7Fu) << 7;
}

quint32 PedalCodec::crc(const QByteArray &data)
{
    static const std::array<quint32, 256> table = makeTable();
    quint32 reg = 0xFFFFFFFFu;
    for (char c : data)
        reg = (reg >> 8) ^ table[(reg ^ static_cast<unsigned char>(c)) & 0xFFu];
    // The register is returned without a final inversion.
    return reg;
}

quint32 PedalCodec::readLe16(const QByteArray &data, int at)
{
    if (at < 0 || at + 2 > data.size())
        return 0xFFFFFFFFu;
    return quint32(static_cast<unsigned char>(data[at])) | quint32(static_cast<unsigned char>(data[at + 1])) << 8;
}

quint32 PedalCodec::readLe24(const QByteArray &data, int at)
{
    if (at < 0 || at + 3 > data.size())
        return 0xFFFFFFFFu;
    return readLe16(data, at) | quint32(static_cast<unsigned char>(data[at + 2])) << 16;
}

quint32 PedalCodec::readLe32(const QByteArray &data, int at)
{
    if (at < 0 || at + 4 > data.size())
        return 0xFFFFFFFFu;
    return readLe24(data, at) | quint32(static_cast<unsigned char>(data[at + 3])) << 24;
}
