#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Deterministic test data: bytes that differ per seed, so a misplaced or
// shifted block shows up in a comparison.
namespace TestBytes {

inline QByteArray fromSeed(quint32 seed, int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        data[i] = char(seed >> 16);
    }
    return data;
}

inline QByteArray pattern(int size, int seed)
{
    return fromSeed(quint32(seed) * 2654435761u + 1u, size);
}

// Bytes of a file, different for each name.
inline QByteArray forName(const QString &name, int size)
{
    return fromSeed(qHash(name) | 1, size);
}

} // namespace TestBytes
