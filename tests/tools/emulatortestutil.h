/*
 * Builds byte sequences for the emulator tests. The message helpers wrap bodies in F0 52 00 <id> …
 * F7 and leave sizes, packing and checksums to PedalCodec. Each helper returns a new Bytes vector,
 * and cat takes its left side by value, so calls nest freely. buildImage lays the header and
 * address block before the file pages and links each file's pages by index. pattern gives
 * repeatable pseudo-random data for a seed.
 */
#pragma once

// Small helpers the emulator tests share: messages from hex text, the pedal's
// framing, and a file-system image built the way the image layout prescribes.

#include "pedalcodec.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace EmulatorTest {

using Bytes = std::vector<unsigned char>;

inline Bytes hex(const char *text)
{
    const QByteArray raw = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return Bytes(raw.begin(), raw.end());
}

inline Bytes cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes latin1(const QString &s)
{
    const QByteArray raw = s.toLatin1();
    return Bytes(raw.begin(), raw.end());
}

// A maker message to model id: F0 52 00 id body F7.
inline Bytes maker(unsigned char id, const Bytes &body)
{
    Bytes m{0xF0, 0x52, 0x00, id};
    m.insert(m.end(), body.begin(), body.end());
    m.push_back(0xF7);
    return m;
}

// start + name + 00 F7, with model id in byte 3 of start.
inline Bytes named(unsigned char id, Bytes start, const QString &name)
{
    start[3] = id;
    Bytes m = cat(start, latin1(name));
    m.push_back(0x00);
    m.push_back(0xF7);
    return m;
}

inline Bytes writePart(unsigned char id, const QByteArray &part, int crcDelta = 0)
{
    Bytes m = hex("F0 52 00 00 60 23 40 00 00 00 00");
    m[3] = id;
    PedalCodec::appendUint5(m, quint32(part.size()));
    m = cat(m, PedalCodec::pack(part));
    // A nonzero crcDelta moves the checksum away from the one computed over part, which gives a
    // message whose checksum does not match its data.
    PedalCodec::appendUint5(m, PedalCodec::crc(part) + quint32(crcDelta));
    m.push_back(0x00);
    m.push_back(0xF7);
    return m;
}

inline Bytes eraseMessage(unsigned char id, quint32 address, quint32 count)
{
    Bytes m{0xF0, 0x52, 0x00, id, 0x0A};
    PedalCodec::appendUint5(m, address);
    PedalCodec::appendUint5(m, count);
    m.push_back(0xF7);
    return m;
}

inline Bytes blockMessage(unsigned char id, quint32 address, const QByteArray &block, int crcDelta = 0)
{
    Bytes m{0xF0, 0x52, 0x00, id, 0x02};
    PedalCodec::appendUint5(m, address);
    PedalCodec::appendUint2(m, quint32(block.size()));
    m = cat(m, PedalCodec::pack(block));
    PedalCodec::appendUint5(m, PedalCodec::crc(block) + quint32(crcDelta));
    m.push_back(0xF7);
    return m;
}

// Stores the low 16 bits little-endian: v = 0x1234 puts 34 at at and 12 at at + 1, so at + 1 must
// lie inside a.
inline void putLe16(QByteArray &a, int at, quint32 v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char((v >> 8) & 0xFF);
}

// A file-system image: header, address block and each file as a chain of
// 4096-byte pages (6-byte header, up to 4090 data bytes) from 0xB000 on.
inline QByteArray buildImage(int generation, unsigned partitionPages, const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray header(0x3000, char(0xFF));
    header.replace(0, 8, QByteArray::fromHex(generation == 1 ? "55AA00010400C800" : "55AA00010400FF00"));
    putLe16(header, 8, partitionPages);
    QByteArray block(0x8000, char(0xFF));
    block.replace(0, 8, QByteArray::fromHex(generation == 1 ? "01A50200FFFFFFFF" : "01A50300FFFFFFFF"));
    QByteArray pages;
    unsigned address = 0xB000;
    int entry = 8;
    for (const auto &f : files) {
        // The 0x3000 header bytes and 0x8000 block bytes put the first page at 0xB000. Page
        // indices count 4096-byte pages from 0xA000, so that first file starts at index 1.
        const unsigned first = (address - 0xA000) / 4096;
        QByteArray e(32, '\0');
        putLe16(e, 0, first);
        e[2] = 0x01;
        e[3] = char(0xFF);
        e[4] = char(f.second.size() & 0xFF);
        e[5] = char((f.second.size() >> 8) & 0xFF);
        e[6] = char((f.second.size() >> 16) & 0xFF);
        e.replace(8, f.first.size(), f.first.toLatin1());
        // Bytes 20 to 31 are reset to 0xFF after the name is written, so at most 12 name bytes, at
        // 8 to 19, remain.
        e.replace(20, 12, QByteArray(12, char(0xFF)));
        block.replace(entry, 32, e);
        entry += 32;
        // Pages needed at 4090 data bytes each, rounded up: 9000 bytes give 3. An empty file gets
        // an entry but no page, so the next file takes the same first index.
        const int count = (f.second.size() + 4089) / 4090;
        for (int i = 0; i < count; ++i) {
            QByteArray page(4096, char(0xFF));
            const unsigned index = first + unsigned(i);
            // Bytes 0-1 link to the previous page index and bytes 2-3 to the next, with 0xFFFF
            // marking the ends of the chain. A one-page file has both set to 0xFFFF.
            putLe16(page, 0, i == 0 ? 0xFFFF : index - 1);
            putLe16(page, 2, i == count - 1 ? 0xFFFF : index + 1);
            const QByteArray chunk = f.second.mid(i * 4090, 4090);
            putLe16(page, 4, unsigned(chunk.size()));
            page.replace(6, chunk.size(), chunk);
            pages.append(page);
            address += 4096;
        }
    }
    return header + block + pages;
}

inline QByteArray pattern(int size, int seed)
{
    QByteArray data(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        // A linear congruential step modulo 2^32. Each byte is bits 16 to 23 of the new state, so
        // equal seeds and sizes give equal data.
        x = x * 1103515245u + 12345u;
        data[i] = char(x >> 16);
    }
    return data;
}

} // namespace EmulatorTest
