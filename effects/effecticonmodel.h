#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QVector>

// Pixel grid of one monochrome effect icon, as the custom-effects frame edits
// it. Pixels are kept row-major, one byte (0 or 1) each. The pedal stores such
// icons in "pages": bands of eight rows, one byte per column, bit k = row 8p+k.
class EffectIconModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles {
        PixelRole = Qt::UserRole + 1,   // 257
        ColumnPixelsRole,               // 258
        ColumnCountRole,                // 259
        RowCountRole                    // 260
    };

    EffectIconModel(int width, int height, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    QByteArray iconSizeHex() const { return m_iconSizeHex; }
    int pixel(int row, int column) const;

    // Pixels packed in the page layout: height/8 pages of width bytes.
    QByteArray pageBytes() const;
    // Pixels packed row by row, leftmost pixel in the least significant bit,
    // each row padded to whole bytes.
    QByteArray rowBytes() const;

    // Run-length form in which the pedal's files store icons: a byte equal to
    // the one before it forms a pair and is followed by a count of further
    // repeats (low 8 bits).
    static QByteArray runLengthEncode(const QByteArray &bytes);

    // Encodes the pixels; keeps and returns the encoded length.
    int calcIconSizeHex();
    // Saves the pixels as a 1-bit PNG at the given path, creating its folders.
    bool saveIconImage(const QString &targetPath) const;
    // Writes the encoded bytes to "icon.hex" in the program's documents folder.
    bool saveIconHex() const;

    // The program's folder under the user's documents.
    static QString documentsFolder();

private:
    int m_width;
    int m_height;
    QByteArray m_iconSizeHex;
    QVector<quint8> m_pixels;
};
