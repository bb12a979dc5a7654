#pragma once

#include <QString>

#include <vector>

// What a first-generation read changes on a pedal, kept on disk before the
// first change: the program that was current and the patch of the program the
// test patches go to. Kept per model in the program's data folder
// (QStandardPaths::AppDataLocation), so that a pedal a read could not put back
// (unplugged, the program ended) is put back when it is next connected, also
// after a restart. Safe to use from any thread.
class PedalPatchBackup
{
public:
    using Bytes = std::vector<unsigned char>;

    struct State
    {
        int program = -1; // -1: not read
        Bytes patch;      // the pedal's whole patch message; empty: not read
    };

    explicit PedalPatchBackup(const QString &modelName);

    QString filePath() const;
    bool exists() const;
    // Writes the state atomically; false when it could not be kept.
    bool save(const State &state) const;
    // Reads the state back for the pedal of this model id; false when there is
    // none or it is not a state this program wrote for that model.
    bool load(unsigned char deviceId, State &state) const;
    bool remove() const;

    // The folder the backups live in.
    static QString folder();

private:
    QString m_modelName;
};
