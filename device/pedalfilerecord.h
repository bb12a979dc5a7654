#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The files a pedal held, by name and byte size, as the program last read
// them from it (an import) or left them (a write): what a later write must
// find on the pedal before it changes anything, so that it never acts on a
// pedal it has not read (another one on the same ports, the same one changed
// meanwhile). A write cut short leaves the files it was at unsettled: there
// or not, of any size.
class PedalFileRecord
{
public:
    // Nothing recorded: no write may rely on it.
    PedalFileRecord() = default;
    // The files a listing gave, of the model with this number.
    static PedalFileRecord fromListing(int model, const QStringList &names, const QVariantList &byteSizes);

    bool isKnown() const { return m_known; }
    int model() const { return m_model; }
    void setModel(int model) { m_model = model; }

    void setFile(const QString &name, qint64 byteSize);
    void removeFile(const QString &name);
    // The file may be there or not, of any size, until it is set or removed.
    void unsettle(const QString &name);

    // What a listing of the pedal shows that the record does not allow, one
    // line a file; empty when the pedal holds what the record says.
    QStringList differences(const PedalFileRecord &listed) const;

private:
    static constexpr qint64 unsettled = -1;

    bool m_known = false;
    int m_model = -1;
    QHash<QString, qint64> m_files;
};
