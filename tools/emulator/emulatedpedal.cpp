/*
 * Emulates a pedal at the level of whole MIDI messages. receive classifies each message by status
 * byte and SysEx command bytes, counts and logs it, lets queued faults act, checks mode and device
 * id, and passes it to identity and mode handling, flash programming, patch commands or the
 * second-generation file system, returning replies and a delay. Files, flash, patches, counters
 * and faults share m_mutex: receive and the accessors take it, and the handlers and Locked helpers
 * run with it held. Flash writes touching the file-system partition set a flag, and restart into
 * normal mode then rebuilds the files through readImage.
 */
#include "emulatedpedal.h"

#include "pedalclock.h"
#include "pedalcodec.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

constexpr unsigned char kSysEx = 0xF0;
constexpr unsigned char kEnd = 0xF7;
constexpr unsigned char kMaker = 0x52;
// receive keeps the last 64 messages for receivedMessages.
constexpr int kLogSize = 64;
// Most data bytes one file-system read or write part may carry.
constexpr int kMaxPart = 512;
// Most data bytes one flash block may carry.
constexpr int kMaxBlock = 2048;
constexpr int kNameField = 15;   // file-information reply: name bytes 15 to 29
constexpr int kMaxNewName = 12;  // longest name the file system creates
// Offsets inside the file-system partition: directory entries of kEntrySize bytes follow an 8-byte
// header at kAddressBlock up to kImageFirstPage, and page n of a file starts at kImagePageBase + n
// × flashPageSize, accepted only from kImageFirstPage on.
constexpr unsigned kImageFirstPage = 0xB000;
constexpr unsigned kImagePageBase = 0xA000;
constexpr unsigned kAddressBlock = 0x3000;
constexpr int kEntrySize = 32;

bool isWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

void appendZeros(EmulatedPedal::Bytes &out, int n)
{
    out.insert(out.end(), size_t(n), 0);
}

} // namespace

// The flash starts erased, with every byte 0xFF.
EmulatedPedal::EmulatedPedal(const PedalProfile &profile, Mode mode)
    : m_profile(profile)
    , m_mode(mode)
    , m_totalPages(profile.fileSystemPages())
    , m_flash(int(profile.flashSize), char(0xFF))
{
    // Padded with spaces or cut to exactly four characters, the four bytes identityReply sends.
    if (m_profile.revision.size() != 4)
        m_profile.revision = m_profile.revision.leftJustified(4, ' ', true);
}

// ---------------------------------------------------------------- dispatch

EmulatedPedal::Response EmulatedPedal::receive(const Bytes &message)
{
    // Steps in order: classify, count and log, the frozen check, queued faults, mode and address
    // checks, handling, reply faults and the reply delay. Counting and logging come first, so
    // messageCount and receivedMessages include messages that are ignored or swallowed by a fault.
    QMutexLocker locker(&m_mutex);
    Response response;
    const MessageKind kind = classify(message);
    response.kind = kind;
    // Each message counts under its own kind and under Any.
    ++m_counts[kind];
    ++m_counts[MessageKind::Any];
    m_log.append(message);
    if (m_log.size() > kLogSize)
        m_log.removeFirst();
    // A frozen pedal logs and counts but answers nothing, and its queued faults neither count down
    // nor fire.
    if (m_frozen)
        return response;

    std::vector<Fault> fired;
    // Each fault counts down on messages of its kind, or on every message for Any, fires when it
    // reaches 0 and then leaves the queue: injected with nth 3 on ReadPart, it fires on the third
    // ReadPart from then on. Several faults can fire on one message.
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        if ((it->on == MessageKind::Any || it->on == kind) && --it->remaining <= 0) {
            fired.push_back(*it);
            it = m_faults.erase(it);
        } else {
            ++it;
        }
    }
    // The first fired fault of these four kinds, in queue order, ends the call before the message
    // is handled; faults that fired with it then have no effect.
    for (const Fault &f : fired) {
        if (f.kind == FaultKind::NoReply)
            return response;
        if (f.kind == FaultKind::Disappear) {
            response.disappear = true;
            return response;
        }
        if (f.kind == FaultKind::Freeze) {
            m_frozen = true;
            m_frozenAt = PedalClock::now();
            return response;
        }
        // The last replies that were not empty go out again, with the plain reply delay and no
        // Delay fault; the message itself is not handled.
        if (f.kind == FaultKind::RepeatReply) {
            response.replies = m_lastReplies;
            response.delayMs += m_replyDelay;
            return response;
        }
    }

    Bytes m = message;
    MessageKind actual = kind;
    for (const Fault &f : fired) {
        // Bit 0 of the middle byte flips, its position kept between 1 and size - 2 so the status
        // and end bytes stay intact: in a 6-byte request it is byte 3, and the message is then
        // ignored. The kind is classified again because the flip may change it.
        if (f.kind == FaultKind::CorruptIncoming && m.size() > 2) {
            // A bit lost in the middle of the data, as a noisy cable would do it.
            const size_t at = qBound<size_t>(1, m.size() / 2, m.size() - 2);
            m[at] ^= 0x01;
            actual = classify(m);
        }
    }

    // Unknown messages and those the current mode refuses count as ignored and get no reply.
    if (actual == MessageKind::Other || !acceptedInMode(actual)) {
        ++m_ignored;
        return response;
    }
    const bool sysEx = !m.empty() && m[0] == kSysEx;
    // A SysEx message with a data byte of 0x80 or more is ignored. The identity request is
    // universal and carries no device id, so only the other SysEx commands must name the profile's
    // id in byte 3.
    if (sysEx && (!isValidSysEx(m) || (actual != MessageKind::Identity && !addressedToMe(m)))) {
        ++m_ignored;
        return response;
    }

    std::vector<Bytes> out;
    handle(actual, m, out);
    // Reply faults act after the handler, so its state changes stand; the faulted replies become
    // m_lastReplies, and a message without replies leaves the previous ones for RepeatReply.
    applyReplyFaults(fired, out, response);
    if (!out.empty())
        m_lastReplies = out;
    response.replies = std::move(out);
    response.delayMs += m_replyDelay;
    return response;
}

