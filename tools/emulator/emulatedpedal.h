#pragma once

#include "pedalprofile.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <vector>

// A pedal as the program meets it on the wire: it takes one incoming MIDI
// message at a time and answers with the messages a pedal answers, keeping
// real state (modes, programs and patches, a file system, a flash memory) and
// refusing what a pedal refuses. Transport-free: VirtualMidiPort and the
// command-line program carry its messages. Thread-safe: every call locks.
class EmulatedPedal
{
public:
    using Bytes = std::vector<unsigned char>;

    enum class Mode { Normal, FirmwareUpdate };

    // What an incoming message asks for; faults and counters are keyed by it.
    enum class MessageKind {
        Any, Identity, ModeQuery, PcModeOn, PcModeOff, ParameterEditOn, ParameterEditOff,
        RequestPatch, RequestBankProgram, ProgramChange, BankSelect, PatchWrite,
        EraseFlash, WriteBlock, WriteCompleted,
        OpenFileMode, WriteFileName, ReadFileName, FileInfo, FirstFileName, NextFileName,
        DeleteFile, CheckOrRun, ReadPart, WritePart, CloseFile1, CloseFile2, FsUsage,
        Other
    };

    enum class FaultKind {
        NoReply,         // the message is lost: not acted on, no reply
        CorruptIncoming, // one data byte of the message is changed in transit before the pedal reads it
        CorruptReplyCrc, // the reply's checksum (or, without one, its last data byte) is wrong
        ShortReply,      // the reply is cut to param bytes (half its length when param is 0)
        WrongIdentity,   // an identity reply names another model (id + 1, sub id + 1)
        Delay,           // this reply comes param milliseconds late
        Disappear,       // the pedal vanishes from the ports at this message; no reply
        Freeze,          // the pedal hangs at this message, as setFrozen(true): its ports stay, nothing is answered
        RepeatReply      // the message is not acted on and answered with the pedal's last replies again
    };

    struct Response {
        MessageKind kind = MessageKind::Other;
        std::vector<Bytes> replies;
        int delayMs = 0;
        bool disappear = false;
    };

    explicit EmulatedPedal(const PedalProfile &profile, Mode mode = Mode::Normal);

    // One message in, its replies out.
    Response receive(const Bytes &message);

    PedalProfile profile() const;
    Mode mode() const;
    // A power cycle into mode: transfers end, PC mode and editing end; entering
    // normal mode after the file-system partition was written re-reads its image.
    void restart(Mode mode);

    // Faults. A fault fires on the nth message of the given kind that arrives
    // after it was injected, then is gone.
    void injectFault(FaultKind kind, MessageKind on = MessageKind::Any, int nth = 1, int param = 0);
    void clearFaults();
    int pendingFaults() const;
    // Every reply comes this late (a slow pedal).
    void setReplyDelay(int ms);
    int replyDelay() const;
    // A frozen pedal keeps its ports but acts on nothing and answers nothing
    // (a hung pedal), until it is thawed; the messages are still counted.
    void setFrozen(bool frozen);
    // When it froze, on the pedal clock (PedalClock); -1 while it is not frozen.
    qint64 frozenAt() const;
    // The identity reply names this id and sub id from now on (the pedal still answers to its own id).
    void setIdentityOverride(unsigned char id, unsigned char subId);
    void clearIdentityOverride();
    void setRevision(const QByteArray &fourCharacters);

    // Counters of received messages.
    int messageCount(MessageKind kind) const;
    int ignoredCount() const;  // messages the pedal did not act on (wrong id, wrong mode, malformed)
    int rejectedCount() const; // messages it answered with a refusal (bad name, bad checksum, ...)
    void resetCounters();
    QVector<Bytes> receivedMessages() const; // the last 64, oldest first

    // Modes.
    bool pcMode() const;
    bool parameterEdit() const;

    // Names the command-line program uses for kinds and faults ("write-part", "no-reply").
    static QString kindName(MessageKind kind);
    static bool kindFromName(const QString &name, MessageKind *kind);
    static bool faultFromName(const QString &name, FaultKind *fault);

    // File system (second generation, normal mode).
    QStringList fileNames() const;
    bool hasFile(const QString &name) const;
    QByteArray file(const QString &name) const;
    void setFile(const QString &name, const QByteArray &data);
    bool removeFile(const QString &name);
    void clearFiles();
    unsigned totalPages() const;
    void setTotalPages(unsigned pages);
    unsigned usedPages() const;
    unsigned freePages() const;
    // Bytes added to the total and free sizes the fs-usage reply gives, for a
    // pedal whose sizes are no whole number of pages.
    void setFsUsageRemainders(unsigned totalBytes, unsigned freeBytes);
    static unsigned pagesFor(unsigned byteSize);
    // A new pedal's file system: the effect list with nothing but its bypass group.
    void seedFactoryFiles();
    bool transferOpen() const; // a read or write not yet closed

