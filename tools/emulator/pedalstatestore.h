#pragma once

#include <QString>

class EmulatedPedal;

// Keeps an emulated pedal's memories in a folder between runs: its file
// system, flash, programs and installed effects. pedal.json names the files;
// file contents go to files/NNNN.bin and the flash to flash.bin.
class PedalStateStore
{
public:
    explicit PedalStateStore(const QString &folder);

    bool exists() const;
    // "ok" or what went wrong.
    QString save(const EmulatedPedal &pedal, bool withFlash) const;
    QString load(EmulatedPedal &pedal) const;

private:
    QString m_folder;
};