EmulatedPedal::MessageKind EmulatedPedal::classify(const Bytes &m) const
{
    if (m.empty())
        return MessageKind::Other;
    // Channel 1 only: program change C0 with one data byte, and bank select on controller 0 or 32,
    // three bytes in all.
    if (m[0] == 0xC0 && m.size() == 2)
        return MessageKind::ProgramChange;
    if (m[0] == 0xB0 && m.size() == 3 && (m[1] == 0x00 || m[1] == 0x20))
        return MessageKind::BankSelect;
    // A SysEx command needs at least 6 bytes and ends in F7.
    if (m[0] != kSysEx || m.size() < 6 || m.back() != kEnd)
        return MessageKind::Other;
    // The universal identity request is exactly F0 7E nn 06 01 F7; a longer message with these
    // bytes is Other.
    if (m[1] == 0x7E && m[3] == 0x06 && m[4] == 0x01)
        return m.size() == 6 ? MessageKind::Identity : MessageKind::Other;
    // Commands of maker 0x52 carry 00 in byte 2 and the command in byte 4; 0x60 leads to the
    // file-system commands, told apart by byte 5.
    if (m[1] != kMaker || m[2] != 0x00)
        return MessageKind::Other;
    switch (m[4]) {
    case 0x01: return MessageKind::ModeQuery;
    case 0x52: return MessageKind::PcModeOn;
    case 0x53: return MessageKind::PcModeOff;
    case 0x50: return MessageKind::ParameterEditOn;
    case 0x51: return MessageKind::ParameterEditOff;
    case 0x29: return MessageKind::RequestPatch;
    case 0x33: return MessageKind::RequestBankProgram;
    case 0x28: return MessageKind::PatchWrite;
    case 0x0A: return MessageKind::EraseFlash;
    case 0x02: return MessageKind::WriteBlock;
    case 0x04: return MessageKind::WriteCompleted;
    case 0x60: break;
    default: return MessageKind::Other;
    }
    if (m.size() < 7)
        return MessageKind::Other;
    switch (m[5]) {
    case 0x27: return MessageKind::OpenFileMode;
    case 0x20:
        // Byte 6 selects writing or reading for the file-name command.
        if (m[6] == 0x01)
            return MessageKind::WriteFileName;
        return m[6] == 0x02 ? MessageKind::ReadFileName : MessageKind::Other;
    case 0x25:
        // Only the name "*" at byte 8 makes FirstFileName; any other name, wildcard or not, is
        // FileInfo, and handleFileSystem treats both alike.
        return nameFrom(m, 8) == QLatin1String("*") ? MessageKind::FirstFileName : MessageKind::FileInfo;
    case 0x26: return MessageKind::NextFileName;
    case 0x24: return MessageKind::DeleteFile;
    case 0x05: return MessageKind::CheckOrRun;
    case 0x22: return MessageKind::ReadPart;
    case 0x23: return MessageKind::WritePart;
    case 0x21: return MessageKind::CloseFile1;
    case 0x09: return MessageKind::CloseFile2;
    case 0x29: return MessageKind::FsUsage;
    default: return MessageKind::Other;
    }
}

bool EmulatedPedal::isValidSysEx(const Bytes &m) const
{
    // Every byte between F0 and the last byte must be 7-bit.
    for (size_t i = 1; i + 1 < m.size(); ++i) {
        if (m[i] & 0x80)
            return false;
    }
    return true;
}

bool EmulatedPedal::addressedToMe(const Bytes &m) const
{
    return m.size() > 3 && m[3] == m_profile.id;
}

bool EmulatedPedal::acceptedInMode(MessageKind kind) const
{
    // Identity and mode commands work in both modes; flash commands only while updating firmware;
    // patch commands only in normal mode; the remaining file-system commands only in normal mode
    // on a second-generation pedal.
    switch (kind) {
    case MessageKind::Identity:
    case MessageKind::ModeQuery:
    case MessageKind::PcModeOn:
    case MessageKind::PcModeOff:
        return true;
    case MessageKind::EraseFlash:
    case MessageKind::WriteBlock:
    case MessageKind::WriteCompleted:
        return m_mode == Mode::FirmwareUpdate;
    case MessageKind::ParameterEditOn:
    case MessageKind::ParameterEditOff:
    case MessageKind::RequestPatch:
    case MessageKind::RequestBankProgram:
    case MessageKind::ProgramChange:
    case MessageKind::BankSelect:
    case MessageKind::PatchWrite:
        return m_mode == Mode::Normal;
    case MessageKind::Any:
    case MessageKind::Other:
        return false;
    default: // the file-system commands
        return m_mode == Mode::Normal && m_profile.generation == 2;
    }
}

void EmulatedPedal::handle(MessageKind kind, const Bytes &m, std::vector<Bytes> &out)
{
    switch (kind) {
    case MessageKind::Identity:
        out.push_back(identityReply(false));
        return;
    case MessageKind::ModeQuery:
        // The second data byte is 0x0B in normal mode and 0x00 while updating firmware; a request
        // with extra bytes is ignored.
        if (m.size() == 6)
            out.push_back(frame({0x00, static_cast<unsigned char>(m_mode == Mode::Normal ? 0x0B : 0x00)}));
        else
            ++m_ignored;
        return;
    case MessageKind::PcModeOn:
    case MessageKind::PcModeOff:
        if (m.size() != 6) {
            ++m_ignored;
            return;
        }
        // Both commands reply good().
        m_pcMode = kind == MessageKind::PcModeOn;
        out.push_back(good());
        return;
    case MessageKind::EraseFlash:
    case MessageKind::WriteBlock:
    case MessageKind::WriteCompleted:
        handleFlash(kind, m, out);
        return;
    case MessageKind::ParameterEditOn:
    case MessageKind::ParameterEditOff:
    case MessageKind::RequestPatch:
    case MessageKind::RequestBankProgram:
    case MessageKind::ProgramChange:
    case MessageKind::BankSelect:
    case MessageKind::PatchWrite:
        handlePatch(kind, m, out);
        return;
    default:
        handleFileSystem(kind, m, out);
        return;
    }
}

