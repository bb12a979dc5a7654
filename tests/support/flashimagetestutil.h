#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include "flashimagebuilder.h"

namespace FlashImageTest {

// Files kept in memory, handed to the image builder instead of the disk.
struct FileStore
{
    QHash<QString, QByteArray> store;

    FlashImageBuilder::FileReader reader()
    {
        return [this](const QString &path, QByteArray &data) {
            if (!store.contains(path))
                return false;
            data = store.value(path);
            return true;
        };
    }
};

struct TableEntry
{
    uint page;
    uint size;
    QString name;
};

// The file table as the pedal reads it: entries after the 8-byte header until erased flash.
inline QVector<TableEntry> readTable(const QByteArray &image)
{
    QVector<TableEntry> table;
    for (int at = 0x3008; at + 32 <= 0xB000; at += 32) {
        const uchar *e = reinterpret_cast<const uchar *>(image.constData() + at);
        if (e[0] == 0xFF && e[1] == 0xFF)
            break;
        table.append({uint(e[0] | e[1] << 8), uint(e[4] | e[5] << 8 | e[6] << 16),
                      QString::fromLatin1(reinterpret_cast<const char *>(e + 8), 12).remove(QChar('\0'))});
    }
    return table;
}

} // namespace FlashImageTest
