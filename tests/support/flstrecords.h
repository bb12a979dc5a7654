#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The enabled effect records of a second-generation effect list (FLST_SEQ.ZT2)
// as a pedal reads them: 26-byte units of name, version, enabled flag and
// effect index; the group markers and the bypass entry left out.
namespace FlstRecords {

struct Record {
    QString name;
    QString version;
    quint32 index = 0;
    bool operator==(const Record &o) const { return name == o.name && version == o.version && index == o.index; }
};

inline QList<Record> enabledRecords(const QByteArray &list)
{
    QList<Record> records;
    for (int at = 0; at + 26 <= list.size(); at += 26) {
        const QByteArray unit = list.mid(at, 26);
        const QString name = QString::fromLatin1(unit.left(13).split('\0').first());
        if (unit.at(18) != 1 || name.isEmpty() || name == ">>>" || name == "<<<" || name == "BYPASS.ZD2")
            continue;
        quint32 index = 0;
        for (int i = 0; i < 4; ++i)
            index |= quint32(quint8(unit.at(19 + i))) << (8 * i);
        records << Record{name, QString::fromLatin1(unit.mid(13, 5).split('\0').first()), index};
    }
    return records;
}

} // namespace FlstRecords