// Delay adds its param in milliseconds. WrongIdentity swaps each 15-byte universal reply, the
// length of identityReply, for one with id and sub-id one higher modulo 128. ShortReply cuts each
// reply to param bytes, or to half when param is 0 or less, leaving shorter replies alone; a cut
// reply loses its F7. CorruptReplyCrc flips bit 0 of the third byte from the end.
void EmulatedPedal::applyReplyFaults(const std::vector<Fault> &fired, std::vector<Bytes> &out, Response &r) const
{
    for (const Fault &f : fired) {
        switch (f.kind) {
        case FaultKind::Delay:
            r.delayMs += f.param;
            break;
        case FaultKind::WrongIdentity:
            for (Bytes &reply : out) {
                if (reply.size() == 15 && reply[1] == 0x7E)
                    reply = identityReply(true);
            }
            break;
        case FaultKind::ShortReply:
            for (Bytes &reply : out) {
                const size_t keep = f.param > 0 ? size_t(f.param) : reply.size() / 2;
                if (keep < reply.size())
                    reply.resize(keep);
            }
            break;
        case FaultKind::CorruptReplyCrc:
            for (Bytes &reply : out) {
                // A part reply carries its checksum in bytes L-6 to L-2; elsewhere the last data byte.
                if (reply.size() >= 3)
                    reply[reply.size() - 3] ^= 0x01;
            }
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- replies

EmulatedPedal::Bytes EmulatedPedal::frame(std::initializer_list<unsigned char> body) const
{
    // F0 52 00 id, the body, then F7.
    Bytes m{kSysEx, kMaker, 0x00, m_profile.id};
    m.reserve(body.size() + 5);
    for (unsigned char b : body)
        m.push_back(b);
    m.push_back(kEnd);
    return m;
}

EmulatedPedal::Bytes EmulatedPedal::identityReply(bool wrong) const
{
    // An identity override replaces id and sub-id; the revision bytes are masked to 7 bits to stay
    // valid SysEx data.
    unsigned char id = m_identityOverride ? m_overrideId : m_profile.id;
    unsigned char subId = m_identityOverride ? m_overrideSubId : m_profile.subId;
    if (wrong) {
        // Masking wraps 0x7F round to 0x00.
        id = (id + 1) & 0x7F;
        subId = (subId + 1) & 0x7F;
    }
    Bytes m{kSysEx, 0x7E, 0x00, 0x06, 0x02, kMaker, id, 0x00, subId, 0x00};
    for (char c : m_profile.revision)
        m.push_back(static_cast<unsigned char>(c) & 0x7F);
    m.push_back(kEnd);
    return m;
}

EmulatedPedal::Bytes EmulatedPedal::good() const
{
    return frame({0x00, 0x00});
}

EmulatedPedal::Bytes EmulatedPedal::fsGood() const
{
    return frame({0x60, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00});
}

EmulatedPedal::Bytes EmulatedPedal::fsBad() const
{
    return frame({0x60, 0x03, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F});
}

EmulatedPedal::Bytes EmulatedPedal::fileNotFound() const
{
    // Differs from fsBad only in its first status byte.
    return frame({0x60, 0x03, 0x7A, 0x7F, 0x7F, 0x7F, 0x0F});
}

EmulatedPedal::Bytes EmulatedPedal::fileInfoReply(int index) const
{
    // 41 bytes: seven header bytes, zeros in bytes 7 to 14, the name in a 15-byte field from byte
    // 15, the size as a 5-byte value in bytes 30 to 34, five zeros and F7. At most 14 name bytes
    // are kept, so the field ends in at least one zero.
    Bytes m{kSysEx, kMaker, 0x00, m_profile.id, 0x60, 0x04, 0x25};
    appendZeros(m, 8); // bytes 7 to 14
    const QByteArray name = m_files[index].first.toLatin1().left(kNameField - 1);
    for (char c : name)
        m.push_back(static_cast<unsigned char>(c));
    appendZeros(m, kNameField - name.size());
    PedalCodec::appendUint5(m, quint32(m_files[index].second.size())); // bytes 30 to 34
    appendZeros(m, 5);
    m.push_back(kEnd);
    return m;
}

EmulatedPedal::Bytes EmulatedPedal::fsUsageReply() const
{
    // Sizes count pages of 4090 bytes plus the settable remainders: 100 pages with 3 used and no
    // remainders report 409000 in all and 396730 free. Free pages stop at 0 when the total was set
    // below what the files use.
    Bytes m{kSysEx, kMaker, 0x00, m_profile.id, 0x60, 0x04, 0x29, 0x02, 0x00, 0x08, 0x00};
    const unsigned used = usedPagesLocked();
    const unsigned freePages = used < m_totalPages ? m_totalPages - used : 0;
    PedalCodec::appendUint5(m, m_totalPages * 4090u + m_totalRemainder);
    PedalCodec::appendUint5(m, freePages * 4090u + m_freeRemainder);
    appendZeros(m, 5);
    m.push_back(kEnd);
    return m;
}

EmulatedPedal::Bytes EmulatedPedal::patchReply() const
{
    Bytes m{kSysEx, kMaker, 0x00, m_profile.id, 0x28};
    // The current program's patch, stored or default, packed and followed by 00 before F7.
    const Bytes packed = PedalCodec::pack(patchLocked(m_program));
    m.insert(m.end(), packed.begin(), packed.end());
    m.push_back(0x00);
    m.push_back(kEnd);
    return m;
}

// ---------------------------------------------------------------- file system

QString EmulatedPedal::nameFrom(const Bytes &m, size_t start) const
{
    // start .. name .. 00 F7
    if (m.size() < start + 2 || m[m.size() - 2] != 0x00)
        return QString();
    // The name runs from start to the first zero byte or to the 00 before F7, read as Latin-1; a
    // message not ending in 00 F7 gives an empty name. Bytes of "A*" from start on, then 00 F7,
    // give "A*".
    QByteArray name;
    for (size_t i = start; i + 2 < m.size() && m[i] != 0; ++i)
        name.append(char(m[i]));
    return QString::fromLatin1(name);
}

bool EmulatedPedal::validNewName(const QString &name) const
{
    // One to 12 Latin-1 bytes, with no control characters, wildcards or slashes of either kind.
    if (name.isEmpty() || name.toLatin1().size() > kMaxNewName)
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('/')
            || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

int EmulatedPedal::fileIndex(const QString &name) const
{
    // Exact, case-sensitive comparison; the first match wins, and -1 means no such file.
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files[i].first == name)
            return i;
    }
    return -1;
}

int EmulatedPedal::matchFrom(const QString &pattern, int from) const
{
    // The wildcard must match a whole name, so "*.ZD2" matches each name ending so; the search
    // runs in file order from `from`, so a listing sees files in the order they were added.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
    for (int i = qMax(0, from); i < m_files.size(); ++i) {
        if (re.match(m_files[i].first).hasMatch())
            return i;
    }
    return -1;
}

unsigned EmulatedPedal::pagesFor(unsigned byteSize)
{
    // Rounds up to whole pages of 4090 bytes: 0 bytes need no page, 4090 need one, 4091 need two.
    return (byteSize + 4089u) / 4090u;
}

unsigned EmulatedPedal::usedPagesLocked() const
{
    unsigned pages = 0;
    // Each file rounds up on its own, so ten 100-byte files take ten pages.
    for (const auto &f : m_files)
        pages += pagesFor(unsigned(f.second.size()));
    return pages;
}

void EmulatedPedal::handleFileSystem(MessageKind kind, const Bytes &m, std::vector<Bytes> &out)
{
    // Body of the reply that accepts a file name for reading or writing.
    static const Bytes nameAccepted{0x60, 0x04, 0x20, 0x00, 0x00, 0x04, 0x00, 0x40};
    // Lets through only a message of exactly the expected length; any other counts as ignored and
    // gets no reply.
    auto fixed = [&](size_t size) {
        if (m.size() == size)
            return true;
        ++m_ignored;
        return false;
    };
    // A refusal counts as rejected and replies fsBad.
    auto refuse = [&]() {
        ++m_rejected;
        out.push_back(fsBad());
    };
    auto accepted = [&]() {
        Bytes r{kSysEx, kMaker, 0x00, m_profile.id};
        r.insert(r.end(), nameAccepted.begin(), nameAccepted.end());
        appendZeros(r, 9);
        r.push_back(kEnd);
        return r;
    };

    switch (kind) {
    case MessageKind::OpenFileMode:
        if (fixed(7)) {
            // File mode is needed before WriteFileName can create a file.
            m_fileMode = true;
            out.push_back(fsGood());
        }
        return;
    case MessageKind::CloseFile1:
        if (fixed(13)) {
            // CloseFile1 ends the transfer but keeps file mode; CloseFile2 ends both.
            m_transfer = Transfer();
            out.push_back(fsGood());
        }
        return;
    case MessageKind::CloseFile2:
        if (fixed(8)) {
            m_transfer = Transfer();
            m_fileMode = false;
            out.push_back(fsGood());
        }
        return;
    case MessageKind::FsUsage:
        if (fixed(7))
            out.push_back(fsUsageReply());
        return;
    case MessageKind::FileInfo:
    case MessageKind::FirstFileName: {
        const QString name = nameFrom(m, 8);
        if (m.size() < 11 || name.isEmpty()) {
            ++m_ignored;
            return;
        }
        int index = -1;
        // A wildcard name starts a listing: pattern and cursor are kept for NextFileName, and no
        // match leaves the cursor at -1. An exact name leaves any listing as it was.
        if (isWildcard(name)) {
            m_listPattern = name;
            index = matchFrom(name, 0);
            m_listCursor = index;
        } else {
            index = fileIndex(name);
        }
        out.push_back(index >= 0 ? fileInfoReply(index) : fileNotFound());
        return;
    }
    case MessageKind::NextFileName: {
        if (!fixed(11))
            return;
        // With the cursor at -1, after the last match, a failed start or a delete, NextFileName
        // reports file-not-found.
        const int index = m_listCursor >= 0 ? matchFrom(m_listPattern, m_listCursor + 1) : -1;
        m_listCursor = index;
        out.push_back(index >= 0 ? fileInfoReply(index) : fileNotFound());
        return;
    }
    case MessageKind::DeleteFile: {
        const QString name = nameFrom(m, 6);
        if (m.size() < 9 || name.isEmpty()) {
            ++m_ignored;
            return;
        }
        const int index = fileIndex(name);
        if (index < 0) {
            out.push_back(fileNotFound());
            return;
        }
        // Deleting shifts the indexes behind the file, so the listing cursor is dropped, and so is
        // a transfer of the deleted file.
        m_files.remove(index);
        if (m_transfer.name == name)
            m_transfer = Transfer();
        m_listCursor = -1;
        out.push_back(fsGood());
        return;
    }
    case MessageKind::ReadFileName: {
        const QString name = nameFrom(m, 16);
        if (m.size() < 19 || name.isEmpty()) {
            ++m_ignored;
            return;
        }
        if (fileIndex(name) < 0) {
            out.push_back(fileNotFound());
            return;
        }
        // A fresh Transfer, so reading starts at offset 0 with nothing pending.
        m_transfer = Transfer();
        m_transfer.kind = Transfer::Read;
        m_transfer.name = name;
        out.push_back(accepted());
        return;
    }
    case MessageKind::WriteFileName: {
        const QString name = nameFrom(m, 16);
        if (m.size() < 18) {
            ++m_ignored;
            return;
        }
        // Creating needs file mode, a valid new name, no file of that name and room under
        // maxFilesInFs; otherwise fsBad.
        if (!m_fileMode || !validNewName(name) || fileIndex(name) >= 0
            || unsigned(m_files.size()) >= m_profile.maxFilesInFs) {
            refuse();
            return;
        }
        // The file exists, empty, from here on, even if no part follows.
        m_files.append(qMakePair(name, QByteArray()));
        m_transfer = Transfer();
        m_transfer.kind = Transfer::Write;
        m_transfer.name = name;
        out.push_back(accepted());
        return;
    }
    case MessageKind::CheckOrRun:
        if (!fixed(8))
            return;
        // ReadPart only prepares a part; this check delivers it with its 2-byte length, a 00, the
        // packed data and a 5-byte checksum. A read past the end prepares an empty part, which
        // gets the fixed reply below.
        if (m_transfer.kind == Transfer::Read && m_transfer.partPending) {
            m_transfer.partPending = false;
            if (m_transfer.pendingPart.isEmpty()) {
                out.push_back(frame({0x60, 0x04, 0x22, 0x01, 0x00, 0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F}));
                return;
            }
            Bytes r{kSysEx, kMaker, 0x00, m_profile.id, 0x60, 0x04, 0x22, 0x00};
            PedalCodec::appendUint2(r, quint32(m_transfer.pendingPart.size()));
            r.push_back(0x00);
            const Bytes packed = PedalCodec::pack(m_transfer.pendingPart);
            r.insert(r.end(), packed.begin(), packed.end());
            PedalCodec::appendUint5(r, PedalCodec::crc(m_transfer.pendingPart));
            r.push_back(kEnd);
            out.push_back(r);
            return;
        }
        out.push_back(fsGood());
        return;
    case MessageKind::ReadPart: {
        if (!fixed(17))
            return;
        // The length sits at byte 11; up to that many bytes are taken from the current offset,
        // which then moves on by what was taken. A 1000-byte file read in parts of 512 gives 512,
        // 488, then an empty part.
        const quint32 length = PedalCodec::readUint5(m, 11);
        const int index = fileIndex(m_transfer.name);
        if (m_transfer.kind != Transfer::Read || index < 0 || length == 0 || length > quint32(kMaxPart)) {
            refuse();
            return;
        }
        m_transfer.pendingPart = m_files[index].second.mid(m_transfer.offset, int(length));
        m_transfer.offset += m_transfer.pendingPart.size();
        m_transfer.partPending = true;
        // This reply only acknowledges; the data comes with the next CheckOrRun.
        Bytes r{kSysEx, kMaker, 0x00, m_profile.id, 0x60, 0x04, 0x22, 0x00, 0x00, 0x04, 0x00, 0x00, 0x04};
        appendZeros(r, 8);
        r.push_back(kEnd);
        out.push_back(r);
        return;
    }
    case MessageKind::WritePart: {
        // start (11) + length (5) + packed data + checksum (5) + 00 F7
        const int index = fileIndex(m_transfer.name);
        // 23 bytes is the frame without data: 11 before the length, 5 of length, 5 of checksum and
        // 00 F7.
        if (m.size() < 23 || m[m.size() - 2] != 0x00 || m_transfer.kind != Transfer::Write || index < 0) {
            refuse();
            return;
        }
        const quint32 length = PedalCodec::readUint5(m, 11);
        // The packed data runs from byte 16 up to the 5-byte checksum, which ends just before 00
        // F7.
        const QByteArray data = PedalCodec::unpack(m, 16, m.size() - 7);
        const quint32 crc = PedalCodec::readUint5(m, m.size() - 7);
        QByteArray &content = m_files[index].second;
        const unsigned used = usedPagesLocked();
        // Pages in use after appending: a 4000-byte file (one page) growing by 200 bytes needs a
        // second page, so grown is one more than used.
        const unsigned grown = used - pagesFor(unsigned(content.size()))
            + pagesFor(unsigned(content.size() + data.size()));
        // Refused when the length is 0 or over 512, the unpacked data misses it or its checksum,
        // or the pages would exceed the total. Each accepted part is appended, and the reply
        // carries the file's new size.
        if (length == 0 || length > quint32(kMaxPart) || quint32(data.size()) != length
            || PedalCodec::crc(data) != crc || grown > m_totalPages) {
            refuse();
            return;
        }
        content.append(data);
        Bytes r{kSysEx, kMaker, 0x00, m_profile.id, 0x60, 0x04, 0x23};
        PedalCodec::appendUint5(r, quint32(content.size()));
        r.push_back(kEnd);
        out.push_back(r);
        return;
    }
    default:
        ++m_ignored;
        return;
    }
}

// ---------------------------------------------------------------- flash

void EmulatedPedal::handleFlash(MessageKind kind, const Bytes &m, std::vector<Bytes> &out)
{
    // Refusals here reply 00 01 where success replies 00 00.
    auto refuse = [&]() {
        ++m_rejected;
        out.push_back(frame({0x00, 0x01}));
    };
    if (kind == MessageKind::WriteCompleted) {
        if (m.size() != 6) {
            ++m_ignored;
            return;
        }
        ++m_writeCompleted;
        out.push_back(good());
        return;
    }
    if (kind == MessageKind::EraseFlash) {
        if (m.size() != 16) {
            ++m_ignored;
            return;
        }
        // Address at byte 5 and count at byte 10, both 5-byte values; both must be whole flash
        // pages, the count not 0 and the range inside the flash.
        const quint64 address = PedalCodec::readUint5(m, 5);
        const quint64 count = PedalCodec::readUint5(m, 10);
        if (count == 0 || address % PedalProfile::flashPageSize || count % PedalProfile::flashPageSize
            || address + count > quint64(m_flash.size())) {
            refuse();
            return;
        }
        std::fill(m_flash.begin() + int(address), m_flash.begin() + int(address + count), char(0xFF));
        ++m_erases;
        markFlashWrite(unsigned(address), unsigned(count));
        out.push_back(good());
        return;
    }
    // Block: F0 52 00 id 02, address (5), length (2), packed data, checksum (5), F7
    if (m.size() < 12 + 2 + 5 + 1) {
        refuse();
        return;
    }
    const quint64 address = PedalCodec::readUint5(m, 5);
    const quint32 length = PedalCodec::readUint2(m, 10);
    const QByteArray data = PedalCodec::unpack(m, 12, m.size() - 6);
    const quint32 crc = PedalCodec::readUint5(m, m.size() - 6);
    // A block needs no alignment, only a length of 1 to 2048 that matches the unpacked data and
    // its checksum, and a range inside the flash.
    if (length == 0 || length > quint32(kMaxBlock) || quint32(data.size()) != length || PedalCodec::crc(data) != crc
        || address + length > quint64(m_flash.size())) {
        refuse();
        return;
    }
    // Programming flash only clears bits; what was not erased comes out mixed.
    char *cells = m_flash.data() + address;
    for (int i = 0; i < data.size(); ++i) {
        if (static_cast<unsigned char>(cells[i]) != 0xFF)
            ++m_overUnerased;
        cells[i] = char(cells[i] & data[i]);
    }
    ++m_blockWrites;
    markFlashWrite(unsigned(address), length);
    out.push_back(good());
}

void EmulatedPedal::markFlashWrite(unsigned address, unsigned size)
{
    // Any overlap with the partition, fsPageCount flash pages from fsOffset, marks it written,
    // which restart uses to reread the image.
    const quint64 fsStart = m_profile.fsOffset;
    const quint64 fsEnd = fsStart + quint64(m_profile.fsPageCount) * PedalProfile::flashPageSize;
    if (quint64(address) < fsEnd && quint64(address) + size > fsStart)
        m_fsWritten = true;
}

// ---------------------------------------------------------------- image

void EmulatedPedal::readImage()
{
    // Files and errors are cleared first, so an image without a valid header leaves no files. The
    // header differs by generation, and the partition must reach kImageFirstPage bytes.
    m_imageErrors.clear();
    m_files.clear();
    const QByteArray part = m_flash.mid(int(m_profile.fsOffset), int(m_profile.fsPageCount * PedalProfile::flashPageSize));
    const bool gen1 = m_profile.generation == 1;
    const QByteArray header = QByteArray::fromHex(gen1 ? "55AA00010400C800" : "55AA00010400FF00");
    if (part.size() < int(kImageFirstPage) || !part.startsWith(header)) {
        m_imageErrors << QStringLiteral("no file-system header");
        return;
    }
    // A header page count other than the partition's is recorded as an error but does not stop
    // reading.
    if (PedalCodec::readLe16(part, 8) != m_profile.fsPageCount)
        m_imageErrors << QStringLiteral("header page count %1, partition %2").arg(PedalCodec::readLe16(part, 8)).arg(m_profile.fsPageCount);
    const QByteArray blockHeader = QByteArray::fromHex(gen1 ? "01A50200FFFFFFFF" : "01A50300FFFFFFFF");
    if (part.mid(int(kAddressBlock), 8) != blockHeader) {
        m_imageErrors << QStringLiteral("no address block header");
        return;
    }
    // Entries of 32 bytes, little-endian: first page in 16 bits at 0, 0x01 at byte 2, size in 24
    // bits at 4, a zero-terminated name of up to 12 bytes at 8. A first page of 0xFFFF ends the
    // directory; a malformed entry is recorded and skipped.
    for (int pos = int(kAddressBlock) + 8; pos + kEntrySize <= int(kImageFirstPage); pos += kEntrySize) {
        const quint32 first = PedalCodec::readLe16(part, pos);
        if (first == 0xFFFF)
            break;
        const QString name = QString::fromLatin1(part.mid(pos + 8, 12).split('\0').first());
        if (static_cast<unsigned char>(part[pos + 2]) != 0x01 || name.isEmpty()) {
            m_imageErrors << QStringLiteral("malformed entry at 0x%1").arg(pos, 0, 16);
            continue;
        }
        const quint32 size = PedalCodec::readLe24(part, pos + 4);
        QByteArray data;
        QSet<quint32> visited;
        quint32 page = first;
        quint32 previous = 0xFFFF;
        // An empty file owns no page; its entry points where the next file begins.
        bool ok = true;
        // Each page starts with previous page, next page and data length, 16 bits each, then the
        // data; previous must match the chain and length stay within 4090. A page seen twice ends
        // the chain as an error, so a loop cannot run on; next 0xFFFF ends the file.
        while (ok && size > 0) {
            const qint64 at = qint64(kImagePageBase) + qint64(page) * PedalProfile::flashPageSize;
            if (at < kImageFirstPage || at + PedalProfile::flashPageSize > part.size() || visited.contains(page)) {
                m_imageErrors << QStringLiteral("%1: bad page index %2").arg(name).arg(page);
                ok = false;
                break;
            }
            visited.insert(page);
            const quint32 prev = PedalCodec::readLe16(part, int(at));
            const quint32 next = PedalCodec::readLe16(part, int(at) + 2);
            const quint32 length = PedalCodec::readLe16(part, int(at) + 4);
            if (prev != previous || length > 4090) {
                m_imageErrors << QStringLiteral("%1: broken page header at page %2").arg(name).arg(page);
                ok = false;
                break;
            }
            data.append(part.mid(int(at) + 6, int(length)));
            if (next == 0xFFFF)
                break;
            previous = page;
            page = next;
        }
        if (!ok)
            continue;
        // A size differing from the pages' data is recorded, but the file is kept, cut to its
        // entry's size when longer.
        if (quint32(data.size()) != size)
            m_imageErrors << QStringLiteral("%1: %2 bytes in its pages, %3 in its entry").arg(name).arg(data.size()).arg(size);
        m_files.append(qMakePair(name, data.left(int(size))));
    }
    if (!gen1)
        return;
    // A first-generation pedal offers the effect modules its effect list names.
    QSet<QString> listed;
    // On a first-generation pedal the installed effects are rebuilt from the .ZDL files: all of
    // them without FLST_SEQ.ZDT, otherwise only those named in its first 4090 bytes, read as
    // 13-byte units of zero-terminated names, leaving out ">>>" and "<<<".
    const int zdt = fileIndex(QStringLiteral("FLST_SEQ.ZDT"));
    if (zdt >= 0) {
        const QByteArray list = m_files[zdt].second.left(4090);
        for (int u = 0; u + 13 <= list.size(); u += 13) {
            const QString unit = QString::fromLatin1(list.mid(u, 13).split('\0').first());
            if (!unit.isEmpty() && unit != QLatin1String(">>>") && unit != QLatin1String("<<<"))
                listed.insert(unit);
        }
    }
    m_installed.clear();
    for (const auto &f : m_files) {
        // The extension check ignores case, but a listed name must equal the file name exactly; 68
        // bytes cover the effect index read at offset 64.
        if (f.first.endsWith(QLatin1String(".ZDL"), Qt::CaseInsensitive) && f.second.size() >= 68
            && (zdt < 0 || listed.contains(f.first)))
            m_installed.insert(zdlEffectIndex(f.second));
    }
}

quint32 EmulatedPedal::zdlEffectIndex(const QByteArray &file)
{
    // Little-endian 32-bit value at offset 64.
    return PedalCodec::readLe32(file, 64);
}

// ---------------------------------------------------------------- patches

int EmulatedPedal::patchSize() const
{
    QMutexLocker locker(&m_mutex);
    // numberEffectsInPatch slots of slotSize bytes, a 3- or 11-byte tail and a 10-character name.
    return defaultPatch(0).size();
}

QByteArray EmulatedPedal::defaultPatch(int program) const
{
    QByteArray body;
    // An empty slot is zeros with 0x01 in its first byte, which filteredPatch reads as slot value
    // 0.
    for (unsigned s = 0; s < m_profile.numberEffectsInPatch; ++s) {
        QByteArray slot(slotSize, '\0');
        slot[0] = 0x01;
        body.append(slot);
    }
    // The short tail goes to models numbered 2 or lower, or, for a negative number, to the first
    // generation.
    const bool msTail = m_profile.number < 0 ? m_profile.generation == 1 : m_profile.number <= 2;
    body.append(msTail ? QByteArray::fromHex("00000F") : QByteArray::fromHex("2064010000002003" "00000F"));
    // The program counted from 1 in three digits, padded to ten characters: program 0 gives "Init
    // 001" and two spaces.
    body.append(QStringLiteral("Init %1").arg(program + 1, 3, 10, QLatin1Char('0')).leftJustified(10, QLatin1Char(' ')).toLatin1());
    return body;
}

QByteArray EmulatedPedal::filteredPatch(const QByteArray &body) const
{
    // A slot names its effect in a little-endian 32-bit value at its start whose bit 0 is ignored;
    // installed index 5 keeps slots holding 10 or 11. Slots whose value is 0 stay, and with an
    // empty installed set every slot naming an effect is emptied.
    QSet<quint32> slotValues;
    for (quint32 index : m_installed)
        slotValues.insert(quint32(index << 1));
    QByteArray result = body;
    for (unsigned s = 0; s < m_profile.numberEffectsInPatch; ++s) {
        const int at = int(s) * slotSize;
        const quint32 value = PedalCodec::readLe32(result, at) & ~1u;
        if (value == 0 || slotValues.contains(value))
            continue;
        // An effect the pedal does not hold leaves its slot empty.
        QByteArray empty(slotSize, '\0');
        empty[0] = 0x01;
        result.replace(at, slotSize, empty);
    }
    return result;
}

void EmulatedPedal::handlePatch(MessageKind kind, const Bytes &m, std::vector<Bytes> &out)
{
    switch (kind) {
    case MessageKind::ParameterEditOn:
    case MessageKind::ParameterEditOff:
        if (m.size() == 6)
            m_parameterEdit = kind == MessageKind::ParameterEditOn;
        else
            ++m_ignored;
        return; // no reply: the program does not wait for one
    case MessageKind::ProgramChange: {
        // Bank times 128 plus the program number; a program beyond numberPatches is ignored.
        // Program change and bank select need no parameter edit and get no reply.
        const int program = m_bank * 128 + m[1];
        if (m[1] < 0x80 && program < int(m_profile.numberPatches))
            m_program = program;
        else
            ++m_ignored;
        return;
    }
    case MessageKind::BankSelect:
        // Only controller 32 changes the bank; controller 0 is accepted and does nothing.
        if (m[1] == 0x20 && m[2] < 0x80)
            m_bank = m[2];
        return;
    default:
        break;
    }
    // The patch commands need the editor's attention first.
    if (!m_parameterEdit || m.size() < 6) {
        ++m_ignored;
        return;
    }
    if (kind == MessageKind::RequestBankProgram) {
        // Three channel messages: bank MSB 0, bank LSB program / 128, program change program %
        // 128; program 130 gives B0 20 01 and C0 02.
        out.push_back(Bytes{0xB0, 0x00, 0x00});
        out.push_back(Bytes{0xB0, 0x20, static_cast<unsigned char>(m_program / 128)});
        out.push_back(Bytes{0xC0, static_cast<unsigned char>(m_program % 128)});
        return;
    }
    if (kind == MessageKind::RequestPatch) {
        if (m.size() == 6)
            out.push_back(patchReply());
        else
            ++m_ignored;
        return;
    }
    // Patch write: F0 52 00 id 28, packed body, 00 F7; no reply.
    const QByteArray body = m.size() > 7 ? PedalCodec::unpack(m, 5, m.size() - 2) : QByteArray();
    if (body.size() < int(m_profile.numberEffectsInPatch) * slotSize || m[m.size() - 2] != 0x00) {
        ++m_rejected;
        return;
    }
    // Stored patches grow to numberPatches on the first write, and the body is filtered against
    // the installed effects.
    if (m_patches.size() < int(m_profile.numberPatches))
        m_patches.resize(int(m_profile.numberPatches));
    m_patches[m_program] = filteredPatch(body);
}

// ---------------------------------------------------------------- state access

PedalProfile EmulatedPedal::profile() const
{
    QMutexLocker locker(&m_mutex);
    return m_profile;
}

EmulatedPedal::Mode EmulatedPedal::mode() const
{
    QMutexLocker locker(&m_mutex);
    return m_mode;
}

void EmulatedPedal::restart(Mode mode)
{
    // Session state starts over; files, flash, patches and the current program stay. The image is
    // reread only when entering normal mode after a partition write, so a restart into firmware
    // update keeps the flag for the next one.
    QMutexLocker locker(&m_mutex);
    m_mode = mode;
    m_pcMode = false;
    m_parameterEdit = false;
    m_fileMode = false;
    m_transfer = Transfer();
    m_listCursor = -1;
    if (mode == Mode::Normal && m_fsWritten) {
        readImage();
        m_fsWritten = false;
    }
}

void EmulatedPedal::injectFault(FaultKind kind, MessageKind on, int nth, int param)
{
    QMutexLocker locker(&m_mutex);
    // nth below 1 becomes 1, firing on the next matching message; param is the delay for Delay and
    // the kept length for ShortReply.
    m_faults.push_back(Fault{kind, on, qMax(1, nth), param});
}

void EmulatedPedal::clearFaults()
{
    QMutexLocker locker(&m_mutex);
    m_faults.clear();
}

int EmulatedPedal::pendingFaults() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_faults.size());
}

