#include "effectfilewriter.h"
#include "demorandom.h"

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

// Readers take the last chunk tag of a file, so the noise must not hold one.
void EffectFileWriter::breakTags(QByteArray &data, int from)
{
    for (const char *tag : {"TXE1", "ICON"}) {
        int at = data.indexOf(tag, from);
        while (at >= 0) {
            data[at] = char(data[at] ^ 0x20);
            at = data.indexOf(tag, at + 1);
        }
    }
}

QByteArray EffectFileWriter::filler(const QByteArray &head, int size, quint64 seed)
{
    QByteArray data(size, '\0');
    DemoRandom rnd(seed);
    rnd.fill(data.data(), size);
    putText(data, 0, head);
    return data;
}

QByteArray EffectFileWriter::zdl(int typeNumber, uint effectIndex, const QString &version, int size,
                                 const QByteArray &iconRunLength, quint64 seed)
{
    QByteArray data = filler(QByteArray(), size, seed);
    // Header block: zero everything the readers look at, then the fields.
    for (int i = 0; i < 128 && i < size; ++i)
        data[i] = 0;
    putText(data, 0, "PVDEMO");
    putText(data, 28, zdlLabel());
    data[60] = char(typeNumber & 0xFF);
    putUInt32(data, 64, effectIndex);
    putText(data, 68, version.toLatin1().left(11));
    // The icon, run-length coded, follows the header when it fits.
    if (!iconRunLength.isEmpty() && 128 + iconRunLength.size() + 16 <= size)
        putText(data, 128, iconRunLength);
    return data;
}

QByteArray EffectFileWriter::zd2(const Zd2Fields &f, int size, quint64 seed)
{
    QByteArray data = filler(QByteArray(), size, seed);
    for (int i = 0; i < 128; ++i)
        data[i] = 0;
    putText(data, 0, "ZDLFx");
    putUInt32(data, 0x0C, f.fieldAt0x0C);
    putText(data, 89, f.version.toLatin1().left(5));
    data[95] = char(f.typeNumber & 0xFF);
    putUInt32(data, 96, f.effectIndex);
    putText(data, 100, f.name.toLatin1().left(11));
    putText(data, 111, f.typeText.toLatin1().left(16));

    QByteArray chunks;
    const QByteArray text = f.description.toLatin1() + "\r\n";
    chunks += "TXE1";
    chunks += QByteArray(4, '\0');
    putUInt32(chunks, 4, uint(text.size()));
    chunks += text;
    chunks += "ICON";
    const int lengthAt = chunks.size();
    chunks += QByteArray(4, '\0');
    putUInt32(chunks, lengthAt, uint(f.iconBmp.size()));
    chunks += f.iconBmp;
    chunks += f.rawIcon;
    const int chunkStart = 128;
    if (chunkStart + chunks.size() > size)
        chunks.truncate(size - chunkStart);
    breakTags(data, chunkStart + chunks.size() - 3);
    putText(data, chunkStart, chunks);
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
