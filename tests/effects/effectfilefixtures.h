/*
 * Builds small effect files in memory by writing text and little-endian integers at fixed offsets
 * into zero-filled buffers: ZDL and ZD2 effects, tagged chunks, ZIC icons and BMP images.
 * imageOfDataUrl turns a PNG data URL back into an image for comparison, and writeFile puts bytes
 * on disk with their folders. The log-tail helpers are re-exported under this namespace.
 */
#pragma once

// Small synthetic effect files for the decoder and folder tests, laid out as
// the decoders read them, plus a reader of the debug log's new lines.

#include "appglobalvaribles.h"
#include "debuglogtail.h"
#include "logger.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

namespace fixtures {

// Bytes past the buffer end are dropped, so a too-small size truncates the text instead of growing
// the buffer.
inline void putText(QByteArray &data, int offset, const QByteArray &text)
{
    for (int i = 0; i < text.size() && offset + i < data.size(); ++i)
        data[offset + i] = text.at(i);
}

// Writes the lowest byte first, so 0x01000035 becomes the bytes 35 00 00 01.
inline void putUint(QByteArray &data, int offset, quint32 value)
{
    for (int i = 0; i < 4 && offset + i < data.size(); ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The size check keeps data[60] inside the buffer for small sizes. putText and putUint clip on
// their own.
inline QByteArray zdl(qint8 typeNumber = 1, quint32 index = 0x01000035,
                      const QByteArray &version = "1.01", int size = 2048)
{
    QByteArray data(size, '\0');
    putText(data, 28, "ZOOM EFFECT DLL SYSTEM VER 1.00");
    if (size > 60)
        data[60] = char(typeNumber);
    putUint(data, 64, index);
    putText(data, 68, version);
    return data;
}

// The 4-byte length follows the tag. A declaredLength of 0 or more replaces the real payload size,
// so chunk("AB", "xyz", 100) claims 100 bytes while carrying 3.
inline QByteArray chunk(const QByteArray &tag, const QByteArray &payload, qint64 declaredLength = -1)
{
    QByteArray out = tag;
    out.append(4, '\0');
    putUint(out, tag.size(), quint32(declaredLength < 0 ? payload.size() : declaredLength));
    return out + payload;
}

inline QByteArray zd2(const QByteArray &name = "EG FLTR", const QByteArray &type = "FILTER",
                      qint8 typeNumber = 2, quint32 index = 0x0d000060,
                      const QByteArray &version = "1.30", int size = 2048)
{
    QByteArray data(size, '\0');
    putText(data, 0, "ZDLFx");
    putText(data, 89, version);
    if (size > 95)
        data[95] = char(typeNumber);
    putUint(data, 96, index);
    putText(data, 100, name);
    putText(data, 111, type);
    return data;
}

// A ZIC icon: width at 8, height at 10, pixels at 16 (or 32 with the two flags).
inline QByteArray zic(int width, int height, bool longHeader, const QByteArray &pixels)
{
    // Width and height each take a single byte, so values above 255 wrap.
    const int start = longHeader ? 32 : 16;
    QByteArray data(start, '\0');
    data[8] = char(width);
    data[10] = char(height);
    if (longHeader) {
        data[12] = 1;
        data[14] = 1;
    }
    return data + pixels;
}

inline QByteArray bmp(int width, int height, QRgb paint)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The one painted corner pixel on a white field lets a test check both color and orientation.
    image.setPixel(0, 0, paint);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return out;
}

inline QImage imageOfDataUrl(const QString &url)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    // Any other prefix gives a null image, so a failed comparison shows up instead of a decode of
    // the wrong data.
    if (!url.startsWith(prefix))
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "PNG");
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    // Creates missing parent folders first. The result is true only if the file opens and every
    // byte gets written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

using DebugLogTest::enableDebugLog;
using DebugLogTest::LogTail;

} // namespace fixtures