void EmulatedPedal::setReplyDelay(int ms)
{
    QMutexLocker locker(&m_mutex);
    // Negative delays become 0; the delay goes onto responses of handled messages and of
    // RepeatReply.
    m_replyDelay = qMax(0, ms);
}

int EmulatedPedal::replyDelay() const
{
    QMutexLocker locker(&m_mutex);
    return m_replyDelay;
}

void EmulatedPedal::setFrozen(bool frozen)
{
    QMutexLocker locker(&m_mutex);
    // Freezing stamps the PedalClock time and thawing sets -1; setting the same state again keeps
    // the earlier stamp.
    if (frozen != m_frozen)
        m_frozenAt = frozen ? PedalClock::now() : -1;
    m_frozen = frozen;
}

qint64 EmulatedPedal::frozenAt() const
{
    QMutexLocker locker(&m_mutex);
    return m_frozenAt;
}

void EmulatedPedal::setIdentityOverride(unsigned char id, unsigned char subId)
{
    QMutexLocker locker(&m_mutex);
    m_identityOverride = true;
    // Masked to 7 bits, as the identity reply carries them.
    m_overrideId = id & 0x7F;
    m_overrideSubId = subId & 0x7F;
}

void EmulatedPedal::clearIdentityOverride()
{
    QMutexLocker locker(&m_mutex);
    m_identityOverride = false;
}

