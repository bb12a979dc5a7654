#include "pedallistfile.h"

#include <QtEndian>

namespace {

QString textUpToZero(const QByteArray &unit, int offset, int size)
{
    const QByteArray field = unit.mid(offset, size);
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

bool isZero(const QByteArray &unit)
{
    return unit.count('\0') == unit.size();
}

enum class UnitKind { Zero, GroupStart, GroupEnd, Record };

UnitKind kindOf(const QByteArray &unit, const PedalListFile::Layout &layout)
{
    if (isZero(unit))
        return UnitKind::Zero;
    const QString name = textUpToZero(unit, 0, layout.versionOffset);
    if (name == QLatin1String(">>>"))
        return UnitKind::GroupStart;
    if (name == QLatin1String("<<<"))
        return UnitKind::GroupEnd;
    return UnitKind::Record;
}

} // namespace

QVector<PedalListFile::Record> PedalListFile::records(const QByteArray &file, const Layout &layout)
{
    QVector<Record> found;
    for (int at = 0; at + unitSize <= file.size(); at += unitSize) {
        const QByteArray unit = file.mid(at, unitSize);
        const QString name = textUpToZero(unit, 0, layout.versionOffset);
        if (kindOf(unit, layout) != UnitKind::Record || name.isEmpty())
            continue;
        Record record;
        record.name = name;
        record.version = textUpToZero(unit, layout.versionOffset, layout.versionSize);
        record.enabled = unit.at(layout.enabledOffset) == 1;
        record.effectIndex = qFromLittleEndian<quint32>(unit.constData() + layout.indexOffset);
        found.append(record);
    }
    return found;
}

QString PedalListFile::problem(const QByteArray &file, const Layout &layout)
{
    if (file.size() < wholeSize)
        return QStringLiteral("it has %1 bytes, fewer than the %2 of a whole list").arg(file.size()).arg(wholeSize);
    bool inGroup = false;
    char groupType = 0;
    for (int at = 0; at + unitSize <= file.size(); at += unitSize) {
        const QByteArray unit = file.mid(at, unitSize);
        const int number = at / unitSize;
        switch (kindOf(unit, layout)) {
        case UnitKind::Zero:
            if (inGroup)
                return QStringLiteral("unit %1 is empty inside a group").arg(number);
            break;
        case UnitKind::GroupStart:
            if (inGroup)
                return QStringLiteral("unit %1 opens a group inside another").arg(number);
            inGroup = true;
            groupType = unit.at(layout.markerTypeOffset);
            break;
        case UnitKind::GroupEnd:
            if (!inGroup || unit.at(layout.markerTypeOffset) != groupType)
                return QStringLiteral("unit %1 closes a group that was not opened").arg(number);
            inGroup = false;
            break;
        case UnitKind::Record:
            if (!inGroup)
                return QStringLiteral("unit %1 is a record outside any group").arg(number);
            if (textUpToZero(unit, 0, layout.versionOffset).isEmpty())
                return QStringLiteral("unit %1 is a record without a name").arg(number);
            break;
        }
    }
    if (inGroup)
        return QStringLiteral("its last group is not closed");
    return QString();
}
