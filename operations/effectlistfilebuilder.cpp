/*
 * Builds the pedal's effect-list bytes from plain entries. Each builder first checks every entry's
 * name (and, for the ZT2 list, its version) and counts units per type number, and it refuses with
 * a translated message before the output buffer is touched. Only after that does it lay out group
 * 0, then one marker-bracketed group per type number. The groups come in ascending type order
 * because QMap iterates its keys that way, and entries keep their row order inside their group.
 * Both capacity checks use unitsNeeded, and the helpers write fixed-width text and little-endian
 * numbers into zero-filled units.
 */
#include "effectlistfilebuilder.h"

#include <QCoreApplication>
#include <QMap>

namespace {

// The success text that every builder here returns; a refusal is any other text.
const QString resultOk = QStringLiteral("ok");

// A group boundary unit is zero-filled, with the three arrow characters at its start and the type
// number at typeOffset. For example, marker(">>>", 13, 4, 2) gives '>' '>' '>' 0 2 followed by
// eight zeros.
QByteArray marker(const char *arrows, int unitSize, int typeOffset, quint8 type)
{
    QByteArray unit(unitSize, '\0');
    unit.replace(0, 3, arrows, 3);
    unit[typeOffset] = char(type);
    return unit;
}

void putText(QByteArray &unit, int offset, int size, const QString &text)
{
    // Text longer than size is cut to size characters, and characters outside Latin-1 are replaced
    // by Qt's conversion. The rest of the field keeps the zeros the unit was created with.
    const QByteArray bytes = text.toLatin1().left(size);
    unit.replace(offset, bytes.size(), bytes);
}

void putLittleEndian(QByteArray &unit, int offset, int size, quint32 value)
{
    // Lowest byte first, and bytes of value beyond size are dropped. For example, 0x0102 with size
    // 4 becomes 02 01 00 00.
    for (int i = 0; i < size; ++i)
        unit[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QString capacityMessage(const QString &listName, int needed, int capacity)
{
    return QCoreApplication::translate("EffectsWriter",
                                       "The effect list %1 holds at most %2 entries, but this choice needs %3. "
                                       "Choose fewer effects.")
        .arg(listName).arg(capacity).arg(needed);
}

// Units of a list: the three of group 0 and, per type present, two markers
// and one unit per effect.
int unitsNeeded(const QMap<quint8, int> &countsByType)
{
    // For types {1: 3 effects, 4: 2 effects} the count is 3 + (2+3) + (2+2) = 12 units. Group 0's
    // three units are counted even when they are not written, because their bytes stay reserved.
    int units = 3;
    for (int count : countsByType)
        units += 2 + count;
    return units;
}

} // namespace

QString EffectListFileBuilder::checkName(const QString &inDeviceFileName)
{
    // A name of exactly maxNameLength (12) characters passes, and 13 characters are refused.
    if (inDeviceFileName.size() <= maxNameLength)
        return QString();
    return QCoreApplication::translate("EffectsWriter",
                                       "The file name %1 is longer than %2 characters and cannot be written "
                                       "into the pedal.")
        .arg(inDeviceFileName).arg(maxNameLength);
}

QString EffectListFileBuilder::buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file,
                                               bool withGroup0)
{
    // Uses the default Zt2Layout offsets.
    return buildFlstSeqZt2(checkedEntries, file, withGroup0, Zt2Layout());
}

QString EffectListFileBuilder::buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file,
                                               bool withGroup0, const Zt2Layout &layout)
{
    QMap<quint8, QByteArray> recordsByType;
    QMap<quint8, int> countsByType;
    // Validation and unit building share one pass, so the first bad entry ends the build before
    // file is assigned.
    for (const Entry &entry : checkedEntries) {
        const QString nameError = checkName(entry.inDeviceFileName);
        if (!nameError.isEmpty())
            return nameError;
        if (entry.version.size() > layout.versionSize)
            return QCoreApplication::translate("EffectsWriter",
                                               "The version %1 of %2 is longer than %3 characters and cannot be "
                                               "written into the pedal.")
                .arg(entry.version, entry.inDeviceFileName).arg(layout.versionSize);
        QByteArray record(zt2UnitSize, '\0');
        putText(record, layout.nameOffset, maxNameLength, entry.inDeviceFileName);
        putText(record, layout.versionOffset, layout.versionSize, entry.version);
        // An unavailable entry keeps a zero enabled byte, but it is still listed.
        if (entry.available)
            record[layout.enabledOffset] = 1;
        putLittleEndian(record, layout.indexOffset, layout.indexSize, entry.effectIndex);
        // Appending keeps row order within each type's group, whatever the order of type numbers
        // across rows.
        recordsByType[entry.typeNumber].append(record);
        ++countsByType[entry.typeNumber];
    }
    const int needed = unitsNeeded(countsByType);
    // Refusing here leaves the caller's buffer with whatever it held before.
    if (needed > zt2UnitCapacity)
        return capacityMessage(QStringLiteral("FLST_SEQ.ZT2"), needed, zt2UnitCapacity);

    // Every byte not written below, including the reserved group 0 and the tail, stays zero.
    file = QByteArray(zt2FileSize, '\0');
    if (withGroup0) {
        QByteArray bypass(zt2UnitSize, '\0');
        putText(bypass, layout.nameOffset, maxNameLength, QStringLiteral("BYPASS.ZD2"));
        bypass[layout.enabledOffset] = 1;
        file.replace(0, zt2UnitSize, marker(">>>", zt2UnitSize, layout.markerTypeOffset, 0));
        file.replace(zt2UnitSize, zt2UnitSize, bypass);
        file.replace(2 * zt2UnitSize, zt2UnitSize, marker("<<<", zt2UnitSize, layout.markerTypeOffset, 0));
    }
    // Type groups always start after the three group-0 units, whether or not group 0 was written.
    int position = 3 * zt2UnitSize;
    for (auto it = recordsByType.cbegin(); it != recordsByType.cend(); ++it) {
        const QByteArray group = marker(">>>", zt2UnitSize, layout.markerTypeOffset, it.key()) + it.value()
            + marker("<<<", zt2UnitSize, layout.markerTypeOffset, it.key());
        file.replace(position, group.size(), group);
        position += group.size();
    }
    return resultOk;
}