void EmulatedPedal::setRevision(const QByteArray &fourCharacters)
{
    QMutexLocker locker(&m_mutex);
    m_profile.revision = fourCharacters.leftJustified(4, ' ', true);
}

int EmulatedPedal::messageCount(MessageKind kind) const
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_counts.find(kind);
    // 0 for a kind not received since the last reset.
    return it == m_counts.end() ? 0 : it->second;
}

int EmulatedPedal::ignoredCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_ignored;
}

int EmulatedPedal::rejectedCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_rejected;
}

void EmulatedPedal::resetCounters()
{
    QMutexLocker locker(&m_mutex);
    // Also clears the message log and the flash counters; the fault queue, the flash and the
    // partition flag stay.
    m_counts.clear();
    m_ignored = 0;
    m_rejected = 0;
    m_log.clear();
    m_erases = 0;
    m_blockWrites = 0;
    m_writeCompleted = 0;
    m_overUnerased = 0;
}

QVector<EmulatedPedal::Bytes> EmulatedPedal::receivedMessages() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

bool EmulatedPedal::pcMode() const
{
    QMutexLocker locker(&m_mutex);
    return m_pcMode;
}

bool EmulatedPedal::parameterEdit() const
{
    QMutexLocker locker(&m_mutex);
    return m_parameterEdit;
}

