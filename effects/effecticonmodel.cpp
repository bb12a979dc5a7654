/*
 * Holds a monochrome icon as one byte per pixel in row-major order and serves it as a table with
 * roles for a single pixel or for eight stacked pixels of one column. pageBytes packs the pixels
 * eight rows to a byte for the pedal. runLengthEncode compresses those bytes, calcIconSizeHex
 * keeps the result and saveIconHex writes it, so calcIconSizeHex must run first. rowBytes packs by
 * rows for saveIconImage's PNG.
 */
#include "effecticonmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

EffectIconModel::EffectIconModel(int width, int height, QObject *parent)
    : QAbstractTableModel(parent), m_width(width), m_height(height),
      m_pixels(width * height, 0)
{
}

int EffectIconModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_height;
}

int EffectIconModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_width;
}

int EffectIconModel::pixel(int row, int column) const
{
    // A read outside the grid gives 0 instead of failing.
    if (row < 0 || row >= m_height || column < 0 || column >= m_width)
        return 0;
    return m_pixels.at(row * m_width + column);
}

QVariant EffectIconModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_height || index.column() >= m_width)
        return QVariant();
    switch (role) {
    case PixelRole:
        return pixel(index.row(), index.column());
    case ColumnCountRole:
        return m_width;
    case RowCountRole:
        return m_height;
    default:
        return QVariant();
    }
}

bool EffectIconModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row();
    const int column = index.column();
    if (role == PixelRole) {
        if (row >= m_height || column >= m_width)
            return false;
        // Only the low byte is stored; a value of 257 stores 1.
        m_pixels[row * m_width + column] = quint8(value.toInt() & 0xFF);
        emit dataChanged(index, index, {PixelRole});
        return true;
    }
    if (role == ColumnPixelsRole) {
        // The row of the index is a page number here, not a pixel row.
        if (column >= m_width)
            return false;
        // Bit k sets pixel row row*8+k, lowest bit on top. For example page 1 with 0x05 sets rows
        // 8 and 10 and clears rows 9 and 11..15. Rows past the height are dropped, and the whole
        // model is reset instead of emitting dataChanged.
        const int bits = value.toInt() & 0xFF;
        beginResetModel();
        for (int k = 0; k < 8; ++k) {
            const int pixelRow = row * 8 + k;
            if (pixelRow < m_height)
                m_pixels[pixelRow * m_width + column] = quint8((bits >> k) & 1);
        }
        endResetModel();
        return true;
    }
    return false;
}

QHash<int, QByteArray> EffectIconModel::roleNames() const
{
    return {{PixelRole, "pixel"},
            {ColumnPixelsRole, "columnPixels"},
            {ColumnCountRole, "columnCount"},
            {RowCountRole, "rowCount"}};
}

QByteArray EffectIconModel::pageBytes() const
{
    QByteArray bytes;
    // Integer division drops a partial page: a height of 20 gives 2 pages, so rows 16..19 are not
    // in the output.
    const int pages = m_height / 8;
    bytes.reserve(pages * m_width);
    for (int page = 0; page < pages; ++page) {
        for (int column = 0; column < m_width; ++column) {
            quint8 byte = 0;
            for (int k = 0; k < 8; ++k)
                byte |= quint8((pixel(page * 8 + k, column) & 1) << k);
            bytes.append(char(byte));
        }
    }
    return bytes;
}

QByteArray EffectIconModel::rowBytes() const
{
    // Rounded up, so a width of 10 takes 2 bytes per row; column c is bit c%8 of byte c/8.
    const int bytesPerRow = (m_width + 7) / 8;
    QByteArray bytes(bytesPerRow * m_height, '\0');
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            if (pixel(row, column) & 1)
                bytes[row * bytesPerRow + column / 8] =
                    char(quint8(bytes.at(row * bytesPerRow + column / 8)) | (1 << (column % 8)));
        }
    }
    return bytes;
}

QByteArray EffectIconModel::runLengthEncode(const QByteArray &bytes)
{
    // The pedal reads a run's count as a signed byte, so one run covers at most
    // the pair plus 127 repeats; a longer run goes on as a new pair.
    constexpr int maxRepeats = 127;
    QByteArray out;
    if (bytes.isEmpty())
        return out;
    // The first byte is copied as it is. A byte equal to the one before becomes a pair followed by
    // a count of further repeats: A A A A A B becomes A A 3 B. The byte after a count is never
    // paired with the byte before it.
    out.append(bytes.at(0));
    bool afterRun = false;
    int i = 1;
    while (i < bytes.size()) {
        const char byte = bytes.at(i);
        out.append(byte);
        if (!afterRun && byte == bytes.at(i - 1)) {
            int repeats = 0;
            while (repeats < maxRepeats && i + 1 + repeats < bytes.size()
                   && bytes.at(i + 1 + repeats) == byte)
                ++repeats;
            out.append(char(repeats));
            i += repeats;
            afterRun = true;
        } else {
            afterRun = false;
        }
        ++i;
    }
    return out;
}

int EffectIconModel::calcIconSizeHex()
{
    // The returned size is the encoded length, not the pixel count.
    m_iconSizeHex = runLengthEncode(pageBytes());
    return m_iconSizeHex.size();
}

QString EffectIconModel::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Pedalvault");
}

bool EffectIconModel::saveIconImage(const QString &targetPath) const
{
    // Missing parent folders are created first; failing that, nothing is written.
    if (!QDir().mkpath(QFileInfo(targetPath).absolutePath()))
        return false;
    QImage image(m_width, m_height, QImage::Format_Mono);
    if (image.isNull())
        return false;
    // Index 0 white, index 1 black: a set pixel is black.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    const QByteArray packed = rowBytes();
    const int bytesPerRow = (m_width + 7) / 8;
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            // Pixels are read back from rowBytes, so the PNG shows exactly the packed rows.
            const quint8 byte = quint8(packed.at(row * bytesPerRow + column / 8));
            image.setPixel(column, row, (byte >> (column % 8)) & 1);
        }
    }
    return image.save(targetPath, "PNG");
}

bool EffectIconModel::saveIconHex() const
{
    // Written only into an existing program folder, as the image save makes it.
    QFile file(documentsFolder() + QStringLiteral("/icon.hex"));
    // Before any calcIconSizeHex call the stored bytes are empty, so an empty file is written and
    // true is returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(m_iconSizeHex) == m_iconSizeHex.size();
}
