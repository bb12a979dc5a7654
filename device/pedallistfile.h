#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The pedal's own effect-list files. FLST_SEQ.ZT2 (second generation) is built
// here, and read and checked here when it comes back from the pedal: 26-byte
// units of group markers (">>>" and "<<<" with the group's type) and effect
// records (name, version, enabled flag, effect index), zero units after the
// last group. The two image pages of FLST_SEQ.ZDT (13-byte units of names and
// markers, first generation) are built here too; nothing reads them back.
// Built from plain entries, so that the bytes can be checked without a
// catalog. Every builder returns "ok" or a translated refusal; a refused list
// is never half written.
class PedalListFile
{
public:
    // One effect of a list, reduced to what the file holds: the entries a
    // builder lists, or the records a reader found.
    struct Entry
    {
        QString inDeviceFileName;
        QString version;
        // The enabled flag: the effect is available for the model.
        bool available = false;
        quint32 effectIndex = 0;
        // The group the effect is listed in.
        quint8 typeNumber = 0;
    };

    // FLST_SEQ.ZT2
    static constexpr int unitSize = 26;
    // Every list the pedal keeps has this size.
    static constexpr int wholeSize = 8502;
    static constexpr int unitCapacity = wholeSize / unitSize;
    static constexpr int nameOffset = 0;
    static constexpr int versionOffset = 13;
    // A version is written as four characters and the zero that ends it; the
    // field reaches up to the enabled flag, so a reader takes up to five.
    static constexpr int writtenVersionSize = 4;
    static constexpr int readVersionSize = 5;
    static constexpr int enabledOffset = 18;
    static constexpr int indexOffset = 19;
    static constexpr int indexSize = 4;
    static constexpr int markerTypeOffset = 4;

    // FLST_SEQ.ZDT
    static constexpr int zdtUnitSize = 13;
    static constexpr int zdtListAreaSize = 4090;
    static constexpr int zdtFileSize = 4108;
    static constexpr int zdtUnitCapacity = zdtListAreaSize / zdtUnitSize;
    static constexpr int zdtPageHeaderSize = 6;
    static constexpr int zdtPageSize = 4096;

    // Longest name the fields take with a terminating zero (also the image's
    // 12-byte name field).
    static constexpr int maxNameLength = 12;

    // The whole 8502-byte FLST_SEQ.ZT2 from the checked effects in row order.
    // Without group 0 its 78 bytes stay zero (reserved models).
    static QString buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file, bool withGroup0 = true);

    // The records of the whole units of a FLST_SEQ.ZT2, in file order, each
    // with the type of the group it is in; markers and zero units are passed
    // over.
    static QVector<Entry> records(const QByteArray &file);

    // What is wrong with a FLST_SEQ.ZT2 for the debug log, or an empty text
    // when it is whole: a list of the very layout buildFlstSeqZt2 writes with
    // the same withGroup0 (its size, group 0, groups of records in ascending
    // type order, each record's fields as the writer fills them, zero units
    // after the last group). Only such a list is taken at its word.
    static QString problem(const QByteArray &file, bool withGroup0 = true);

    // The 4096-byte first image page of FLST_SEQ.ZDT (page header included)
    // from the checked and available effects in row order, their type numbers
    // already corrected for the model.
    static QString buildZdtFirstPage(const QVector<Entry> &listedEntries, QByteArray &page);

    // The 24 bytes that start the second image page of FLST_SEQ.ZDT.
    static QByteArray zdtSecondPage();

    // Refusal for an in-device name that does not fit the name fields, or an
    // empty text when it fits.
    static QString checkName(const QString &inDeviceFileName);
};