QStringList EmulatedPedal::fileNames() const
{
    QMutexLocker locker(&m_mutex);
    QStringList names;
    for (const auto &f : m_files)
        names << f.first;
    return names;
}

bool EmulatedPedal::hasFile(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    return fileIndex(name) >= 0;
}

QByteArray EmulatedPedal::file(const QString &name) const
{
    QMutexLocker locker(&m_mutex);
    const int index = fileIndex(name);
    return index >= 0 ? m_files[index].second : QByteArray();
}

void EmulatedPedal::setFile(const QString &name, const QByteArray &data)
{
    QMutexLocker locker(&m_mutex);
    const int index = fileIndex(name);
    // Replaces or appends at the end, without the name, count and page checks of WriteFileName and
    // WritePart.
    if (index >= 0)
        m_files[index].second = data;
    else
        m_files.append(qMakePair(name, data));
}

bool EmulatedPedal::removeFile(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    const int index = fileIndex(name);
    if (index < 0)
        return false;
    m_files.remove(index);
    return true;
}

void EmulatedPedal::clearFiles()
{
    QMutexLocker locker(&m_mutex);
    m_files.clear();
}

unsigned EmulatedPedal::totalPages() const
{
    QMutexLocker locker(&m_mutex);
    return m_totalPages;
}

