#pragma once

#include "devicemanager.h"
#include "midiport.h"
#include "pedalfilerecord.h"
#include "pedalpatchbackup.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Device;
class EffectModel;

// One pedal link: a MIDI input and output pair and the pedal's System Exclusive
// protocol on top of it. Used by one thread only; every result is a text, "ok"
// on success, and no error of the MIDI library leaves the class.
class Midi : public QObject
{
    Q_OBJECT

public:
    using Bytes = std::vector<unsigned char>;

    enum Mode { NormalMode = 0, OtherMode = 1 };

    // The largest firmware or file-system image a pedal takes; no file of a
    // pedal is larger.
    static constexpr qint64 maxImageByteSize = 0x8000000;

    explicit Midi(QObject *parent = nullptr);
    ~Midi() override;

    // The result of a connection that found no pedal of the model.
    static QString deviceNotFoundText();
    // The result of a file read or size query when the pedal holds no such file.
    static QString fileNotFoundText(const QString &fileName);
    // The result of a file read when the file is larger than its bound.
    static QString fileTooLargeText(const QString &fileName);
    // Marks (or clears) the model's pedal list for rewriting, on the model's thread.
    static void setListFileNeedsRewrite(EffectModel *model, bool needed);
    // Records the files of the pedal the model shows, on the model's thread.
    static void setPedalFiles(EffectModel *model, const PedalFileRecord &files);
    // True once this object has sent a command that changes what the pedal
    // holds (a flash erase, a file delete or upload): a job that fails after
    // it has left the pedal half changed.
    bool hasChangedPedal() const { return m_changedPedal; }
    // Milliseconds on the steady clock since the pedal last answered this
    // link, -1 before its first answer; from any thread. Every answer is a
    // sign of life for the job's watchdog.
    qint64 msSinceLastAnswer() const;

    // How long a request waits for its answer, on the pedal clock.
    static constexpr int replyWaitMs = 1800;
    // How long a link whose wait ran out waits for the pedal to answer again.
    static constexpr int resyncWaitMs = 500;
    // Tests only: every link's reply wait in ms (0: replyWaitMs).
    static void setReplyWaitForTest(int ms);

    static const Bytes MidiCmd_identityRequest;
    static const Bytes MidiAns_identityRequestQuery;
    static const Bytes MidiCmd_modeQuery;
    static const Bytes MidiAns_modeQuery;
    static const Bytes MidiAns_good;
    static const Bytes MidiCmd_enablePcMode;
    static const Bytes MidiCmd_disablePcMode;
    static const Bytes MidiCmd_enableParameterEdit;
    static const Bytes MidiCmd_disableParameterEdit;
    static const Bytes MidiCmd_requestCurrentPatch;
    static const Bytes MidiCmd_requestCurrentBankProgram;
    static const Bytes MidiCmd_RequestPath;
    static const Bytes MidiCmd_programChange;
    static const Bytes Midi_pathStart;
    static const Bytes Midi_pathEnd;
    static const Bytes PathClearOneEffect;
    static const Bytes PathFinality_MS;
    static const Bytes PathFinality_BG1on;
    static const Bytes MidiCmd_eraseFlash;
    static const Bytes MidiCmd_writeBlockStart;
    static const Bytes MidiCmd_writeCompleted;
    static const Bytes MidiCmd_openFileMode;
    static const Bytes MidiCmd_writeFile_setFileNameStart;
    static const Bytes MidiCmd_writeFile_setFileNameEnd;
    static const Bytes MidiCmd_readFile_setFileNameStart;
    static const Bytes MidiCmd_readFile_setFileNameEnd;
    static const Bytes MidiAns_readFile_setFileNameCompleted;
    static const Bytes MidiCmd_setFileNameCheckStart;
    static const Bytes MidiCmd_setFileNameCheckEnd;
    static const Bytes MidiCmd_getFirstFileName;
    static const Bytes MidiCmd_getNextFileName;
    static const Bytes MidiCmd_deleteFileStart;
    static const Bytes MidiCmd_deleteFileEnd;
    static const Bytes MidiAns_deleteFileGud;
    static const Bytes MidiCmd_checkOrRun;
    static const Bytes MidiAns_checkOrRunGud;
    static const Bytes MidiAns_checkOrRunBad;
    static const Bytes MidiCmd_readPart;
    static const Bytes MidiAns_readPartGud;
    static const Bytes MidiAns_endFile;
    static const Bytes MidiAns_fileNotFound;
    static const Bytes MidiCmd_writePartStart;
    static const Bytes MidiCmd_writePartEnd;
    static const Bytes MidiCmd_closeFile1;
    static const Bytes MidiCmd_closeFile2;
    static const Bytes MidiCmd_fsUsage;
    static const Bytes MidiAns_fsUsage;

