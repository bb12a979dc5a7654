#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The second-generation pedal's effect-list file FLST_SEQ.ZT2 as read back
// from the pedal: 26-byte units of group markers (">>>" and "<<<" with the
// group's type) and effect records (name, version, enabled flag, effect
// index), zero units after the last group.
class PedalListFile
{
public:
    static constexpr int unitSize = 26;
    // Every list the pedal keeps has this size.
    static constexpr int wholeSize = 8502;

    struct Layout
    {
        int versionOffset = 13;
        int versionSize = 5;
        int enabledOffset = 18;
        int indexOffset = 19;
        int markerTypeOffset = 4;
    };

    struct Record
    {
        QString name;
        QString version;
        bool enabled = false;
        quint32 effectIndex = 0;
    };

    // The records of the whole units, in file order; markers and zero units
    // are passed over.
    static QVector<Record> records(const QByteArray &file, const Layout &layout);

    // What is wrong with the file for the debug log (cut short, a unit that
    // fits no group), or an empty text when it is whole.
    static QString problem(const QByteArray &file, const Layout &layout);
};