void EmulatedPedal::setTotalPages(unsigned pages)
{
    QMutexLocker locker(&m_mutex);
    // May go below the pages in use; free pages and the fs-usage reply then show none free.
    m_totalPages = pages;
}

unsigned EmulatedPedal::usedPages() const
{
    QMutexLocker locker(&m_mutex);
    return usedPagesLocked();
}

unsigned EmulatedPedal::freePages() const
{
    QMutexLocker locker(&m_mutex);
    const unsigned used = usedPagesLocked();
    return used < m_totalPages ? m_totalPages - used : 0;
}

void EmulatedPedal::setFsUsageRemainders(unsigned totalBytes, unsigned freeBytes)
{
    QMutexLocker locker(&m_mutex);
    m_totalRemainder = totalBytes;
    m_freeRemainder = freeBytes;
}

bool EmulatedPedal::transferOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_transfer.kind != Transfer::None;
}

unsigned EmulatedPedal::flashSize() const
{
    QMutexLocker locker(&m_mutex);
    return unsigned(m_flash.size());
}

QByteArray EmulatedPedal::flash() const
{
    QMutexLocker locker(&m_mutex);
    return m_flash;
}

QByteArray EmulatedPedal::flash(unsigned address, unsigned size) const
{
    QMutexLocker locker(&m_mutex);
    // mid() clamps a range running past the end.
    return m_flash.mid(int(address), int(size));
}

void EmulatedPedal::setFlash(const QByteArray &contents)
{
    QMutexLocker locker(&m_mutex);
    // Cut or padded with 0xFF to the profile's flash size; this does not mark the partition
    // written.
    m_flash = contents.left(int(m_profile.flashSize));
    if (m_flash.size() < int(m_profile.flashSize))
        m_flash.append(QByteArray(int(m_profile.flashSize) - m_flash.size(), char(0xFF)));
}

int EmulatedPedal::eraseCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_erases;
}

int EmulatedPedal::blockWriteCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_blockWrites;
}