    static const QString resultOk;
    static const std::array<quint32, 256> checkSumTable;
    static const unsigned char EndMidiMessage;

    // Flash geometry of the block writes.
    static constexpr int flashBlockSize = 2048;
    static constexpr int flashPageSize = 4096;
    static constexpr int flashBlockMessageSize = 2359;
    // File-system transfer geometry.
    static constexpr int filePartSize = 512;
    static constexpr unsigned filePagePayload = 4090;

    // Ports
    QString init();
    void cleanup();
    bool openDevicePort(unsigned inPort, unsigned outPort);
    // The pair the caller listed under these names: each port is looked up by
    // its name again just before it opens (see openPortNamed).
    bool openDevicePort(unsigned inPort, unsigned outPort, const QString &inName, const QString &outName);
    // Makes the port pair afresh from the factory: a MIDI interface that failed
    // (a client the sound server refused stays without one) is not used again.
    void renewPort();
    // True once since the last call when a port could not be listed or opened,
    // or when one direction listed a pedal's port and the other nothing at all.
    bool takePortFailure();
    // From any thread: while set, every wait of this link gives up at once,
    // so a scan under way when the program is to end ends early.
    void setWaitsCancelled(bool cancelled);
    QString disconnectFromDevice();
    QString connectToDevice();
    bool chekModelSelectedDevice();
    // The pedal model a link talks to, taken on the GUI thread, where the
    // choice may change while the link works. A job takes it once, as it
    // starts; connectToDevice and the installed-effect reads take it for a
    // link that has none. The link keeps it until it closes its ports
    // (cleanup, disconnectFromDevice): every step in between talks to it.
    struct Target
    {
        bool taken = false;
        const Device *device = nullptr;
        DeviceManager::DeviceNumber number = DeviceManager::UnknownDevice;
        quint8 generation = 0;
    };
    // The current model, from any thread.
    static Target currentTarget();
    void takeTarget() { m_target = currentTarget(); }
    // For a job that took the model with the rest of what it needs.
    void setTarget(const Target &target) { m_target = target; }
    // The model the link talks to and its effect generation.
    DeviceManager::DeviceNumber targetNumber() const;
    quint8 targetGeneration() const;
    // The name of the model the link talks to; empty without one.
    QString currentModelName() const;

    // Basic exchange. A message is refused, not sent, when a byte after its
    // first is 80 or more (a System Exclusive message's closing F7 aside).
    // readMessage takes only the answer to the last request sent, within the
    // reply wait.
    QString sendMessage(const Bytes *message);
    bool readMessage();

    // Modes
    QString getMode(Midi::Mode &mode);
    QString isDeviceInNormalMode();
    QString isDeviceInFirmwareUpdateMode();
    QString onPcMode();
    QString offPcMode();

    // Encodings
    static void convertUint32ToMidi5Byte(Bytes &out, unsigned value);
    static unsigned convertCeckSumToUInt(const Bytes &in);
    static void convertUint32ToMidi2Byte(Bytes &out, unsigned value);
    static void convertBytesToMidi7BitMask(const Bytes &in, Bytes &out);
    static void convertMidi7BitMaskToBytes(const Bytes &in, Bytes &out);
    static void convertBytesToMidi7BitMask(const QByteArray &in, QByteArray &out);
    static unsigned calculateCheckSum(const QByteArray &data);
    static unsigned char correctTypeNumber(unsigned char type);
    QString getHexQStringFromStdVector(const Bytes &message) const;
    QString getQStringFromVectorUChar(const Bytes &message) const;

