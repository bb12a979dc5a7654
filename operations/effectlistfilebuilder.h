#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "pedallistfile.h"

// The pedal's own effect-list files, built from plain entries so that the bytes
// can be checked without a catalog: FLST_SEQ.ZT2 (26-byte units, second
// generation) and the two image pages of FLST_SEQ.ZDT (13-byte units, first
// generation). Every builder returns "ok" or a translated refusal; a refused
// list is never half written.
class EffectListFileBuilder
{
public:
    // One effect of the list, already reduced to what the file holds.
    struct Entry
    {
        QString inDeviceFileName;
        QString version;
        bool available = false;
        quint32 effectIndex = 0;
        quint8 typeNumber = 0;
    };

    // Byte positions inside a FLST_SEQ.ZT2 unit.
    struct Zt2Layout
    {
        quint8 nameOffset = 0;
        quint8 versionOffset = 13;
        quint8 versionSize = 4;
        quint8 enabledOffset = 18;
        quint8 indexOffset = 19;
        quint8 indexSize = 4;
        quint8 markerTypeOffset = 4;
    };

    static constexpr int zt2UnitSize = PedalListFile::unitSize;
    static constexpr int zt2FileSize = PedalListFile::wholeSize;
    static constexpr int zt2UnitCapacity = zt2FileSize / zt2UnitSize;
    static constexpr int zdtUnitSize = 13;
    static constexpr int zdtListAreaSize = 4090;
    static constexpr int zdtFileSize = 4108;
    static constexpr int zdtUnitCapacity = zdtListAreaSize / zdtUnitSize;
    static constexpr int zdtPageHeaderSize = 6;
    static constexpr int zdtPageSize = 4096;
    static constexpr int zdtSecondPageSize = 24;
    // Longest name the fields take with a terminating zero (also the image's
    // 12-byte name field).
    static constexpr int maxNameLength = 12;

    // The whole 8502-byte FLST_SEQ.ZT2 from the checked effects in row order.
    // Without group 0 its 78 bytes stay zero (reserved models).
    static QString buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file,
                                   bool withGroup0, const Zt2Layout &layout);
    static QString buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file,
                                   bool withGroup0 = true);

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
