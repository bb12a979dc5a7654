#include "replymatch.h"

#include <QByteArray>
#include <QString>

namespace {

const unsigned char sysEx = 0xF0;
const unsigned char maker = 0x52;
const unsigned char fileSystem = 0x60;

bool isIdentityRequest(const ReplyMatch::Bytes &m)
{
    return m.size() >= 5 && m[0] == sysEx && m[1] == 0x7E && m[3] == 0x06 && m[4] == 0x01;
}

bool isMakerMessage(const ReplyMatch::Bytes &m)
{
    return m.size() >= 5 && m[0] == sysEx && m[1] == maker;
}

// The name a request or reply carries from `from` up to its first zero byte (or its end byte).
QString nameAt(const ReplyMatch::Bytes &m, std::size_t from)
{
    QByteArray name;
    for (std::size_t i = from; i < m.size() && m[i] != 0x00 && m[i] < 0x80; ++i)
        name.append(char(m[i]));
    return QString::fromLatin1(name);
}

} // namespace

ReplyMatch::Kind ReplyMatch::kindOf(const Bytes &m)
{
    if (m.empty())
        return Kind::Unclear;
    if (m[0] >= 0xF8)
        return Kind::Other; // a real-time message between the others
    if (m[0] >= 0x80 && m[0] < 0xF0)
        return Kind::Channel;
    if (m[0] != sysEx)
        return Kind::Other;
    if (m.size() < 5)
        return Kind::Unclear;
    if (m[1] == 0x7E)
        return m[3] == 0x06 && m[4] == 0x02 ? Kind::Identity : Kind::Other;
    if (m[1] != maker)
        return Kind::Other;
    switch (m[4]) {
    case 0x00:
        return Kind::Acknowledge;
    case 0x28:
        return Kind::Patch;
    case fileSystem:
        if (m.size() < 6 || (m[5] == 0x04 && m.size() < 7))
            return Kind::Unclear;
        if (m[5] == 0x03)
            return Kind::FileShort;
        return m[5] == 0x04 ? Kind::File : Kind::Unclear;
    default:
        return Kind::Unclear;
    }
}

bool ReplyMatch::answers(const Bytes &request, const Bytes &reply)
{
    const Kind kind = kindOf(reply);
    if (isIdentityRequest(request))
        return kind == Kind::Identity;
    // A request that gets no answer (a program change, a patch): whatever comes is what the caller reads.
    if (!isMakerMessage(request))
        return true;
    // Checked before anything is taken for unclear: a stray message of the
    // pedal must never pass for its mode, which decides what the user is told.
    if (request[4] == 0x01)
        return isModeReply(request, reply);
    if (kind == Kind::Unclear)
        return true;
    switch (request[4]) {
    case 0x52: // PC mode on and off
    case 0x53:
    case 0x0A: // flash erase, block, end of the write
    case 0x02:
    case 0x04:
        return kind == Kind::Acknowledge;
    case 0x29: // the current patch
        return kind == Kind::Patch;
    case 0x33: // the current bank and program
        return kind == Kind::Channel;
    case fileSystem:
        return answersFileCommand(request, reply);
    default:
        return true;
    }
}

bool ReplyMatch::isModeReply(const Bytes &request, const Bytes &reply)
{
    return reply.size() == 7 && reply[0] == sysEx && reply[1] == maker && reply[2] == 0x00 && reply[3] == request[3]
        && reply[4] == 0x00 && reply[5] < 0x80 && reply[6] == 0xF7;
}

bool ReplyMatch::answersFileCommand(const Bytes &request, const Bytes &reply)
{
    const Kind kind = kindOf(reply);
    if (kind != Kind::File)
        return kind == Kind::FileShort;
    if (request.size() < 6)
        return true;
    const unsigned char command = request[5];
    const unsigned char repeated = reply[6];
    switch (command) {
    case 0x25: // file information, first file of the list
    case 0x26: // next file of the list
        return (repeated == 0x25 || repeated == 0x26) && !namesAnotherFile(request, reply);
    case 0x05: // the readiness check, which brings each part of a file being read
        return repeated == 0x05 || repeated == 0x22;
    default:
        return repeated == command;
    }
}

// The answer about one named file names that file; a pattern ("*") may bring any.
bool ReplyMatch::namesAnotherFile(const Bytes &request, const Bytes &reply)
{
    if (request[5] != 0x25)
        return false;
    const QString asked = nameAt(request, 8);
    const QString named = nameAt(reply, 15);
    if (asked.contains(QLatin1Char('*')) || asked.contains(QLatin1Char('?')) || named.isEmpty())
        return false;
    return asked.compare(named, Qt::CaseInsensitive) != 0;
}
