#pragma once

#include <QByteArray>
#include <QString>

// Builds synthetic files in the byte layouts the pedal files use, filled with
// deterministic noise where the layouts leave the content open.
class EffectFileWriter
{
public:
    struct Zd2Fields {
        QString name;
        QString typeText;
        QString version;
        QString description;
        int typeNumber = 0;
        uint effectIndex = 0;
        uint fieldAt0x0C = 0;
        QByteArray iconBmp;
        QByteArray rawIcon;
    };

    static const char *zdlLabel();
    // ZDL: bytes 0 to 19 hold the size block, the header (from 20) this many bytes.
    static const int zdlHeaderSize = 108;
    static int zdlCodeStart() { return 20 + zdlHeaderSize; }
    // Where the run-length icon sits: after the code part's ELF identification.
    static int zdlIconOffset() { return zdlCodeStart() + 16; }
    static const int zd2HeaderSize = 128;
    static const int zd2ClosingSize = 16;

    // An empty result: the size leaves no room for the layout.
    static QByteArray zdl(int typeNumber, uint effectIndex, const QString &version, int size,
                          const QByteArray &iconRunLength, quint64 seed);
    static QByteArray zd2(const Zd2Fields &fields, int size, quint64 seed);
    static QByteArray zic(int width, int height, const QByteArray &pages, int size);
    // Any other file of a fixed size (common files, firmware parts, drum samples).
    static QByteArray filler(const QByteArray &head, int size, quint64 seed);
    static QByteArray drumSample(int size, quint64 seed);

    // CRC-32 (reflected, initial value all ones) without the final inversion.
    static quint32 crc32NotInverted(const char *data, int size);

private:
    static void putText(QByteArray &data, int offset, const QByteArray &text);
    static void putUInt32(QByteArray &data, int offset, uint value);
    static QByteArray chunk(const char *tag, const QByteArray &payload);
    static void breakTags(QByteArray &data, int from, int to);
};
