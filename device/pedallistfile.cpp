/*
 * Builds, checks and reads the effect lists the pedal keeps in FLST_SEQ.ZT2 and FLST_SEQ.ZDT.
 * Entries are grouped by type number in ascending order. Each group is framed by a ">>>" unit and
 * a "<<<" unit carrying its type, and the groups follow a group 0 of three units. buildFlstSeqZt2
 * refuses entries with over-long names or versions, or more entries than fit. problem accepts only
 * a file laid out exactly as that builder writes it. records reads entries back from any list
 * without judging its layout.
 */
#include "pedallistfile.h"

#include <QCoreApplication>
#include <QMap>
#include <QtEndian>

namespace {

// Builders return this on success; any other text they return is a refusal message to show.
const QString resultOk = QStringLiteral("ok");
// The name field ends where the version begins.
constexpr int nameFieldSize = PedalListFile::versionOffset - PedalListFile::nameOffset;

// ---------------------------------------------------------------------------
// Building

QByteArray marker(const char *arrows, int unitSize, quint8 type)
{
    // A marker is all zeros except three arrow characters at the start and the type byte;
    // isPlainMarker checks for exactly this shape.
    QByteArray unit(unitSize, '\0');
    unit.replace(0, 3, arrows, 3);
    unit[PedalListFile::markerTypeOffset] = char(type);
    return unit;
}

QByteArray zt2Marker(const char *arrows, quint8 type)
{
    return marker(arrows, PedalListFile::unitSize, type);
}

// The first-generation list marks its groups the same way, in its shorter units.
QByteArray zdtMarker(const char *arrows, quint8 type)
{
    return marker(arrows, PedalListFile::zdtUnitSize, type);
}

void putText(QByteArray &unit, int offset, int size, const QString &text)
{
    // Written without a terminator: the bytes after the text stay as the zeroed unit had them,
    // which textUpToZero and isTextField rely on to find the end.
    const QByteArray bytes = text.toLatin1().left(size);
    unit.replace(offset, bytes.size(), bytes);
}

void putLittleEndian(QByteArray &unit, int offset, int size, quint32 value)
{
    // Lowest byte first. With size 2 and value 0x0102, the unit gets 0x02 then 0x01; bytes of
    // value above size are dropped.
    for (int i = 0; i < size; ++i)
        unit[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QString capacityMessage(const QString &listName, int needed, int capacity)
{
    // %n picks the plural form from capacity; %1 and %2 are filled in after translation.
    return QCoreApplication::translate("EffectsWriter",
                                       "The effect list %1 holds at most %n entries, but this choice needs %2. "
                                       "Choose fewer effects.", nullptr, capacity)
        .arg(listName).arg(needed);
}

// Units of a list: the three of group 0 and, per type present, two markers
// and one unit per effect.
int unitsNeeded(const QMap<quint8, int> &countsByType)
{
    // Worked example: two types with 4 and 1 effects need 3 + (2+4) + (2+1) = 12 units.
    int units = 3;
    for (int count : countsByType)
        units += 2 + count;
    return units;
}

QString checkVersion(const PedalListFile::Entry &entry)
{
    // Only versions longer than writtenVersionSize are refused; shorter ones are padded with the
    // unit's zero bytes.
    if (entry.version.size() <= PedalListFile::writtenVersionSize)
        return QString();
    const int longest = int(PedalListFile::writtenVersionSize);
    return QCoreApplication::translate("EffectsWriter",
                                       "The version %1 of %2 is longer than %n characters and cannot be "
                                       "written into the pedal.", nullptr, longest)
        .arg(entry.version, entry.inDeviceFileName);
}

QByteArray zt2Record(const PedalListFile::Entry &entry)
{
    // The record starts zeroed, so an unavailable entry's enabled byte and the tail after the
    // index read as zero, as recordProblem requires.
    QByteArray record(PedalListFile::unitSize, '\0');
    putText(record, PedalListFile::nameOffset, PedalListFile::maxNameLength, entry.inDeviceFileName);
    putText(record, PedalListFile::versionOffset, PedalListFile::writtenVersionSize, entry.version);
    if (entry.available)
        record[PedalListFile::enabledOffset] = 1;
    putLittleEndian(record, PedalListFile::indexOffset, PedalListFile::indexSize, entry.effectIndex);
    return record;
}

QByteArray zt2Group0()
{
    PedalListFile::Entry bypass;
    // problem compares the file's start against this same sequence, so both sides stay in step
    // through this one function. The group is three units, matching group0Units.
    bypass.inDeviceFileName = QStringLiteral("BYPASS.ZD2");
    bypass.available = true;
    return zt2Marker(">>>", 0) + zt2Record(bypass) + zt2Marker("<<<", 0);
}

// ---------------------------------------------------------------------------
// Reading

QString textUpToZero(const QByteArray &unit, int offset, int size)
{
    const QByteArray field = unit.mid(offset, size);
    const int end = field.indexOf('\0');
    // A field filled to its end has no zero byte and is taken whole.
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

QString nameOf(const QByteArray &unit)
{
    return textUpToZero(unit, PedalListFile::nameOffset, nameFieldSize);
}

bool isZero(const QByteArray &unit)
{
    return unit.count('\0') == unit.size();
}

enum class UnitKind { Zero, GroupStart, GroupEnd, Record };

UnitKind kindOf(const QByteArray &unit)
{
    if (isZero(unit))
        return UnitKind::Zero;
    // A unit whose name text is exactly ">>>" or "<<<" counts as a marker whatever else it holds.
    // A non-zero unit with an empty name counts as a Record: records skips it, while problem
    // reports it.
    const QString name = nameOf(unit);
    if (name == QLatin1String(">>>"))
        return UnitKind::GroupStart;
    if (name == QLatin1String("<<<"))
        return UnitKind::GroupEnd;
    return UnitKind::Record;
}

quint8 markerType(const QByteArray &unit)
{
    return quint8(unit.at(PedalListFile::markerTypeOffset));
}

// The three units of group 0, as zt2Group0 writes them and unitsNeeded counts them.
constexpr int group0Units = 3;

bool isPrintable(char c)
{
    // Printable ASCII only, from space to tilde.
    return c >= 0x20 && c <= 0x7E;
}

bool allZero(const QByteArray &unit, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (unit.at(i) != '\0')
            return false;
    }
    return true;
}

// A text field as the writer fills it: at most `longest` printable
// characters, then zero bytes to the field's end.
bool isTextField(const QByteArray &unit, int offset, int size, int longest)
{
    // With size 8 and longest 5, "ABC" and five zeros passes. "ABCDEF" and two zeros fails on
    // length. "AB", a zero, then "C" fails, because every byte after the first zero must be zero.
    int length = 0;
    while (length < size && unit.at(offset + length) != '\0') {
        if (!isPrintable(unit.at(offset + length)))
            return false;
        ++length;
    }
    return length <= longest && allZero(unit, offset + length, offset + size);
}

// Only the arrows and the type are set in a marker.
bool isPlainMarker(const QByteArray &unit)
{
    // Checks every byte except the three arrows and the type byte.
    return allZero(unit, 3, PedalListFile::markerTypeOffset)
        && allZero(unit, PedalListFile::markerTypeOffset + 1, PedalListFile::unitSize);
}

// What a record holds that the writer never writes, or an empty text.
QString recordProblem(const QByteArray &unit)
{
    // Checks run in this order and the first failure is the one reported.
    if (nameOf(unit).isEmpty())
        return QStringLiteral("is a record without a name");
    if (!isTextField(unit, PedalListFile::nameOffset, nameFieldSize, PedalListFile::maxNameLength))
        return QStringLiteral("has a name that is not a file name of the pedal");
    // The version field runs up to the enabled byte, of which the writer fills at most
    // writtenVersionSize characters.
    const int versionFieldSize = PedalListFile::enabledOffset - PedalListFile::versionOffset;
    if (!isTextField(unit, PedalListFile::versionOffset, versionFieldSize, PedalListFile::writtenVersionSize))
        return QStringLiteral("has a version that is not one the list holds");
    const char enabled = unit.at(PedalListFile::enabledOffset);
    // zt2Record writes only 0 or 1 here.
    if (enabled != 0 && enabled != 1)
        return QStringLiteral("has an enabled flag of %1").arg(int(quint8(enabled)));
    // The index itself may hold any value; only the bytes after it must be zero.
    if (!allZero(unit, PedalListFile::indexOffset + PedalListFile::indexSize, PedalListFile::unitSize))
        return QStringLiteral("has bytes after its effect index");
    return QString();
}

} // namespace

QString PedalListFile::checkName(const QString &inDeviceFileName)
{
    // The length is counted in QString characters before Latin-1 conversion; a longer name would
    // otherwise be cut short by putText.
    if (inDeviceFileName.size() <= maxNameLength)
        return QString();
    const int longest = maxNameLength;
    return QCoreApplication::translate("EffectsWriter",
                                       "The file name %1 is longer than %n characters and cannot be written "
                                       "into the pedal.", nullptr, longest)
        .arg(inDeviceFileName);
}

QString PedalListFile::buildFlstSeqZt2(const QVector<Entry> &checkedEntries, QByteArray &file, bool withGroup0)
{
    // QMap iterates keys in ascending order, which gives the type order problem demands.
    QMap<quint8, QByteArray> recordsByType;
    QMap<quint8, int> countsByType;
    for (const Entry &entry : checkedEntries) {
        // The first bad name or version stops the build before file is assigned, so file keeps its
        // previous contents on any refusal.
        QString refusal = checkName(entry.inDeviceFileName);
        if (refusal.isEmpty())
            refusal = checkVersion(entry);
        if (!refusal.isEmpty())
            return refusal;
        recordsByType[entry.typeNumber].append(zt2Record(entry));
        ++countsByType[entry.typeNumber];
    }
    const int needed = unitsNeeded(countsByType);
    if (needed > unitCapacity)
        return capacityMessage(QStringLiteral("FLST_SEQ.ZT2"), needed, unitCapacity);

    // The whole list is zeroed, so every unit after the last group reads as Zero and marks the end
    // of the list.
    file = QByteArray(wholeSize, '\0');
    // Without group 0 its three units stay zero, which is what problem expects when withGroup0 is
    // false.
    if (withGroup0) {
        const QByteArray group0 = zt2Group0();
        file.replace(0, group0.size(), group0);
    }
    // Groups start after group 0's units, whether or not group 0 was written.
    int position = 3 * unitSize;
    for (auto it = recordsByType.cbegin(); it != recordsByType.cend(); ++it) {
        const QByteArray group = zt2Marker(">>>", it.key()) + it.value() + zt2Marker("<<<", it.key());
        file.replace(position, group.size(), group);
        position += group.size();
    }
    return resultOk;
}

QVector<PedalListFile::Entry> PedalListFile::records(const QByteArray &file)
{
    QVector<Entry> found;
    quint8 groupType = 0;
    // A trailing partial unit shorter than unitSize is ignored.
    for (int at = 0; at + unitSize <= file.size(); at += unitSize) {
        const QByteArray unit = file.mid(at, unitSize);
        const UnitKind kind = kindOf(unit);
        // Records keep the type of the most recent group start, even after that group's end
        // marker; before any start they get 0.
        if (kind == UnitKind::GroupStart)
            groupType = markerType(unit);
        const QString name = nameOf(unit);
        if (kind != UnitKind::Record || name.isEmpty())
            continue;
        Entry record;
        record.inDeviceFileName = name;
        // Reads up to readVersionSize bytes, a limit kept apart from the one the writer uses.
        record.version = textUpToZero(unit, versionOffset, readVersionSize);
        // Any enabled value other than 1 reads as unavailable.
        record.available = unit.at(enabledOffset) == 1;
        record.effectIndex = qFromLittleEndian<quint32>(unit.constData() + indexOffset);
        record.typeNumber = groupType;
        found.append(record);
    }
    return found;
}

QString PedalListFile::problem(const QByteArray &file, bool withGroup0)
{
    // Only a file of exactly wholeSize bytes is checked further.
    if (file.size() < wholeSize)
        return QStringLiteral("it has %1 bytes, fewer than the %2 of a whole list").arg(file.size()).arg(wholeSize);
    if (file.size() > wholeSize)
        return QStringLiteral("it has %1 bytes, more than the %2 of a whole list").arg(file.size()).arg(wholeSize);
    const QByteArray group0 = withGroup0 ? zt2Group0() : QByteArray(group0Units * unitSize, '\0');
    if (!file.startsWith(group0))
        return withGroup0 ? QStringLiteral("it does not begin with the bypass group")
                          : QStringLiteral("its first %1 units are not empty").arg(group0Units);
    // The writer's groups: ascending types, each with at least one record,
    // one after another up to the zero units that fill the rest.
    int openType = -1;
    int lastType = -1;
    int recordsInGroup = 0;
    bool ended = false;
    // Checks the units from the end of group 0 up to unitCapacity.
    for (int number = group0Units; number < unitCapacity; ++number) {
        const QByteArray unit = file.mid(number * unitSize, unitSize);
        const UnitKind kind = kindOf(unit);
        const QString at = QStringLiteral("unit %1 ").arg(number);
        if (ended) {
            // Once a zero unit has ended the list, every later unit must be zero too.
            if (kind != UnitKind::Zero)
                return at + QStringLiteral("follows the end of the list");
            continue;
        }
        switch (kind) {
        case UnitKind::Zero:
            if (openType >= 0)
                return at + QStringLiteral("is empty inside a group");
            ended = true;
            break;
        case UnitKind::GroupStart:
            if (openType >= 0)
                return at + QStringLiteral("opens a group inside another");
            if (!isPlainMarker(unit))
                return at + QStringLiteral("is a marker with bytes of its own");
            // lastType starts at -1, so any type may open the first group. After a type 2 group, a
            // later start of type 2 or 1 is refused.
            if (int(markerType(unit)) <= lastType)
                return at + QStringLiteral("opens a group out of type order");
            openType = markerType(unit);
            recordsInGroup = 0;
            break;
        case UnitKind::GroupEnd:
            // An end marker must carry the type of the group that is open.
            if (openType < 0 || markerType(unit) != openType)
                return at + QStringLiteral("closes a group that was not opened");
            if (!isPlainMarker(unit))
                return at + QStringLiteral("is a marker with bytes of its own");
            if (recordsInGroup == 0)
                return at + QStringLiteral("closes an empty group");
            lastType = openType;
            openType = -1;
            break;
        case UnitKind::Record: {
            if (openType < 0)
                return at + QStringLiteral("is a record outside any group");
            const QString wrong = recordProblem(unit);
            if (!wrong.isEmpty())
                return at + wrong;
            ++recordsInGroup;
            break;
        }
        }
    }
    // A group still open at unitCapacity was never closed.
    if (openType >= 0)
        return QStringLiteral("its last group is not closed");
    return QString();
}

QString PedalListFile::buildZdtFirstPage(const QVector<Entry> &listedEntries, QByteArray &page)
{
    QMap<quint8, QByteArray> unitsByType;
    QMap<quint8, int> countsByType;
    for (const Entry &entry : listedEntries) {
        const QString nameError = checkName(entry.inDeviceFileName);
        // A refused name leaves page untouched.
        if (!nameError.isEmpty())
            return nameError;
        QByteArray unit(zdtUnitSize, '\0');
        // A ZDT unit holds only the name, at its start; it has no version, flag or index.
        putText(unit, 0, maxNameLength, entry.inDeviceFileName);
        unitsByType[entry.typeNumber].append(unit);
        ++countsByType[entry.typeNumber];
    }
    const int needed = unitsNeeded(countsByType);
    if (needed > zdtUnitCapacity)
        return capacityMessage(QStringLiteral("FLST_SEQ.ZDT"), needed, zdtUnitCapacity);

    static const char header[zdtPageHeaderSize] = {'\xFF', '\xFF', '\x02', '\x00', '\xFA', '\x0F'};
    // The fixed header comes first, then group 0 as an empty unit between type-0 markers.
    page = QByteArray(header, zdtPageHeaderSize);
    page += zdtMarker(">>>", 0);
    page += QByteArray(zdtUnitSize, '\0');
    page += zdtMarker("<<<", 0);
    for (auto it = unitsByType.cbegin(); it != unitsByType.cend(); ++it)
        page += zdtMarker(">>>", it.key()) + it.value() + zdtMarker("<<<", it.key());
    // The rest of the page is filled with zeros up to zdtPageSize.
    page += QByteArray(zdtPageSize - page.size(), '\0');
    return resultOk;
}

QByteArray PedalListFile::zdtSecondPage()
{
    static const char header[zdtPageHeaderSize] = {'\x01', '\x00', '\xFF', '\xFF', '\x12', '\x00'};
    // A fixed header followed by zdtFileSize minus zdtListAreaSize zero bytes; it holds no
    // entries.
    return QByteArray(header, zdtPageHeaderSize) + QByteArray(zdtFileSize - zdtListAreaSize, '\0');
}