    // Port pairs by the "ZOOM" prefix: the n-th such input with the n-th such output.
    static QVector<QPair<unsigned, unsigned>> zoomPortPairs(const QStringList &inputs, const QStringList &outputs);

    // File system (second generation, normal mode)
    QString closeFile();
    QString deleteFile(const QString &fileName);
    QString getFileSize(const QString &fileName, int &byteSize, int &pageSize);
    // Reads at most the bytes the model's file system holds.
    QString readFile(const QString &fileName, QByteArray &data);
    // Reads at most maxBytes (the bound the file's format gives): a file the
    // pedal gives as larger is not read, or no further, and the result is
    // fileTooLargeText.
    QString readFile(const QString &fileName, QByteArray &data, qint64 maxBytes);
    QString uploadFile(const QString &fileName, const QByteArray &data);
    QVariantMap getFsPageSize();
    // Most files a listing takes: the entries of the file system's file table
    // (8 of its pages, 32 bytes a file), far more than a full pedal holds. A
    // listing that goes on past them, names a file twice or brings an entry
    // without a proper name fails: its pedal's file system is damaged.
    static constexpr int maxListedFiles = 1023;
    QVariantMap getFileList();
    QVariantMap getFileInfoExperimental(const QString &fileName);
    QString downloadFileExperimental(const QString &fileName, const QString &folderUrl);

    // Flash and firmware (firmware-update mode)
    QString eraseFlash(unsigned int address, unsigned int byteCount, QString message, float completionPercent);
    QString writeFs(unsigned int address, QByteArray &data, bool reportProgress);
    QString write(unsigned int address, QByteArray &data, QString partName, int totalPages, int &pagesDone);
    QString endWriteFs();
    QString endWriteFw();
    QString endWriteFsFromBinFile();
    QString endWriteFwFromBinFile();
    QString changeFw(DeviceManager::DeviceNumber targetDevice);
    QString writeFsFromBinFile(QString url);
    QString writeFwFromBinFile(QString url, unsigned int address);

    // Installed-effect reads (midi_installedeffects.cpp)
    QString readInstalledEffectsGen1();
    QString readInstalledEffectsGen2();
    QString prepareReadInstalledEffects(int &programNumber, Bytes &savedPatch);
    // What the user is to know of the last read besides its result (a damaged
    // effect list that was not acted on); empty when nothing.
    QString readNotice() const { return m_readNotice; }
    static QString damagedListText();
    // What the user is told of a pedal that holds no effect list (a new or blank one).
    static QString noListText();
    // Puts the pedal back; false when it could not be confirmed, in which case
    // what the read kept on disk stays there for the next connection.
    bool endReadInstalledEffects(int &programNumber, Bytes &savedPatch);
    // Puts back what an interrupted first-generation read of a pedal of this
    // model kept on disk; "ok" also when nothing was kept, and when what was
    // kept is not a state of that model, which is then kept aside and not
    // sent. What the user is to know (put back, or not and why) goes to
    // DeviceManager::pedalRestoreReported.
    QString restoreSavedPatch(const Device &device);
    // Bytes of a whole patch message of the model.
    static std::size_t patchMessageSize(const Device &device);
    void addEffectToPath(int row, Bytes &slot, unsigned char deviceId);
    void checkInstalledEffect(int row, int slot, Bytes &patch);
    // True when version a is older than b, both read as numbers without their dots.
    static bool compareEffectVersion(QString a, QString b);

