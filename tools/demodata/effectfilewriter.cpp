#include "effectfilewriter.h"
#include "demorandom.h"

#include <QVector>
#include <QtMath>

const char *EffectFileWriter::zdlLabel()
{
    return "ZOOM EFFECT DLL SYSTEM VER 1.00";
}

void EffectFileWriter::putText(QByteArray &data, int offset, const QByteArray &text)
{
    for (int i = 0; i < text.size() && offset + i < data.size(); ++i)
        data[offset + i] = text[i];
}

void EffectFileWriter::putUInt32(QByteArray &data, int offset, uint value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QByteArray EffectFileWriter::chunk(const char *tag, const QByteArray &payload)
{
    QByteArray out(tag, 4);
    out += QByteArray(4, '\0');
    putUInt32(out, 4, uint(payload.size()));
    return out + payload;
}

// Readers take the last chunk tag of a file, so the noise must not hold one.
void EffectFileWriter::breakTags(QByteArray &data, int from, int to)
{
    for (const char *tag : {"TXE1", "ICON"}) {
        int at = data.indexOf(tag, from);
        while (at >= 0 && at < to) {
            data[at] = char(data[at] ^ 0x20);
            at = data.indexOf(tag, at + 1);
        }
    }
}

quint32 EffectFileWriter::crc32NotInverted(const char *data, int size)
{
    static const QVector<quint32> table = [] {
        QVector<quint32> t(256);
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[int(n)] = c;
        }
        return t;
    }();
    quint32 reg = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        reg = table[int((reg ^ uchar(data[i])) & 0xFF)] ^ (reg >> 8);
    return reg;
}

QByteArray EffectFileWriter::filler(const QByteArray &head, int size, quint64 seed)
{
    QByteArray data(size, '\0');
    DemoRandom rnd(seed);
    rnd.fill(data.data(), size);
    putText(data, 0, head);
    return data;
}

// Size block (zeros, "SIZE", 8, header size, code size), the INFO header with
// the fields the readers take, then the code part: an ELF identification and
// our own filler, no code.
QByteArray EffectFileWriter::zdl(int typeNumber, uint effectIndex, const QString &version, int size,
                                 const QByteArray &iconRunLength, quint64 seed)
{
    const int codeStart = zdlCodeStart();
    if (size < zdlIconOffset())
        return QByteArray();
    QByteArray data = filler(QByteArray(), size, seed);
    for (int i = 0; i < codeStart; ++i)
        data[i] = 0;
    putText(data, 4, "SIZE");
    putUInt32(data, 8, 8);
    putUInt32(data, 12, zdlHeaderSize);
    putUInt32(data, 16, uint(size - codeStart));
    putText(data, 20, "INFO");
    putUInt32(data, 24, zdlHeaderSize - 8);
    putText(data, 28, zdlLabel());
    data[60] = char(typeNumber & 0xFF);
    putUInt32(data, 64, effectIndex);
    putText(data, 68, version.toLatin1().left(11));
    // 32-bit, little-endian, version 1, System V; the rest of the identification is zero.
    putText(data, codeStart, QByteArray::fromHex("7f454c46010101000000000000000000"));
    if (!iconRunLength.isEmpty() && zdlIconOffset() + iconRunLength.size() <= size)
        putText(data, zdlIconOffset(), iconRunLength);
    return data;
}

// 128-byte header, the chunks ICON, TXJ1, TXE1, INFO and DATA, 16 closing
// bytes; the checksum at 8 covers everything between the two.
QByteArray EffectFileWriter::zd2(const Zd2Fields &f, int size, quint64 seed)
{
    QByteArray data(zd2HeaderSize, '\0');
    putText(data, 0, "ZDLF");
    putUInt32(data, 4, zd2HeaderSize - 8); // 0x78, an "x" after the four letters
    putUInt32(data, 0x0C, f.fieldAt0x0C);
    putText(data, 89, f.version.toLatin1().left(5));
    data[95] = char(f.typeNumber & 0xFF);
    putUInt32(data, 96, f.effectIndex);
    putText(data, 100, f.name.toLatin1().left(11));
    putText(data, 111, f.typeText.toLatin1().left(16));

    // No Japanese text of our own: the English one stands in both.
    const QByteArray text = f.description.toLatin1() + "\r\n";
    data += chunk("ICON", f.iconBmp) + chunk("TXJ1", text) + chunk("TXE1", text);
    const int noiseFrom = data.size();
    const int infoSize = 32;
    const int rest = size - zd2ClosingSize - data.size() - 8;
    if (rest < infoSize)
        return QByteArray();
    // DATA takes what INFO leaves, when its tag and length fit.
    const bool withData = rest - infoSize >= 8;
    QByteArray info = filler(QByteArray(), withData ? infoSize : rest, seed);
    data += chunk("INFO", info);
    if (withData) {
        // The raw bitmap first, for the developer's pattern search.
        data += chunk("DATA", filler(f.rawIcon, rest - infoSize - 8, seed ^ 0x5a5a5a5aULL));
    }
    data += QByteArray(zd2ClosingSize, '\0');
    breakTags(data, noiseFrom, size - zd2ClosingSize);
    putUInt32(data, 8, crc32NotInverted(data.constData() + 12, size - zd2ClosingSize - 12));
    return data;
}

QByteArray EffectFileWriter::zic(int width, int height, const QByteArray &pages, int size)
{
    QByteArray data(qMax(size, 32 + pages.size()), '\0');
    putText(data, 0, "PVZIC");
    data[8] = char(width);
    data[10] = char(height);
    data[12] = 1;
    data[14] = 1;
    putText(data, 32, pages);
    return data;
}

QByteArray EffectFileWriter::drumSample(int size, quint64 seed)
{
    // 16-bit mono: a decaying tone with a little noise.
    QByteArray data(size, '\0');
    DemoRandom rnd(seed);
    const double freq = rnd.range(60, 2000);
    const double decay = rnd.range(5, 60);
    for (int i = 0; i + 1 < size; i += 2) {
        const double t = (i / 2) / 31250.0;
        const double v = qExp(-t * decay) * (0.8 * qSin(2 * M_PI * freq * t) + 0.2 * (rnd.range(-100, 100) / 100.0));
        const qint16 s = qint16(qBound(-32767.0, v * 30000.0, 32767.0));
        data[i] = char(s & 0xFF);
        data[i + 1] = char((s >> 8) & 0xFF);
    }
    return data;
}
