#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <utility>

class EmulatedPedal;

// Keeps an emulated pedal's memories in a folder between runs: its file
// system, flash, programs and installed effects. pedal.json names the files;
// file contents go to files/NNNN.bin and the flash to flash.bin.
class PedalStateStore
{
public:
    explicit PedalStateStore(const QString &folder);

    // A pedal's state as it is to be written: taken at once, written at leisure.
    struct Snapshot {
        QJsonObject state;
        QVector<std::pair<QString, QByteArray>> files; // path in the folder, contents
        bool hasFlash = false;
        QByteArray flash;
    };

    bool exists() const;
    // "ok" or what went wrong.
    QString save(const EmulatedPedal &pedal, bool withFlash) const;
    // The flash goes with it when asked, or when the folder holds none yet.
    Snapshot snapshot(const EmulatedPedal &pedal, bool withFlash) const;
    // From any thread; the files first, pedal.json that names them last.
    QString write(const Snapshot &snapshot) const;
    QString load(EmulatedPedal &pedal) const;

private:
    QString m_folder;
};
