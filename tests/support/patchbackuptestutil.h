#pragma once

#include "midi.h"
#include "pedalcodec.h"
#include "pedalpatchbackup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

// Restore records of first-generation pedals as a test finds or plants them.
namespace PatchBackupTest {

// The whole patch message of a pedal of this model id holding `body`.
inline Midi::Bytes patchMessage(unsigned char id, const QByteArray &body)
{
    const Midi::Bytes packed = PedalCodec::pack(body);
    Midi::Bytes message{0xF0, 0x52, 0x00, id, 0x28};
    message.insert(message.end(), packed.begin(), packed.end());
    message.insert(message.end(), {0x00, 0xF7});
    return message;
}

// A record file with these bytes, whatever they are.
inline bool plantRecord(const PedalPatchBackup &backup, const QByteArray &bytes)
{
    QFile file(backup.filePath());
    return QDir().mkpath(PedalPatchBackup::folder()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

} // namespace PatchBackupTest