QString EffectListFileBuilder::buildZdtFirstPage(const QVector<Entry> &listedEntries, QByteArray &page)
{
    QMap<quint8, QByteArray> unitsByType;
    QMap<quint8, int> countsByType;
    for (const Entry &entry : listedEntries) {
        const QString nameError = checkName(entry.inDeviceFileName);
        if (!nameError.isEmpty())
            return nameError;
        QByteArray unit(zdtUnitSize, '\0');
        putText(unit, 0, maxNameLength, entry.inDeviceFileName);
        unitsByType[entry.typeNumber].append(unit);
        ++countsByType[entry.typeNumber];
    }
    const int needed = unitsNeeded(countsByType);
    if (needed > zdtUnitCapacity)
        return capacityMessage(QStringLiteral("FLST_SEQ.ZDT"), needed, zdtUnitCapacity);

    // Six fixed header bytes open the first page, and the list follows them directly.
    static const char header[zdtPageHeaderSize] = {'\xFF', '\xFF', '\x02', '\x00', '\xFA', '\x0F'};
    page = QByteArray(header, zdtPageHeaderSize);
    // Unlike the ZT2 list, group 0 is always present here, and its middle unit is all zero.
    page += marker(">>>", zdtUnitSize, 4, 0);
    page += QByteArray(zdtUnitSize, '\0');
    page += marker("<<<", zdtUnitSize, 4, 0);
    for (auto it = unitsByType.cbegin(); it != unitsByType.cend(); ++it)
        page += marker(">>>", zdtUnitSize, 4, it.key()) + it.value() + marker("<<<", zdtUnitSize, 4, it.key());
    // The padding can never go negative: the capacity is 4090 / 13 = 314 units, and 6 + 314 × 13 =
    // 4088 bytes, which is below 4096.
    page += QByteArray(zdtPageSize - page.size(), '\0');
    return resultOk;
}

QByteArray EffectListFileBuilder::zdtSecondPage()
{
    static const char header[zdtPageHeaderSize] = {'\x01', '\x00', '\xFF', '\xFF', '\x12', '\x00'};
    // The 6 header bytes plus 4108 − 4090 = 18 zero bytes give the 24-byte second-page start.
    return QByteArray(header, zdtPageHeaderSize)
        + QByteArray(zdtFileSize - zdtListAreaSize, '\0');
}