    // Pedal search
    // What one scan found on a port pair: the model identified there, or
    // UnknownDevice when nothing on it identified a supported pedal (it could
    // not be asked, gave no reply, one too short or not the maker's, or named
    // a model the catalog does not know).
    // With a model: its whole identity reply (its software revision
    // included) and the mode it answered, if it did.
    enum class ScanMode { NoAnswer, Normal, Other };
    struct PairScan {
        QString inputName;
        int device = DeviceManager::UnknownDevice;
        Bytes identity;
        ScanMode mode = ScanMode::NoAnswer;
    };
    void searchZoomDevices(QVector<int> &counts, QVector<PairScan> *pairs = nullptr);
    int checkZoomDevice(unsigned inPort, unsigned outPort, const QString &inName = QString(),
                        const QString &outName = QString(), PairScan *scan = nullptr);

    // The 2359-byte flash block message for 2048 data bytes at address.
    static Bytes flashBlockMessage(unsigned char deviceId, unsigned int address, const QByteArray &block);
    // Milliseconds the pedal is given to erase byteCount bytes.
    static unsigned long eraseWaitMs(unsigned int byteCount);

signals:
    void writeProgress(QString message, float completionPercent);
    void writeDoubleProgress(QString messageTop, float completionPercentTop, QString messageBottom,
                             float completionPercentBottom);
    void readInstalledEffectsProgress(QString message, float completionPercent);
    void fwChangeProgress(QString message, float completionPercent);
    void fsWriteProgress(QString message, float completionPercent);
    void fwWriteProgress(QString message, float completionPercent);
    void debugLog(QString message);
    void progress(QString message, float completionPercent);
    void readAllPatchesProgress(QString message, float completionPercent);
    void readFileProgress(QString fileName, QString message, float completionPercent);
    void writeFileProgress(QString fileName, QString message, float completionPercent);

private:
    const Target &target() const { return m_target; }
    void takeTargetOnce();
    // Closes the ports and keeps the model.
    void closePorts();
    unsigned char currentDeviceId() const;
    // Bytes the files of the model's file system can hold at most.
    qint64 fileSystemByteSize() const;
    static QString shortReplyText();
    static void log(const QString &message);

    static bool isIdentityReply(const Bytes &message);
    // A whole identity reply of the maker, which names a model.
    static bool isMakerIdentity(const Bytes &message);

    // A copy of a template with the model id in byte 3.
    static Bytes withId(const Bytes &templ, unsigned char deviceId);
    Bytes withCurrentId(const Bytes &templ) const;
    Bytes nameMessage(const Bytes &start, const QByteArray &name, const Bytes &end) const;
    bool replyEquals(const Bytes &templ) const;
    bool replyEquals(const Bytes &templ, unsigned char deviceId) const;
    void dropStaleMessages();
    void noteDropped(const Bytes &message);
    // Writes the count of the messages dropped since the last such line.
    void logDropped(qint64 now);
    static constexpr qint64 droppedLineMs = 1000;
    // Why a message may not go to the pedal; empty when it may.
    static QString refusalOf(const Bytes &message);
    // The text of an operation whose request got no answer: the refusal when
    // the request was not sent.
    QString noAnswer(const QString &text) const;
    // Waits until waitMs have passed on the pedal clock for the answer to the
    // last request; what answers something else is dropped.
    bool waitForAnswer(qint64 waitMs);
    // Takes what waits in the input queue up to the first answer.
    bool takeAnswer();
    // After a wait that ran out: an identity request, whose answer comes
    // after the late ones; none within resyncWaitMs and the pedal counts as
    // silent until the ports close.
    void getInStep();
    // A pause for the pedal to settle; none for a pedal that has stopped answering.
    void pause(unsigned long ms);
    // True once the pedal got a request and did not answer it in time, and
    // the next either: closing its ports can take long then (over a sound
    // server, which waits for a hung client).
    bool isPedalHung() const { return m_step == Step::Hung; }
    // Opens one direction on the port now listed under `name` (at `hint` while
    // that still holds it; the number itself for an empty name).
    bool openPortNamed(bool input, unsigned hint, const QString &name, QString *error);
    // Sends outMessage and waits for one reply.
    bool exchange();
    bool replyReportsFile() const;
    unsigned replyFileSize() const;
    // The name of a file-information reply that reports a file; false when
    // the reply is no whole message or its name field holds no proper name.
    bool takeListedName(QString &name) const;