    // Flash memory (firmware-update mode).
    unsigned flashSize() const;
    QByteArray flash() const;
    QByteArray flash(unsigned address, unsigned size) const;
    void setFlash(const QByteArray &contents);
    int eraseCount() const;
    int blockWriteCount() const;
    int writeCompletedCount() const;
    int programmedOverUnerased() const; // bytes written where the flash was not erased
    bool fsPartitionWritten() const;    // written since the last image read
    void setFsPartitionWritten(bool written);
    QStringList imageErrors() const;    // what the last image read could not make sense of

    // Programs and patches (first generation).
    int currentProgram() const;
    void setCurrentProgram(int program);
    QByteArray patch(int program) const;
    void setPatch(int program, const QByteArray &body);
    QSet<quint32> installedEffects() const;
    void setInstalledEffects(const QSet<quint32> &indexes);
    int patchSize() const; // effect slots plus tail
    static constexpr int slotSize = 18;

private:
    struct Fault {
        FaultKind kind;
        MessageKind on;
        int remaining;
        int param;
    };
    struct Transfer {
        enum Kind { None, Read, Write } kind = None;
        QString name;
        int offset = 0;
        bool partPending = false;
        QByteArray pendingPart;
    };

    MessageKind classify(const Bytes &m) const;
    bool isValidSysEx(const Bytes &m) const;
    bool addressedToMe(const Bytes &m) const;
    bool acceptedInMode(MessageKind kind) const;
    void handle(MessageKind kind, const Bytes &m, std::vector<Bytes> &out);
    void applyReplyFaults(const std::vector<Fault> &fired, std::vector<Bytes> &out, Response &r) const;

    Bytes frame(std::initializer_list<unsigned char> body) const;
    Bytes identityReply(bool wrong) const;
    Bytes good() const;
    Bytes fsGood() const;
    Bytes fsBad() const;
    Bytes fileNotFound() const;
    Bytes fileInfoReply(int index) const;
    Bytes fsUsageReply() const;
    Bytes patchReply() const;

    void handleFileSystem(MessageKind kind, const Bytes &m, std::vector<Bytes> &out);
    void handleFlash(MessageKind kind, const Bytes &m, std::vector<Bytes> &out);
    void handlePatch(MessageKind kind, const Bytes &m, std::vector<Bytes> &out);
    QString nameFrom(const Bytes &m, size_t start) const;
    bool validNewName(const QString &name) const;
    int fileIndex(const QString &name) const;
    int matchFrom(const QString &pattern, int from) const;
    unsigned usedPagesLocked() const;
    QByteArray defaultPatch(int program) const;
    QByteArray patchLocked(int program) const;
    QByteArray filteredPatch(const QByteArray &body) const;
    void markFlashWrite(unsigned address, unsigned size);
    void readImage();
    static quint32 zdlEffectIndex(const QByteArray &file);

    mutable QMutex m_mutex;
    PedalProfile m_profile;
    Mode m_mode;
    bool m_pcMode = false;
    bool m_parameterEdit = false;
    int m_replyDelay = 0;
    bool m_frozen = false;
    qint64 m_frozenAt = -1;
    bool m_identityOverride = false;
    unsigned char m_overrideId = 0;
    unsigned char m_overrideSubId = 0;
    std::vector<Fault> m_faults;

    std::map<MessageKind, int> m_counts;
    int m_ignored = 0;
    int m_rejected = 0;
    QVector<Bytes> m_log;
    std::vector<Bytes> m_lastReplies;

    // File system: names in creation order, as the pedal lists them.
    QVector<QPair<QString, QByteArray>> m_files;
    unsigned m_totalPages = 0;
    unsigned m_totalRemainder = 0;
    unsigned m_freeRemainder = 0;
    bool m_fileMode = false;
    Transfer m_transfer;
    int m_listCursor = -1;
    QString m_listPattern;

    QByteArray m_flash;
    int m_erases = 0;
    int m_blockWrites = 0;
    int m_writeCompleted = 0;
    int m_overUnerased = 0;
    bool m_fsWritten = false;
    QStringList m_imageErrors;

    int m_bank = 0;
    int m_program = 0;
    QVector<QByteArray> m_patches;
    QSet<quint32> m_installed;
};
