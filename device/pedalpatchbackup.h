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
    // What a state must be to be sent to a pedal of the model.
    struct Expected
    {
        unsigned char deviceId = 0;
        // Bytes of the model's whole patch message.
        std::size_t patchSize = 0;
        // Programs 0 to programCount - 1.
        int programCount = 0;
    };

    // Whether a state may be sent to a pedal of the model: its program one of
    // the model's, its patch empty or a whole patch message of the model's id
    // and size. What the pedal says of itself is checked by it before it is
    // kept, and what is read back before it is sent.
    static bool fits(const State &state, const Expected &expected);

    // Reads the state back; false when there is none or it does not fit.
    bool load(const Expected &expected, State &state) const;
    bool remove() const;
    // Renames the file aside, beside any kept before (never over one), so that
    // it is no longer taken for a state to restore; its new path, or an empty
    // text when it could not be renamed.
    QString keepAside() const;

    // The folder the backups live in.
    static QString folder();

private:
    QString m_modelName;
};
