/*
 * Keeps the names and byte sizes of the files a pedal is believed to hold and compares them with a
 * fresh listing. A file missing on either side, or listed with another size, yields one line. A
 * file marked with the unsettled sentinel -1 matches whatever the listing shows, present or
 * absent.
 */
#include "pedalfilerecord.h"

#include <algorithm>

PedalFileRecord PedalFileRecord::fromListing(int model, const QStringList &names, const QVariantList &byteSizes)
{
    PedalFileRecord record;
    record.m_known = true;
    record.m_model = model;
    // Names or sizes beyond the shorter of the two lists are dropped; a size that does not convert
    // to a number reads as 0, and a repeated name keeps its last size.
    const int count = std::min(names.size(), byteSizes.size());
    for (int i = 0; i < count; ++i)
        record.m_files.insert(names.at(i), byteSizes.at(i).toLongLong());
    return record;
}

void PedalFileRecord::setFile(const QString &name, qint64 byteSize)
{
    m_files.insert(name, byteSize);
}

void PedalFileRecord::removeFile(const QString &name)
{
    m_files.remove(name);
}

void PedalFileRecord::unsettle(const QString &name)
{
    // Stored as -1, so a listing can never show it as a real size.
    m_files.insert(name, unsettled);
}

QStringList PedalFileRecord::differences(const PedalFileRecord &listed) const
{
    QStringList lines;
    for (auto file = listed.m_files.cbegin(); file != listed.m_files.cend(); ++file) {
        const auto own = m_files.constFind(file.key());
        // A listed file the record lacks is reported even if the record holds nothing, so an
        // unknown record differs from any non-empty pedal.
        if (own == m_files.cend())
            lines << QStringLiteral("%1 (%2 bytes): not recorded").arg(file.key()).arg(file.value());
        else if (own.value() != unsettled && own.value() != file.value())
            lines << QStringLiteral("%1: %2 bytes, recorded with %3").arg(file.key()).arg(file.value()).arg(own.value());
    }
    for (auto own = m_files.cbegin(); own != m_files.cend(); ++own) {
        if (own.value() != unsettled && !listed.m_files.contains(own.key()))
            lines << QStringLiteral("%1: recorded, not on the pedal").arg(own.key());
    }
    // Sorted so the lines come out in the same order whatever order the hash iterates in.
    lines.sort();
    return lines;
}
