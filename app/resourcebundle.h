#pragma once

#include <QStringList>
#include <QtGlobal>

// Reads the layout of a compiled resource bundle (Qt's binary resource
// format) without trusting its offsets: Qt itself reads through them, so a cut
// or damaged bundle would be read past its end.
class ResourceBundle
{
public:
    // The header, every tree node and name, and where each data block
    // starts lie inside the bundle: all that Qt reads to find a file. Reads
    // only the index at the bundle's end, not the data.
    static bool isWellFormedIndex(const uchar *data, qint64 size);
    // Every data block, with the length it gives, lies inside the bundle.
    // Reads the length at the start of every block. Needs a well-formed index.
    static bool areBlocksWellFormed(const uchar *data, qint64 size);
    // The paths, without ":/", of the nodes two levels under the root (and
    // of files on the first), which name every file of the bundle as their
    // prefix. Needs a well-formed index.
    static QStringList topPaths(const uchar *data, qint64 size);
};