int EmulatedPedal::writeCompletedCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_writeCompleted;
}

int EmulatedPedal::programmedOverUnerased() const
{
    QMutexLocker locker(&m_mutex);
    return m_overUnerased;
}

bool EmulatedPedal::fsPartitionWritten() const
{
    QMutexLocker locker(&m_mutex);
    return m_fsWritten;
}

void EmulatedPedal::setFsPartitionWritten(bool written)
{
    QMutexLocker locker(&m_mutex);
    m_fsWritten = written;
}

QStringList EmulatedPedal::imageErrors() const
{
    QMutexLocker locker(&m_mutex);
    return m_imageErrors;
}

int EmulatedPedal::currentProgram() const
{
    QMutexLocker locker(&m_mutex);
    return m_program;
}

void EmulatedPedal::setCurrentProgram(int program)
{
    QMutexLocker locker(&m_mutex);
    // Programs out of range are ignored.
    if (program >= 0 && program < int(m_profile.numberPatches))
        m_program = program;
}

QByteArray EmulatedPedal::patch(int program) const
{
    QMutexLocker locker(&m_mutex);
    if (program < 0 || program >= int(m_profile.numberPatches))
        return QByteArray();
    return patchLocked(program);
}

QByteArray EmulatedPedal::patchLocked(int program) const
{
    // value() gives an empty array for a program never stored, and an empty body, stored or not,
    // gives the default patch.
    const QByteArray stored = m_patches.value(program);
    return stored.isEmpty() ? defaultPatch(program) : stored;
}

void EmulatedPedal::setPatch(int program, const QByteArray &body)
{
    QMutexLocker locker(&m_mutex);
    if (program < 0 || program >= int(m_profile.numberPatches))
        return;
    if (m_patches.size() < int(m_profile.numberPatches))
        m_patches.resize(int(m_profile.numberPatches));
    // Stored as given, without the installed-effect filter a PatchWrite applies.
    m_patches[program] = body;
}

QSet<quint32> EmulatedPedal::installedEffects() const
{
    QMutexLocker locker(&m_mutex);
    return m_installed;
}

void EmulatedPedal::setInstalledEffects(const QSet<quint32> &indexes)
{
    QMutexLocker locker(&m_mutex);
    m_installed = indexes;
}

// ---------------------------------------------------------------- names

namespace {

struct KindName {
    EmulatedPedal::MessageKind kind;
    const char *name;
};

// kindName and kindFromName search this table in order; a kind missing from it gives an empty
// name.
const KindName kindNames[] = {
    {EmulatedPedal::MessageKind::Any, "any"},
    {EmulatedPedal::MessageKind::Identity, "identity"},
    {EmulatedPedal::MessageKind::ModeQuery, "mode-query"},
    {EmulatedPedal::MessageKind::PcModeOn, "pc-mode-on"},
    {EmulatedPedal::MessageKind::PcModeOff, "pc-mode-off"},
    {EmulatedPedal::MessageKind::ParameterEditOn, "parameter-edit-on"},
    {EmulatedPedal::MessageKind::ParameterEditOff, "parameter-edit-off"},
    {EmulatedPedal::MessageKind::RequestPatch, "request-patch"},
    {EmulatedPedal::MessageKind::RequestBankProgram, "request-bank-program"},
    {EmulatedPedal::MessageKind::ProgramChange, "program-change"},
    {EmulatedPedal::MessageKind::BankSelect, "bank-select"},
    {EmulatedPedal::MessageKind::PatchWrite, "patch-write"},
    {EmulatedPedal::MessageKind::EraseFlash, "erase-flash"},
    {EmulatedPedal::MessageKind::WriteBlock, "write-block"},
    {EmulatedPedal::MessageKind::WriteCompleted, "write-completed"},
    {EmulatedPedal::MessageKind::OpenFileMode, "open-file-mode"},
    {EmulatedPedal::MessageKind::WriteFileName, "write-file-name"},
    {EmulatedPedal::MessageKind::ReadFileName, "read-file-name"},
    {EmulatedPedal::MessageKind::FileInfo, "file-info"},
    {EmulatedPedal::MessageKind::FirstFileName, "first-file-name"},
    {EmulatedPedal::MessageKind::NextFileName, "next-file-name"},
    {EmulatedPedal::MessageKind::DeleteFile, "delete-file"},
    {EmulatedPedal::MessageKind::CheckOrRun, "check"},
    {EmulatedPedal::MessageKind::ReadPart, "read-part"},
    {EmulatedPedal::MessageKind::WritePart, "write-part"},
    {EmulatedPedal::MessageKind::CloseFile1, "close-file-1"},
    {EmulatedPedal::MessageKind::CloseFile2, "close-file-2"},
    {EmulatedPedal::MessageKind::FsUsage, "fs-usage"},
    {EmulatedPedal::MessageKind::Other, "other"},
};

struct FaultName {
    EmulatedPedal::FaultKind fault;
    const char *name;
};

// The names faultFromName accepts.
const FaultName faultNames[] = {
    {EmulatedPedal::FaultKind::NoReply, "no-reply"},
    {EmulatedPedal::FaultKind::CorruptIncoming, "corrupt-incoming"},
    {EmulatedPedal::FaultKind::CorruptReplyCrc, "corrupt-reply"},
    {EmulatedPedal::FaultKind::ShortReply, "short-reply"},
    {EmulatedPedal::FaultKind::WrongIdentity, "wrong-identity"},
    {EmulatedPedal::FaultKind::Delay, "delay"},
    {EmulatedPedal::FaultKind::Disappear, "disappear"},
    {EmulatedPedal::FaultKind::Freeze, "freeze"},
    {EmulatedPedal::FaultKind::RepeatReply, "repeat-reply"},
};

} // namespace

QString EmulatedPedal::kindName(MessageKind kind)
{
    for (const KindName &k : kindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

bool EmulatedPedal::kindFromName(const QString &name, MessageKind *kind)
{
    for (const KindName &k : kindNames) {
        if (name == QLatin1String(k.name)) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

bool EmulatedPedal::faultFromName(const QString &name, FaultKind *fault)
{
    for (const FaultName &f : faultNames) {
        if (name == QLatin1String(f.name)) {
            *fault = f.fault;
            return true;
        }
    }
    return false;
}

void EmulatedPedal::seedFactoryFiles()
{
    // 327 units of 26 bytes: group 0 (start marker, BYPASS.ZD2, end marker), then zeros.
    QByteArray list(8502, '\0');
    list.replace(0, 3, ">>>");
    list.replace(26, 10, "BYPASS.ZD2");
    list[26 + 18] = 0x01;
    list.replace(52, 3, "<<<");
    QMutexLocker locker(&m_mutex);
    // Only on a second-generation pedal without a list; prepended so the list is the first file.
    if (m_profile.generation == 2 && fileIndex(QStringLiteral("FLST_SEQ.ZT2")) < 0)
        m_files.prepend(qMakePair(QStringLiteral("FLST_SEQ.ZT2"), list));
}