    // What a read needs of the effect model, copied on the GUI thread when the
    // read starts: the model changes there, the read's own changes included.
    struct CatalogRow
    {
        bool hasFile = false;
        quint32 effectIndex = 0;
        QString version;
        uint pageSize = 0;
        // Byte sizes of every file of the row's effect: a file of another size
        // is what an interrupted upload left behind.
        QVector<uint> wholeSizes;
    };
    struct Catalog
    {
        bool taken = false;
        EffectModel *model = nullptr;
        QHash<uint, int> rowByIndex;
        QHash<QString, int> rowByName;
        QVector<CatalogRow> rows;
    };
    static Catalog takeCatalog();
    static QString notReadText();
    void addEffectToPath(const Catalog &catalog, int row, Bytes &slot) const;
    void checkInstalledEffect(const Catalog &catalog, int row, int slot, const Bytes &patch) const;
    void markInstalledFile(const Catalog &catalog, int row, int fileRow, unsigned pages, const QString &name,
                           bool whole) const;
    static QString restoreLaterText();
    static QString notPutBackText(const QString &modelName, const QString &keptPath);
    static void reportRestore(const QString &message);
    // The test patches: k effect slots after the empty slot 0, and the model's tail.
    static int effectsPerTestPatch(const Device *device);
    static const Bytes &testPatchTail(const Device *device);
    // Asks for the current program: true when the pedal answers, with that
    // program unless it is -1.
    bool confirmProgram(unsigned char deviceId, int programNumber);
    // The program a program change names; -1 for any other message.
    static int programInReply(const Bytes &message);
    // What a state kept for the model must be to go back into its pedal.
    static PedalPatchBackup::Expected restoreExpectation(const Device *device);
    QString finishReadGen1(int &programNumber, Bytes &savedPatch, const QString &result);

    QString abortUpload(const QString &fileName, const QString &text);
    QString writeBlocks(unsigned int address, const QByteArray &data,
                        const std::function<void(int block, int blockCount)> &beforeBlock,
                        const std::function<void(int block, int blockCount)> &afterBlock);
    QString endWrite(const QString &failureText, void (Midi::*signal)(QString, float), const QString &successText);
    QString writeImageFile(const QString &url, unsigned int address, bool fs);
    // One firmware part of a model: where it comes from and goes to, its texts, its bytes.
    struct FirmwarePart
    {
        QString file;
        unsigned int address;
        int pageSize;
        QString eraseText;
        QString name;
        QString openErrorText;
        QByteArray data;
    };
    QString loadFirmwarePart(FirmwarePart &part);
    QString writeFirmwarePart(FirmwarePart &part, int totalPages, int &pagesDone);

    Bytes outMessage;
    Bytes inMessage;

    std::unique_ptr<MidiPort> m_port;
    bool m_portFailed = false;
    // The last pair opened had a port that was no longer listed.
    bool m_pairGone = false;
    std::atomic<bool> m_waitsCancelled{false};
    Target m_target;
    bool m_changedPedal = false;
    // The request the next answer must answer.
    Bytes m_request;
    // Why the last request was not sent; empty when it was.
    QString m_refusal;
    // Whether the answers that come belong to the requests sent: out of step
    // once a reply wait has run out (its answer may still come); then hung
    // when the pedal did not answer the request that was to bring it back in
    // step, gone when the port did not take that request. Neither gets a
    // reply wait any more.
    enum class Step { InStep, OutOfStep, Hung, Gone };
    bool isSilent() const { return m_step == Step::Hung || m_step == Step::Gone; }
    Step m_step = Step::InStep;
    std::atomic<qint64> m_lastAnswerAt{-1};
    QString m_readNotice;
    int m_droppedCount = 0;
    Bytes m_lastDropped;
    qint64 m_droppedLineAt = -1;
};
