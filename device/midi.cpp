/*
 * Drives one pedal over a MIDI input and output port pair: it finds and opens the pair by name,
 * builds system-exclusive requests from fixed byte templates with the target's id written in, and
 * waits for the reply that answers each request. Every request goes through sendMessage, which
 * refuses bytes a message cannot carry, first brings the link back in step after a lost reply and
 * drains stale input, and then readMessage, which polls to a deadline and drops replies that
 * answer nothing. Callers put a request in outMessage, call exchange and read inMessage. The file
 * jobs, flash writes and the search scan all rest on this.
 */
#include "midi.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectfolderreader.h"
#include "flashimagebuilder.h"
#include "guithread.h"
#include "logger.h"
#include "pedalclock.h"
#include "regularfile.h"
#include "replymatch.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <initializer_list>

// Each listed file takes one entry in the file table that FlashImageBuilder builds, so
// getFileList's bound on a listing and that table's size must stay equal; changing one alone stops
// the build here.
static_assert(Midi::maxListedFiles == int(FlashImageBuilder::entryCapacity),
              "a listing holds at most the entries of the file table");

namespace {

using Bytes = Midi::Bytes;

Bytes repeat(std::size_t count, unsigned char value)
{
    return Bytes(count, value);
}

Bytes concat(std::initializer_list<Bytes> pieces)
{
    Bytes all;
    for (const Bytes &piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

Bytes latin1Bytes(const char *text)
{
    // The text's bytes without its closing zero, so the path templates end with the characters and
    // nothing after them.
    return Bytes(text, text + qstrlen(text));
}

Bytes toBytes(const QByteArray &data)
{
    return Bytes(data.cbegin(), data.cend());
}

QByteArray toByteArray(const Bytes &data)
{
    // The size passes through int, as QByteArray takes it, and the bytes are copied into the new
    // array.
    return QByteArray(reinterpret_cast<const char *>(data.data()), int(data.size()));
}

// Entry i is i shifted right by one eight times, xored with the constant whenever the bit shifted
// out is set; calculateCheckSum takes one entry per data byte. Entry 0 stays 0, since no bit is
// ever set.
std::array<quint32, 256> buildCheckSumTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 reg = i;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
        table[i] = reg;
    }
    return table;
}

const char *const portPrefix = "ZOOM";

// Matched only at the start of the name and with case kept: a port with the prefix in lower case,
// or later in its name, is not taken as a pedal's.
bool isZoomPort(const QString &name)
{
    return name.startsWith(QLatin1String(portPrefix), Qt::CaseSensitive);
}

// Used only to spot a direction that lists nothing while the other lists a pedal port, which
// searchZoomDevices flags as a port failure.
bool hasZoomPort(const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(), isZoomPort);
}
// The input queue is looked at this often while a reply is awaited.
const qint64 readPollMs = 30;
// Zero means the real reply wait; it is read once per wait and is atomic, so a test thread may set
// it while a scan runs.
std::atomic<int> replyWaitForTest{0};
// A pair that never opens gets three tries, each failure followed by a 200 ms pause, so it costs
// about 600 ms before it counts as a port failure.
const unsigned long openRetryMs = 200;
const int openAttempts = 3;
// Identity requests a connection may send again when an answer identifies nothing.
const int identityRepeats = 2;
// The smallest image writeImageFile accepts; a smaller file is refused before anything is erased.
const unsigned int imageMinSize = 0xB000;

// Keeps Midi::progress relayed to a job signal for the lifetime of the object.
class ProgressRelay
{
public:
    // A direct connection: the job signal is emitted inside the emit of progress, on the same
    // thread and in order with the job's other signals, with no event loop needed.
    ProgressRelay(Midi *midi, void (Midi::*target)(QString, float))
        : m_connection(QObject::connect(midi, &Midi::progress, midi, target, Qt::DirectConnection))
    {
    }
    // Disconnecting on destruction lets a scope choose which job signal the progress of eraseFlash
    // and write goes to, an early return out of that scope included.
    ~ProgressRelay() { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

unsigned pageCount(unsigned byteSize)
{
    // Rounds up, in 64 bits so that a size near the top of unsigned does not wrap before the
    // division: zero bytes give zero pages, one byte more than a page's payload gives two.
    return unsigned((quint64(byteSize) + Midi::filePagePayload - 1) / Midi::filePagePayload);
}

float fraction(double done, double total)
{
    // A total of zero or less gives 0, so an empty file or image reports no progress instead of
    // dividing by zero.
    return total > 0 ? float(done / total) : 0.0f;
}

// A file name as it goes to the pedal. Only plain ASCII may: any other letter
// gives bytes that the send path refuses, and none is turned into a '?',
// which the pedal's listing would read as a pattern.
QByteArray nameBytes(const QString &name)
{
    return name.toUtf8();
}

// English in the developer result maps, translated in every other result.
const char *const shortReply = QT_TRANSLATE_NOOP("Midi", "The reply from the device is too short");

// A port error is logged and becomes the result; without one the result is "ok".
QString portResult(const QString &error)
{
    // Success is the one string every caller compares with, so an empty error text here stands for
    // success.
    if (error.isEmpty())
        return Midi::resultOk;
    Logger::Instance()->writeDebugLog("midi error - " + error);
    return error;
}

} // namespace

// Request and reply templates. withId writes the target's id into byte 3 of each one that begins
// with 0xF0 0x52 before it is sent or compared; the identity request and its reply begin otherwise
// and are used as they are.
const Bytes Midi::MidiCmd_identityRequest{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};
// Never compared whole: chekModelSelectedDevice sets bytes 5, 6 and 8 of a copy and compares parts
// of it, and DeviceSearch takes its size as the length of a whole identity reply.
const Bytes Midi::MidiAns_identityRequestQuery{0xF0, 0x7E, 0x00, 0x06, 0x02, 0xFF, 0xFF, 0x00,
                                               0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7};
const Bytes Midi::MidiCmd_modeQuery{0xF0, 0x52, 0x00, 0xFF, 0x01, 0xF7};
const Bytes Midi::MidiAns_modeQuery{0xF0, 0x52, 0x00, 0xFF, 0x00, 0xFF, 0xF7};
const Bytes Midi::MidiAns_good{0xF0, 0x52, 0x00, 0xFF, 0x00, 0x00, 0xF7};
const Bytes Midi::MidiCmd_enablePcMode{0xF0, 0x52, 0x00, 0xFF, 0x52, 0xF7};
const Bytes Midi::MidiCmd_disablePcMode{0xF0, 0x52, 0x00, 0xFF, 0x53, 0xF7};
const Bytes Midi::MidiCmd_enableParameterEdit{0xF0, 0x52, 0x00, 0xFF, 0x50, 0xF7};
const Bytes Midi::MidiCmd_disableParameterEdit{0xF0, 0x52, 0x00, 0xFF, 0x51, 0xF7};
const Bytes Midi::MidiCmd_requestCurrentPatch{0xF0, 0x52, 0x00, 0xFF, 0x29, 0xF7};
const Bytes Midi::MidiCmd_requestCurrentBankProgram{0xF0, 0x52, 0x00, 0xFF, 0x33, 0xF7};
const Bytes Midi::MidiCmd_RequestPath{0xF0, 0x52, 0x00, 0xFF, 0x09, 0x00, 0x00, 0xFF, 0xF7};
const Bytes Midi::MidiCmd_programChange{0xC0, 0x03};
const Bytes Midi::Midi_pathStart{0xF0, 0x52, 0x00, 0xFF, 0x28};
const Bytes Midi::Midi_pathEnd{0x00, 0xF7};
const Bytes Midi::PathClearOneEffect = concat({{0x01}, repeat(17, 0x00)});
const Bytes Midi::PathFinality_MS = concat({{0x00, 0x00, 0x0F}, latin1Bytes("Temp KVX  ")});
const Bytes Midi::PathFinality_BG1on = concat({{0x20, 0x64, 0x01, 0x00, 0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x0F},
                                               latin1Bytes("Temp KVX  ")});
// Sixteen bytes: eraseFlash writes the five-byte address over bytes 5 to 9 and the five-byte count
// over bytes 10 to 14, leaving the closing 0xF7 at byte 15.
const Bytes Midi::MidiCmd_eraseFlash = concat({{0xF0, 0x52, 0x00, 0xFF, 0x0A}, repeat(10, 0xFF), {0xF7}});
// flashBlockMessage takes only the first five bytes of this template, with the id written in, and
// appends its own address, length, data and checksum.
const Bytes Midi::MidiCmd_writeBlockStart = concat({{0xF0, 0x52, 0x00, 0xFF, 0x02}, repeat(7, 0xFF)});
const Bytes Midi::MidiCmd_writeCompleted{0xF0, 0x52, 0x00, 0xFF, 0x04, 0xF7};
const Bytes Midi::MidiCmd_openFileMode{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x27, 0xF7};
// The file name goes between this start and MidiCmd_writeFile_setFileNameEnd; uploadFile cuts the
// name to twelve bytes first.
const Bytes Midi::MidiCmd_writeFile_setFileNameStart = concat({{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x20, 0x01},
                                                              repeat(9, 0x00)});
const Bytes Midi::MidiCmd_writeFile_setFileNameEnd{0x00, 0xF7};
const Bytes Midi::MidiCmd_readFile_setFileNameStart = concat({{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x20, 0x02},
                                                             repeat(9, 0x00)});
const Bytes Midi::MidiCmd_readFile_setFileNameEnd{0x00, 0xF7};
const Bytes Midi::MidiAns_readFile_setFileNameCompleted = concat(
    {{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x20, 0x00, 0x00, 0x04, 0x00, 0x40}, repeat(9, 0x00), {0xF7}});
// getFileSize and getFileInfoExperimental put the file name between this start and
// MidiCmd_setFileNameCheckEnd.
const Bytes Midi::MidiCmd_setFileNameCheckStart{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x25, 0x00, 0x00};
const Bytes Midi::MidiCmd_setFileNameCheckEnd{0x00, 0xF7};
const Bytes Midi::MidiCmd_getFirstFileName{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x25, 0x00, 0x00, 0x2A, 0x00, 0xF7};
const Bytes Midi::MidiCmd_getNextFileName{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x26, 0x00, 0x00, 0x2A, 0x00, 0xF7};
const Bytes Midi::MidiCmd_deleteFileStart{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x24};
const Bytes Midi::MidiCmd_deleteFileEnd{0x00, 0xF7};
const Bytes Midi::MidiAns_deleteFileGud{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
const Bytes Midi::MidiCmd_checkOrRun{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x05, 0x00, 0xF7};
const Bytes Midi::MidiAns_checkOrRunGud{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
const Bytes Midi::MidiAns_checkOrRunBad{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0xF7};
const Bytes Midi::MidiCmd_readPart{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x22, 0x14, 0x2F, 0x60,
                                   0x00, 0x0C, 0x00, 0x04, 0x00, 0x00, 0x00, 0xF7};
const Bytes Midi::MidiAns_readPartGud = concat(
    {{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x22, 0x00, 0x00, 0x04, 0x00, 0x00, 0x04}, repeat(8, 0x00), {0xF7}});
const Bytes Midi::MidiAns_endFile{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x22, 0x01, 0x00,
                                  0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0xF7};
// readFile compares the reply to its name request with this, after withId, to report the file
// missing.
const Bytes Midi::MidiAns_fileNotFound{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x03, 0x7A, 0x7F, 0x7F, 0x7F, 0x0F, 0xF7};
const Bytes Midi::MidiCmd_writePartStart{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x23, 0x40, 0x00, 0x00, 0x00, 0x00};
const Bytes Midi::MidiCmd_writePartEnd{0x00, 0xF7};
const Bytes Midi::MidiCmd_closeFile1{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x21, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
const Bytes Midi::MidiCmd_closeFile2{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x09, 0x00, 0xF7};
const Bytes Midi::MidiCmd_fsUsage{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x29, 0xF7};
const Bytes Midi::MidiAns_fsUsage = concat(
    {{0xF0, 0x52, 0x00, 0xFF, 0x60, 0x04, 0x29, 0x02, 0x00, 0x08, 0x00}, repeat(10, 0xFF), repeat(5, 0x00), {0xF7}});

// Every step's result is compared with this value; any other string is a message for the user.
const QString Midi::resultOk = QStringLiteral("ok");
// Built once while the program's statics are set up; calculateCheckSum only reads it.
const std::array<quint32, 256> Midi::checkSumTable = buildCheckSumTable();
const unsigned char Midi::EndMidiMessage = 0xF7;

// ---------------------------------------------------------------------------
// Construction and ports

Midi::Midi(QObject *parent)
    : QObject(parent)
    , m_port(MidiPort::create())
{
    // init runs cleanup first, so a new object starts with both ports closed and no target, then
    // sets the port's three ignore flags to false; its result is dropped here.
    init();
}

Midi::~Midi()
{
    // cleanup closes whichever ports are open and logs any pending count of dropped messages.
    cleanup();
}

void Midi::log(const QString &message)
{
    Logger::Instance()->writeDebugLog(message);
}

QString Midi::init()
{
    // Running cleanup here means init, called again from renewPort, always starts from closed
    // ports and a fresh target.
    cleanup();
    QString error;
    m_port->ignoreTypes(false, false, false, &error);
    return portResult(error);
}

void Midi::cleanup()
{
    closePorts();
    m_target = Target();
}

void Midi::closePorts()
{
    // Writes out the dropped messages counted since the last log line, so their count is not lost
    // when the link closes.
    logDropped(PedalClock::now());
    // A new connection starts in step.
    m_step = Step::InStep;
    QString error;
    // Only ports that are open are closed, so a second call closes nothing.
    if (m_port->isInputOpen())
        m_port->closeInput(&error);
    if (m_port->isOutputOpen())
        m_port->closeOutput(&error);
    if (!error.isEmpty())
        log("midi error - " + error);
}

bool Midi::openDevicePort(unsigned inPort, unsigned outPort)
{
    return openDevicePort(inPort, outPort, QString(), QString());
}

bool Midi::openDevicePort(unsigned inPort, unsigned outPort, const QString &inName, const QString &outName)
{
    // Cleared for each open: openPortNamed sets it when a port's name has left the listing, and
    // searchZoomDevices reads it after a pair's scan to leave that pair out.
    m_pairGone = false;
    // At most openAttempts rounds, with openRetryMs after each failed one, and none at all once
    // waits are cancelled. Leaving the loop without success, whatever ended it, sets m_portFailed,
    // which DeviceSearch takes to renew the interface at its next scan.
    for (int attempt = 0; attempt < openAttempts && !m_waitsCancelled; ++attempt) {
        QString error;
        // A port that opened in an earlier attempt stays open; only the other is retried.
        const bool inOpen = m_port->isInputOpen() || openPortNamed(true, inPort, inName, &error);
        // The output is tried only once the input is open, so a round that fails on the input
        // leaves the output for the next round.
        const bool outOpen = inOpen && (m_port->isOutputOpen() || openPortNamed(false, outPort, outName, &error));
        if (inOpen && outOpen)
            return true;
        if (error.isEmpty())
            error = QStringLiteral("port did not open");
        log("Open midi port error: " + error);
        // Unplugged since it was listed: not the interface's fault, and not to be waited for.
        if (m_pairGone)
            return false;
        // pause skips its sleep while isSilent() holds.
        pause(openRetryMs);
    }
    m_portFailed = true;
    return false;
}

// The library finds a port by its number in the list as it is when the port
// opens, and that list may have changed since the caller's: our own input,
// opened first, is listed among the outputs (JACK lists ports by their slots,
// so it can come before the pedal's and take its number), and a device
// plugged in or out meanwhile moves the others.
bool Midi::openPortNamed(bool input, unsigned hint, const QString &name, QString *error)
{
    // With no name the caller's number is used as it is. With one, the number stays only if the
    // fresh list still shows that name there; otherwise the first port of that name is taken.
    // Example: hint 2 and the name now at 3 open port 3; a name listed nowhere gives -1, an error
    // and m_pairGone.
    int index = int(hint);
    if (!name.isEmpty()) {
        const QStringList names = input ? m_port->inputPortNames(error) : m_port->outputPortNames(error);
        if (!error->isEmpty())
            return false;
        if (names.value(index) != name)
            index = names.indexOf(name);
        if (index < 0) {
            *error = QStringLiteral("port no longer listed: ") + name;
            m_pairGone = true;
            return false;
        }
    }
    return input ? m_port->openInput(unsigned(index), QStringLiteral("RtMidi Input"), error)
                 : m_port->openOutput(unsigned(index), QStringLiteral("RtMidi Output"), error);
}

void Midi::renewPort()
{
    cleanup();
    // The old interface goes first, so that the new one's clients take the same names.
    m_port.reset();
    m_port = MidiPort::create();
    // init sets the new port's ignore flags as for the first one; its result is not looked at
    // here.
    init();
}

bool Midi::takePortFailure()
{
    // Read and cleared together, so each port failure reaches one caller once and searchDevice
    // renews the interface only for the scan after it.
    const bool failed = m_portFailed;
    m_portFailed = false;
    return failed;
}

void Midi::setWaitsCancelled(bool cancelled)
{
    // Set through cancelScans, possibly from another thread, and read in every wait and open loop;
    // while true, waits end at once and no open is tried.
    m_waitsCancelled = cancelled;
}

QString Midi::disconnectFromDevice()
{
    // Unlike closePorts, both ports are closed without asking whether they are open, and the error
    // text becomes the result.
    logDropped(PedalClock::now());
    m_step = Step::InStep;
    QString error;
    m_port->closeInput(&error);
    m_port->closeOutput(&error);
    m_target = Target();
    return portResult(error);
}

QVector<QPair<unsigned, unsigned>> Midi::zoomPortPairs(const QStringList &inputs, const QStringList &outputs)
{
    // Walks the inputs in order and gives each prefixed input the next prefixed output after the
    // one last used, so no output is used twice. Example: inputs [a, P1, P2] and outputs [P1, b,
    // P2], P marking prefixed names, give (1, 0) and (2, 2). Once the outputs run out, every later
    // input is skipped.
    QVector<QPair<unsigned, unsigned>> pairs;
    int nextOutput = 0;
    for (int in = 0; in < inputs.size(); ++in) {
        if (!isZoomPort(inputs.at(in)))
            continue;
        int out = nextOutput;
        while (out < outputs.size() && !isZoomPort(outputs.at(out)))
            ++out;
        if (out >= outputs.size())
            continue;
        pairs.append(qMakePair(unsigned(in), unsigned(out)));
        nextOutput = out + 1;
    }
    return pairs;
}

void Midi::takeTargetOnce()
{
    // takeTarget runs only while m_target.taken is false, so one connection reads the current
    // target once.
    if (!m_target.taken)
        takeTarget();
}

QString Midi::connectToDevice()
{
    takeTargetOnce();
    QString error;
    const QStringList inputs = m_port->inputPortNames(&error);
    // The outputs are listed only when the inputs listed without error; either error ends the job
    // with that error as its result.
    const QStringList outputs = error.isEmpty() ? m_port->outputPortNames(&error) : QStringList();
    if (!error.isEmpty())
        return portResult(error);
    log("midiIn port count - " + QString::number(inputs.size()));
    log("midiOut port count - " + QString::number(outputs.size()));

    // A pair whose answer is not the chosen model's is asked again, after the
    // other pairs: a reply lost or garbled on a busy machine (a wrong identity
    // included, which names another model for once) does not end the job, a
    // silent device ahead of the pedal costs one reply wait as before, and the
    // repeats add at most two reply waits, well inside a job's watchdog; a
    // pedal of another model answers at once.
    const QVector<QPair<unsigned, unsigned>> pairs = zoomPortPairs(inputs, outputs);
    std::deque<QPair<unsigned, unsigned>> queue(pairs.begin(), pairs.end());
    // Each pair gets one try, then up to identityRepeats more tries go round the queue again.
    // Example: three pairs, none confirmed, give five tries on pairs 0, 1, 2, 0, 1; no pairs give
    // no try and the not-found text.
    const int attempts = pairs.size() + identityRepeats;
    for (int attempt = 0; attempt < attempts && !queue.empty(); ++attempt) {
        const QPair<unsigned, unsigned> pair = queue.front();
        queue.pop_front();
        if (attempt >= pairs.size())
            log("identity request repeated");
        log("inPortName - " + inputs.at(int(pair.first)) + ", in port number - " + QString::number(pair.first));
        log("outPortName - " + outputs.at(int(pair.second)) + ", out port number - " + QString::number(pair.second));
        // A pair that will not open ends the whole job at once, unlike a pair whose answer is
        // wrong.
        if (!openDevicePort(pair.first, pair.second, inputs.at(int(pair.first)), outputs.at(int(pair.second)))) {
            log("Error open device port");
            return tr("Error open device port");
        }
        // Success leaves the ports open for the job that follows; a wrong answer closes them
        // before the pair goes to the back of the queue.
        if (chekModelSelectedDevice())
            return resultOk;
        closePorts();
        queue.push_back(pair);
    }
    log("no errors, device not found");
    return deviceNotFoundText();
}

QString Midi::deviceNotFoundText()
{
    return tr("Device not found");
}

bool Midi::chekModelSelectedDevice()
{
    // The identity request goes out with no id in it. The reply's first seven bytes must equal the
    // template with byte 5 set to 0x52 and byte 6 to the target's id; byte 8, the sub id, is
    // compared only when the model's effect generation is 2. With no target device nothing is
    // confirmed.
    outMessage = MidiCmd_identityRequest;
    if (!exchange()) {
        log("read message error");
        log("out message: " + getQStringFromVectorUChar(outMessage));
        return false;
    }
    const Device *device = target().device;
    Bytes expected = MidiAns_identityRequestQuery;
    expected[5] = 0x52;
    expected[6] = device != nullptr ? device->id() : 0;
    expected[8] = device != nullptr ? device->subId() : 0;

    bool confirmed = device != nullptr && inMessage.size() >= 9
        && std::equal(expected.begin(), expected.begin() + 7, inMessage.begin());
    if (confirmed && device->effectGeneration() == 2)
        confirmed = inMessage[8] == expected[8];
    if (confirmed) {
        log("model checked");
        return true;
    }
    log("invalid model number");
    log("out message: " + getQStringFromVectorUChar(outMessage));
    log("in message: " + getQStringFromVectorUChar(inMessage));
    return false;
}

bool Midi::isIdentityReply(const Bytes &message)
{
    // Byte 2 is not compared, so a reply with any value there passes; five bytes are enough for
    // the test.
    return message.size() >= 5 && message[0] == 0xF0 && message[1] == 0x7E && message[3] == 0x06
        && message[4] == 0x02;
}

bool Midi::isMakerIdentity(const Bytes &message)
{
    // Nine bytes at least, so that a caller may then read byte 6 and byte 8, as checkZoomDevice
    // does.
    const unsigned char makerIdentity[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52};
    return message.size() >= 9 && std::equal(std::begin(makerIdentity), std::end(makerIdentity), message.begin());
}

// ---------------------------------------------------------------------------
// Basic exchange

QString Midi::sendMessage(const Bytes *message)
{
    // Nothing to send counts as success and sends nothing.
    if (message == nullptr || message->empty())
        return resultOk;
    // Checked here, where every message goes out.
    m_refusal = refusalOf(*message);
    // A refused message leaves m_refusal set, so the following wait returns false at once and
    // noAnswer reports the refusal instead of a timeout.
    if (!m_refusal.isEmpty()) {
        log("message not sent, it holds a byte the pedal cannot take: " + getQStringFromVectorUChar(*message));
        return m_refusal;
    }
    // An earlier wait that ran out may have a late reply on its way; getInStep asks for the
    // pedal's identity and drops everything before that answer, before this request goes out.
    if (m_step == Step::OutOfStep)
        getInStep();
    dropStaleMessages();
    // Kept for takeAnswer, which accepts only a reply that ReplyMatch says answers this request.
    m_request = *message;
    QString error;
    m_port->send(*message, &error);
    return portResult(error);
}

QString Midi::refusalOf(const Bytes &message)
{
    // The first byte is a status byte and may be high, and so may the last one when the message
    // starts with 0xF0 and ends with 0xF7. Example: F0 52 80 F7 is refused at byte 2 with the text
    // 80; the two bytes C0 03 have only byte 1 checked.
    const bool closed = message.size() > 1 && message.front() == 0xF0 && message.back() == EndMidiMessage;
    const std::size_t end = closed ? message.size() - 1 : message.size();
    for (std::size_t i = 1; i < end; ++i) {
        if (message[i] >= 0x80)
            return tr("A message for the pedal was not sent: its byte %1 is %2 (hexadecimal), and a MIDI message "
                      "carries only bytes below 80 after its first. A file name with a letter outside plain ASCII "
                      "gives such a byte.")
                .arg(i)
                .arg(message[i], 2, 16, QLatin1Char('0'));
    }
    return QString();
}

QString Midi::noAnswer(const QString &text) const
{
    // A refusal outranks the caller's timeout text: the wait failed because nothing was sent.
    return m_refusal.isEmpty() ? text : m_refusal;
}

void Midi::dropStaleMessages()
{
    // A reply that came after its wait had ended must not pass for the answer to
    // the request about to go out; the queue holds at most 100 messages.
    Bytes stale;
    for (int i = 0; i < 100; ++i) {
        QString error;
        m_port->poll(&stale, &error);
        // poll leaves the message empty once the queue is empty; its error text is not looked at
        // here.
        if (stale.empty())
            return;
        noteDropped(stale);
    }
}

// A flooded port brings thousands of messages a second that answer nothing:
// the log gets one line a second with their count, not one line each.
void Midi::noteDropped(const Bytes &message)
{
    // Counts the message and keeps only the last one; a line goes to the log the first time, while
    // m_droppedLineAt is still negative, and again once droppedLineMs have passed since the
    // previous line.
    ++m_droppedCount;
    m_lastDropped = message;
    const qint64 now = PedalClock::now();
    if (m_droppedLineAt < 0 || now - m_droppedLineAt >= droppedLineMs)
        logDropped(now);
}

void Midi::logDropped(qint64 now)
{
    // With nothing counted there is no line and the line's time stays; otherwise the count starts
    // over and the next line waits droppedLineMs from now.
    if (m_droppedCount == 0)
        return;
    log(QStringLiteral("messages dropped, not the answer awaited: %1 since the last such line, the last: ")
            .arg(m_droppedCount)
        + getQStringFromVectorUChar(m_lastDropped));
    m_droppedCount = 0;
    m_droppedLineAt = now;
}

void Midi::setReplyWaitForTest(int ms)
{
    replyWaitForTest = ms;
}

bool Midi::readMessage()
{
    // Read once per wait, so a test value set meanwhile holds from the next wait on.
    const int forTest = replyWaitForTest;
    return waitForAnswer(forTest > 0 ? forTest : replyWaitMs);
}

// A deadline on the pedal clock: however slow each look at the queue is on a
// busy machine, the wait ends when its time is up.
bool Midi::waitForAnswer(qint64 waitMs)
{
    // Nothing went out, or nothing will come.
    if (!m_refusal.isEmpty() || isSilent())
        return false;
    const qint64 deadline = PedalClock::now() + waitMs;
    while (!m_waitsCancelled) {
        // Example: a 100 ms wait looks at the queue after 30, 60, 90 and 100 ms, the last sleep
        // cut to what is left.
        const qint64 left = deadline - PedalClock::now();
        if (left <= 0) {
            // Its answer may still come, and be taken for the next one's.
            m_step = Step::OutOfStep;
            return false;
        }
        // Each look at the queue after a pause, the last one at the deadline.
        PedalClock::sleep(std::min(readPollMs, left));
        if (takeAnswer()) {
            // Kept on the steady clock for msSinceLastAnswer, which measures on the same clock.
            m_lastAnswerAt = PedalClock::steadyNow();
            return true;
        }
    }
    // A cancelled wait returns false without marking the link out of step.
    return false;
}

bool Midi::takeAnswer()
{
    // At most a queue's worth at a time, so that a device that floods the
    // port does not keep the wait from its deadline.
    for (int i = 0; i < 100; ++i) {
        QString error;
        // poll leaves inMessage empty when the queue is empty; an error is only logged, and a
        // message that came with it is still looked at.
        m_port->poll(&inMessage, &error);
        if (!error.isEmpty())
            log("midi error - " + error);
        if (inMessage.empty())
            return false;
        if (ReplyMatch::answers(m_request, inMessage))
            return true;
        noteDropped(inMessage);
    }
    // A hundred messages and none an answer: cleared so no caller reads a dropped message as the
    // reply, and the wait goes on to its next look.
    inMessage.clear();
    return false;
}

void Midi::getInStep()
{
    // The pedal answers in order: its answer to this request comes after
    // every late one, which are dropped on the way.
    log("a reply wait ran out: asking for the pedal's identity before the next request");
    // Sent straight through the port rather than sendMessage, so it neither comes back here nor
    // passes the refusal check; m_request now names the identity request for takeAnswer to match.
    dropStaleMessages();
    m_request = MidiCmd_identityRequest;
    QString error;
    m_port->send(m_request, &error);
    // Set before the wait because waitForAnswer marks the link out of step when it runs out; an
    // answer leaves it in step.
    m_step = Step::InStep;
    if (error.isEmpty() && waitForAnswer(resyncWaitMs))
        return;
    // Whatever the link still sends gets no wait: a failed job's clean-up does
    // not wait out reply after reply on a pedal that has stopped answering.
    log("the pedal does not answer: no further reply is awaited on this connection");
    // Hung when the request went out and got no answer within resyncWaitMs, Gone when it could not
    // be sent.
    m_step = error.isEmpty() ? Step::Hung : Step::Gone;
}

void Midi::pause(unsigned long ms)
{
    // No sleep while isSilent() holds, the same test that makes waitForAnswer return at once.
    if (!isSilent())
        PedalClock::sleep(qint64(ms));
}

bool Midi::exchange()
{
    // The request is outMessage and the reply lands in inMessage; a send that fails or is refused
    // skips the wait.
    if (sendMessage(&outMessage) != resultOk)
        return false;
    return readMessage();
}

qint64 Midi::msSinceLastAnswer() const
{
    // -1 until a first answer has come on this object.
    const qint64 last = m_lastAnswerAt;
    return last < 0 ? -1 : PedalClock::steadyNow() - last;
}

Midi::Target Midi::currentTarget()
{
    DeviceManager *devices = DeviceManager::Instance();
    // The device, its number and its generation are read together in one GuiThread::call, so they
    // belong to one moment; taken marks the target as fetched.
    return GuiThread::call(devices, [devices]() {
        Target target;
        target.taken = true;
        target.device = devices->currentDevice();
        target.number = AppGlobalVaribles::Instance()->currentDeviceIndex();
        target.generation = AppGlobalVaribles::Instance()->currentEffectGeneration();
        return target;
    });
}

DeviceManager::DeviceNumber Midi::targetNumber() const
{
    return target().number;
}

quint8 Midi::targetGeneration() const
{
    return target().generation;
}

unsigned char Midi::currentDeviceId() const
{
    const Device *device = target().device;
    // 0 when there is no target device, and withId then writes 0 into byte 3.
    return device != nullptr ? device->id() : 0;
}

Bytes Midi::withId(const Bytes &templ, unsigned char deviceId)
{
    Bytes message = templ;
    // Only messages of more than three bytes that start 0xF0 0x52 get the id; others, such as the
    // identity request or a program change, come back unchanged. Example: F0 52 00 FF 01 F7 with
    // id 0x10 becomes F0 52 00 10 01 F7.
    if (message.size() > 3 && message[0] == 0xF0 && message[1] == 0x52)
        message[3] = deviceId;
    return message;
}

Bytes Midi::withCurrentId(const Bytes &templ) const
{
    return withId(templ, currentDeviceId());
}

Bytes Midi::nameMessage(const Bytes &start, const QByteArray &name, const Bytes &end) const
{
    // Only the start gets the id; the name bytes go in as they are, so a name with a byte of 0x80
    // or more is stopped by refusalOf when sent.
    return concat({withCurrentId(start), toBytes(name), end});
}

bool Midi::replyEquals(const Bytes &templ, unsigned char deviceId) const
{
    // Equal in length and in every byte: a longer or shorter reply never matches.
    return inMessage == withId(templ, deviceId);
}

bool Midi::replyEquals(const Bytes &templ) const
{
    return replyEquals(templ, currentDeviceId());
}

// ---------------------------------------------------------------------------
// Modes and PC mode

QString Midi::getMode(Midi::Mode &mode)
{
    outMessage = withCurrentId(MidiCmd_modeQuery);
    if (!exchange())
        return noAnswer(tr("Check device: response time from the device has expired"));
    Bytes normal = withCurrentId(MidiAns_modeQuery);
    // Normal only for the one reply equal to the mode template with byte 5 at 0x0B; any other
    // answer, a malformed one included, counts as OtherMode.
    normal[5] = 0x0B;
    mode = inMessage == normal ? NormalMode : OtherMode;
    return resultOk;
}

QString Midi::isDeviceInNormalMode()
{
    Mode mode = OtherMode;
    const QString result = getMode(mode);
    if (result != resultOk)
        return result;
    return mode == NormalMode ? resultOk : QStringLiteral("SwitchToNormalMode");
}

QString Midi::isDeviceInFirmwareUpdateMode()
{
    outMessage = withCurrentId(MidiCmd_modeQuery);
    if (!exchange())
        return noAnswer(tr("Check device: response time from the device has expired"));
    Bytes update = withCurrentId(MidiAns_modeQuery);
    // Byte 5 at 0x00 here, against 0x0B for normal mode in getMode.
    update[5] = 0x00;
    return inMessage == update ? resultOk : QStringLiteral("SwitchToUpdateMode");
}

QString Midi::onPcMode()
{
    outMessage = withCurrentId(MidiCmd_enablePcMode);
    // The send's result is not looked at: after a 10 ms pause the reply alone decides, and a
    // refused send makes readMessage fail at once.
    sendMessage(&outMessage);
    pause(10);
    return readMessage() ? resultOk : noAnswer(tr("The response time from the device has expired"));
}

QString Midi::offPcMode()
{
    outMessage = withCurrentId(MidiCmd_disablePcMode);
    sendMessage(&outMessage);
    pause(10);
    return readMessage() ? resultOk : noAnswer(tr("The response time from the device has expired"));
}

// ---------------------------------------------------------------------------
// Encodings

void Midi::convertUint32ToMidi5Byte(Bytes &out, unsigned value)
{
    // Seven bits to a byte, low bits first, and four in the fifth, so all 32 bits fit in bytes
    // below 0x80. Example: 300 gives 2C 02 00 00 00.
    out.clear();
    out.push_back(value & 0x7F);
    out.push_back((value >> 7) & 0x7F);
    out.push_back((value >> 14) & 0x7F);
    out.push_back((value >> 21) & 0x7F);
    out.push_back((value >> 28) & 0x0F);
}

unsigned Midi::convertCeckSumToUInt(const Bytes &in)
{
    // Any other length gives 0. The fifth byte is not masked, so its bits above the fourth shift
    // out of the 32-bit value.
    if (in.size() != 5)
        return 0;
    return quint32((in[0] & 0x7Fu) | (in[1] & 0x7Fu) << 7 | (in[2] & 0x7Fu) << 14 | (in[3] & 0x7Fu) << 21
                   | quint32(in[4]) << 28);
}

void Midi::convertUint32ToMidi2Byte(Bytes &out, unsigned value)
{
    // Fourteen bits at most; a larger value returns leaving out as it was, not cleared. Example:
    // 256 gives 00 02.
    if (value > 0x3FFF)
        return;
    out.clear();
    out.push_back(value & 0x7F);
    out.push_back(value >> 7);
}

// Empty input leaves out untouched. Each group of up to seven bytes becomes a header holding their
// top bits, the first byte's at bit 6, followed by the bytes without those bits. Example: 81 02
// gives 40 01 02.
void Midi::convertBytesToMidi7BitMask(const Bytes &in, Bytes &out)
{
    if (in.empty())
        return;
    out.clear();
    // One header for every seven bytes or part of them: 8 bytes need 2.
    out.reserve(in.size() + (in.size() + 6) / 7);
    for (std::size_t group = 0; group < in.size(); group += 7) {
        const std::size_t count = std::min<std::size_t>(7, in.size() - group);
        unsigned char header = 0;
        for (std::size_t j = 0; j < count; ++j) {
            if (in[group + j] & 0x80)
                header |= 1u << (6 - j);
        }
        out.push_back(header);
        for (std::size_t j = 0; j < count; ++j)
            out.push_back(in[group + j] & 0x7F);
    }
}

// The inverse: every eight bytes are a header and up to seven bytes, header bit 6 minus j giving
// byte j its top bit. Example: 40 01 02 gives 81 02; a lone header at the end adds nothing.
void Midi::convertMidi7BitMaskToBytes(const Bytes &in, Bytes &out)
{
    if (in.empty())
        return;
    out.clear();
    out.reserve(in.size());
    for (std::size_t group = 0; group < in.size(); group += 8) {
        const unsigned char header = in[group];
        const std::size_t count = std::min<std::size_t>(7, in.size() - group - 1);
        for (std::size_t j = 0; j < count; ++j) {
            unsigned char byte = in[group + 1 + j];
            if (header & (1u << (6 - j)))
                byte |= 0x80;
            out.push_back(byte);
        }
    }
}

void Midi::convertBytesToMidi7BitMask(const QByteArray &in, QByteArray &out)
{
    // Seven bytes at most, one group: a longer input, or an empty one, leaves out as it was.
    if (in.size() > 7)
        return;
    Bytes packed;
    convertBytesToMidi7BitMask(toBytes(in), packed);
    if (!in.isEmpty())
        out = toByteArray(packed);
}

unsigned Midi::calculateCheckSum(const QByteArray &data)
{
    // Starts from all ones and returns the register with no final inversion; readFile compares
    // each part's checksum from the pedal with this value, and uploads and flash blocks send it.
    quint32 reg = 0xFFFFFFFFu;
    for (char c : data)
        reg = (reg >> 8) ^ checkSumTable[(reg ^ quint8(c)) & 0xFFu];
    return reg;
}

unsigned char Midi::correctTypeNumber(unsigned char type)
{
    // Reads the device manager's current device directly, not the target taken for the connection.
    // On models the manager calls MS devices, 20 becomes 12 and 22 becomes 13; every other type,
    // and every other model, passes unchanged.
    DeviceManager *manager = DeviceManager::Instance();
    const Device *device = manager->currentDevice();
    if (device == nullptr || !manager->isMsDevice(DeviceManager::DeviceNumber(device->number())))
        return type;
    if (type == 20)
        return 12;
    if (type == 22)
        return 13;
    return type;
}

QString Midi::getHexQStringFromStdVector(const Bytes &message) const
{
    // Two hex digits per byte, joined by single spaces with none at the end;
    // getQStringFromVectorUChar gives the same digits with a space after every byte, the last
    // included.
    QStringList pairs;
    pairs.reserve(int(message.size()));
    for (unsigned char byte : message)
        pairs << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return pairs.join(QLatin1Char(' '));
}

QString Midi::getQStringFromVectorUChar(const Bytes &message) const
{
    QString text;
    text.reserve(int(message.size()) * 3);
    for (unsigned char byte : message)
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
    return text;
}

// ---------------------------------------------------------------------------
// File system

QString Midi::fileNotFoundText(const QString &fileName)
{
    return tr("File %1 not found").arg(fileName);
}

QString Midi::shortReplyText()
{
    return tr(shortReply);
}

bool Midi::replyReportsFile() const
{
    // Reads byte 5 unchecked: callers make sure the reply has at least six bytes first.
    return inMessage[5] == 4;
}

unsigned Midi::replyFileSize() const
{
    // Bytes 30 to 34 in the five-byte form; callers check for 35 bytes first.
    return convertCeckSumToUInt(Bytes(inMessage.begin() + 30, inMessage.begin() + 35));
}

bool Midi::takeListedName(QString &name) const
{
    // The name field is bytes 15 to 29, its name ended by a zero inside it;
    // the reply is one whole message of 7-bit bytes.
    const std::size_t nameEnd = 30;
    if (inMessage.size() < 35 || inMessage.front() != 0xF0 || inMessage.back() != EndMidiMessage)
        return false;
    // Every byte between the first and the last must be below 0x80, so the Latin-1 reading below
    // gives plain ASCII.
    for (std::size_t i = 1; i + 1 < inMessage.size(); ++i) {
        if (inMessage[i] >= 0x80)
            return false;
    }
    QByteArray bytes;
    std::size_t i = 15;
    for (; i < nameEnd && inMessage[i] != 0; ++i)
        bytes.append(char(inMessage[i]));
    // No zero inside bytes 15 to 29: a name filling the whole field is refused.
    if (i == nameEnd)
        return false;
    name = QString::fromLatin1(bytes);
    // A name the program could not send back (to read or delete it) is no name of a file.
    return EffectFolderReader::isPedalFileName(name);
}

QString Midi::closeFile()
{
    // Two steps in order; the first that gets no answer ends it and the second is not sent. The
    // replies are only awaited, never compared.
    outMessage = withCurrentId(MidiCmd_closeFile1);
    if (!exchange())
        return noAnswer(tr("No answer from device - close File 1"));
    outMessage = withCurrentId(MidiCmd_closeFile2);
    if (!exchange())
        return noAnswer(tr("No answer from device - close File 2"));
    return resultOk;
}

QString Midi::deleteFile(const QString &fileName)
{
    // Set before the request goes out, so a delete that fails or gets no answer still marks the
    // pedal changed.
    m_changedPedal = true;
    outMessage = nameMessage(MidiCmd_deleteFileStart, nameBytes(fileName), MidiCmd_deleteFileEnd);
    if (!exchange())
        return noAnswer(tr("Delete file, no answer from device"));
    if (replyEquals(MidiAns_deleteFileGud))
        return resultOk;
    return tr("Error deleting file %1").arg(fileName);
}

QString Midi::getFileSize(const QString &fileName, int &byteSize, int &pageSize)
{
    // Zeroed first, so any failure leaves both sizes at 0.
    byteSize = 0;
    pageSize = 0;
    outMessage = nameMessage(MidiCmd_setFileNameCheckStart, nameBytes(fileName), MidiCmd_setFileNameCheckEnd);
    if (!exchange())
        return noAnswer(tr("No answer from device - Get File List"));
    // Six bytes are enough to see whether a file is reported; only a reported file needs the size
    // at bytes 30 to 34, hence the second check.
    if (inMessage.size() < 6)
        return shortReplyText();
    if (!replyReportsFile())
        return fileNotFoundText(fileName);
    if (inMessage.size() < 35)
        return shortReplyText();
    const unsigned size = replyFileSize();
    byteSize = int(size);
    pageSize = int(pageCount(size));
    return resultOk;
}

QString Midi::fileTooLargeText(const QString &fileName)
{
    return tr("File %1 on the pedal is larger than such a file can be, so it was not read.").arg(fileName);
}

qint64 Midi::fileSystemByteSize() const
{
    const Device *device = target().device;
    // With no target, or a page count of zero or less, the bound is maxImageByteSize; otherwise it
    // is the pages times filePagePayload.
    if (device == nullptr || device->fwFsPageSize() <= 0)
        return maxImageByteSize;
    return qint64(device->fwFsPageSize()) * filePagePayload;
}

QString Midi::readFile(const QString &fileName, QByteArray &data)
{
    return readFile(fileName, data, fileSystemByteSize());
}

QString Midi::readFile(const QString &fileName, QByteArray &data, qint64 maxBytes)
{
    int byteSize = 0;
    int pageSize = 0;
    const QString sizeResult = getFileSize(fileName, byteSize, pageSize);
    if (sizeResult != resultOk)
        return sizeResult;
    // What the pedal says of a file is not taken at its word: a size no such
    // file has is not read at all.
    if (qint64(unsigned(byteSize)) > maxBytes) {
        log(QStringLiteral("%1 has %2 bytes by the pedal, more than the %3 it can have: not read")
                .arg(fileName).arg(unsigned(byteSize)).arg(maxBytes));
        return fileTooLargeText(fileName);
    }
    const QString timeout = tr("The response time from the device has expired");

    outMessage = nameMessage(MidiCmd_readFile_setFileNameStart, nameBytes(fileName), MidiCmd_readFile_setFileNameEnd);
    if (!exchange())
        return noAnswer(timeout);
    if (replyEquals(MidiAns_fileNotFound))
        return fileNotFoundText(fileName);
    emit readFileProgress(fileName, tr("Reading file"), 0);

    const unsigned size = unsigned(byteSize);
    // Parts are rounded up; a file of zero bytes has none, so the loop is skipped and the file is
    // only opened and closed.
    const unsigned parts = (size + filePartSize - 1) / filePartSize;
    qint64 received = 0;
    // Each part takes three exchanges: a check that must answer good, the read request, and a
    // second check whose reply carries either the part or the end-of-file answer.
    for (unsigned part = 0; part < parts; ++part) {
        outMessage = withCurrentId(MidiCmd_checkOrRun);
        if (!exchange())
            return noAnswer(timeout);
        if (!replyEquals(MidiAns_checkOrRunGud))
            return tr("Error reading file %1").arg(fileName);
        outMessage = withCurrentId(MidiCmd_readPart);
        if (!exchange())
            return noAnswer(timeout);
        outMessage = withCurrentId(MidiCmd_checkOrRun);
        if (!exchange())
            return noAnswer(timeout);
        if (replyEquals(MidiAns_endFile))
            break;
        // The packed data runs from byte 11 to the five checksum bytes before the closing byte; 17
        // bytes is the least with room for both, and leaves no data.
        if (inMessage.size() < 17)
            return shortReplyText();
        const Bytes packed(inMessage.begin() + 11, inMessage.end() - 6);
        const Bytes checkSum(inMessage.end() - 6, inMessage.end() - 1);
        Bytes unpacked;
        convertMidi7BitMaskToBytes(packed, unpacked);
        const QByteArray chunk = toByteArray(unpacked);
        if (calculateCheckSum(chunk) != convertCeckSumToUInt(checkSum))
            return tr("Checksum error");
        // Parts larger than they should be: the read stops at the bound.
        if (received + chunk.size() > maxBytes) {
            log(QStringLiteral("%1 goes on past the %2 bytes it can have: reading stopped").arg(fileName).arg(maxBytes));
            closeFile();
            return fileTooLargeText(fileName);
        }
        // Appended: data is not cleared first, so a caller passes an empty array to get just the
        // file.
        data.append(chunk);
        received += chunk.size();
        emit readFileProgress(fileName, tr("Reading file"), fraction(double(received), double(size)));
    }
    closeFile();
    return resultOk;
}

QString Midi::abortUpload(const QString &fileName, const QString &text)
{
    // The half-written file is closed and then deleted; their results are not looked at, and the
    // caller gets text, the reason the upload stopped.
    closeFile();
    pause(50);
    deleteFile(fileName);
    return text;
}

QString Midi::uploadFile(const QString &fileName, const QByteArray &data)
{
    const QString timeout = tr("The response time from the device has expired");
    m_changedPedal = true;
    outMessage = withCurrentId(MidiCmd_openFileMode);
    if (!exchange())
        return noAnswer(timeout);

    // Cut to twelve bytes before sending, so a longer name is written under its first twelve
    // bytes.
    outMessage = nameMessage(MidiCmd_writeFile_setFileNameStart, nameBytes(fileName).left(12),
                             MidiCmd_writeFile_setFileNameEnd);
    if (!exchange()) {
        const QString text = noAnswer(tr("Write file, set file name. The response time from the device has expired"));
        closeFile();
        return text;
    }
    // A failure on the name step closes the file but deletes nothing; abortUpload, which deletes,
    // is used only once parts are being written.
    if (inMessage.size() < 6) {
        closeFile();
        return shortReplyText();
    }
    if (!replyReportsFile()) {
        closeFile();
        return tr("Error writing file %1, bad file name or file exist").arg(fileName);
    }
    emit writeFileProgress(fileName, tr("Write file"), 0);

    // Parts are rounded up; empty data gives none, so an empty file is created and closed.
    const int parts = (data.size() + filePartSize - 1) / filePartSize;
    qint64 written = 0;
    for (int part = 0; part < parts; ++part) {
        outMessage = withCurrentId(MidiCmd_checkOrRun);
        if (!exchange())
            return abortUpload(fileName, noAnswer(timeout));
        if (!replyEquals(MidiAns_checkOrRunGud))
            return abortUpload(fileName, tr("Error writing file %1").arg(fileName));

        // mid gives a shorter last part when the data ends inside it, and that part's own length
        // goes in the five-byte length field. Each message: header with id, length, packed data,
        // checksum of the unpacked bytes, then the end.
        const QByteArray chunk = data.mid(part * filePartSize, filePartSize);
        Bytes length;
        Bytes packed;
        Bytes checkSum;
        convertUint32ToMidi5Byte(length, unsigned(chunk.size()));
        convertBytesToMidi7BitMask(toBytes(chunk), packed);
        convertUint32ToMidi5Byte(checkSum, calculateCheckSum(chunk));
        outMessage = concat({withCurrentId(MidiCmd_writePartStart), length, packed, checkSum, MidiCmd_writePartEnd});
        if (!exchange())
            return abortUpload(fileName, noAnswer(timeout));
        if (inMessage.size() < 6)
            return abortUpload(fileName, shortReplyText());
        if (!replyReportsFile())
            return abortUpload(fileName, tr("Writing error, bad packet"));

        written += chunk.size();
        emit writeFileProgress(fileName, tr("Write file"), fraction(double(written), double(data.size())));
    }
    closeFile();
    return resultOk;
}

QVariantMap Midi::getFsPageSize()
{
    QVariantMap map;
    // Every key is set up front, so a failure returns the map with -1 sizes and the exchange
    // logged so far.
    map["result"] = resultOk;
    map["message"] = QStringLiteral("\nGet FS Size:");
    map["fsPageSize"] = -1;
    map["freePageSize"] = -1;
    QString message = map["message"].toString();

    outMessage = withCurrentId(MidiCmd_fsUsage);
    message += "\nMidi out --> " + getHexQStringFromStdVector(outMessage);
    // The send's result is not checked; 50 ms later the reply decides.
    sendMessage(&outMessage);
    pause(50);
    if (!readMessage()) {
        map["result"] = noAnswer(QStringLiteral("No answer getFsUsage()"));
        map["message"] = message;
        return map;
    }
    message += "\nMidi in   --> " + getHexQStringFromStdVector(inMessage);
    // Bytes 11 to 15 give the total and 16 to 20 the free space, each in the five-byte form; 21
    // bytes are the least that hold both.
    if (inMessage.size() < 21) {
        map["result"] = QString::fromLatin1(shortReply);
        map["message"] = message;
        return map;
    }
    const unsigned total = convertCeckSumToUInt(Bytes(inMessage.begin() + 11, inMessage.begin() + 16));
    const unsigned free = convertCeckSumToUInt(Bytes(inMessage.begin() + 16, inMessage.begin() + 21));
    // Whole pages by integer division; a remainder is dropped here and written to the message
    // instead. Example: three pages and ten bytes give 3 and a note of 10.
    map["fsPageSize"] = total / filePagePayload;
    map["freePageSize"] = free / filePagePayload;
    const QString note = QStringLiteral("\nAttention, not a multiple of the page size, the remainder - ");
    if (total % filePagePayload != 0)
        message += note + QString::number(total % filePagePayload);
    if (free % filePagePayload != 0)
        message += note + QString::number(free % filePagePayload);
    map["message"] = message;
    return map;
}

QVariantMap Midi::getFileList()
{
    // The lists go into the map only at the end, so any failure returns them empty and a caller
    // never gets half a listing.
    QVariantMap map;
    map["result"] = resultOk;
    map["message"] = QStringLiteral("\nGet File List:");
    map["fileList"] = QStringList();
    map["byteSizeList"] = QVariantList();
    map["pageSizeList"] = QVariantList();
    QString message = map["message"].toString();
    QStringList names;
    QSet<QString> listed;
    QVariantList byteSizes;
    QVariantList pageSizes;

    outMessage = withCurrentId(MidiCmd_getFirstFileName);
    message += "\nMidi out --> " + getHexQStringFromStdVector(outMessage);
    sendMessage(&outMessage);
    pause(50);
    // One reply per request: the first request goes before the loop, and each accepted file is
    // followed by the next request. A reply that reports no file ends the listing.
    for (;;) {
        QString failure;
        if (!readMessage())
            failure = noAnswer(QStringLiteral("No answer Get File List"));
        else if (inMessage.size() < 6 || (replyReportsFile() && inMessage.size() < 35))
            failure = QString::fromLatin1(shortReply);
        if (!failure.isEmpty()) {
            map["result"] = failure;
            map["message"] = message;
            return map;
        }
        if (!replyReportsFile())
            break;
        message += "\nMidi in   --> " + getHexQStringFromStdVector(inMessage);
        // A pedal that lists for ever, or lists again what it listed, must
        // not keep the job running nor have files deleted on its word.
        QString name;
        const unsigned size = replyFileSize();
        if (!takeListedName(name))
            failure = tr("The pedal's file list is damaged: one of its entries names no file properly. "
                         "The pedal was left as it is.");
        else if (listed.contains(name))
            failure = tr("The pedal's file list is damaged: it names the file %1 twice. "
                         "The pedal was left as it is.").arg(name);
        else if (names.size() >= maxListedFiles)
            failure = tr("The pedal's file list is damaged: it goes on past the %n files a pedal's file system "
                         "can hold. The pedal was left as it is.", nullptr, maxListedFiles);
        else if (qint64(size) > fileSystemByteSize())
            // The size may pass an int's range: its last two figures choose the plural form.
            failure = tr("The pedal's file list is damaged: it gives the file %1 a size of %2 bytes, more than its "
                         "whole file system holds. The pedal was left as it is.", nullptr, int(size % 100) + 100)
                          .arg(name)
                          .arg(size);
        if (!failure.isEmpty()) {
            log(QStringLiteral("file listing refused after %1 files: ").arg(names.size()) + failure);
            map["result"] = failure;
            map["message"] = message;
            return map;
        }
        // Kept in a set, so a name given twice is caught whatever was listed between.
        listed.insert(name);
        names << name;
        byteSizes << size;
        // Each entry's byte size and page count go in at the same index as its name.
        pageSizes << pageCount(size);

        outMessage = withCurrentId(MidiCmd_getNextFileName);
        message += "\nMidi out --> " + getHexQStringFromStdVector(outMessage);
        // No pause before later reads: readMessage's own polling covers the wait.
        sendMessage(&outMessage);
    }
    map["fileList"] = names;
    map["byteSizeList"] = byteSizes;
    map["pageSizeList"] = pageSizes;
    map["message"] = message;
    return map;
}

QVariantMap Midi::getFileInfoExperimental(const QString &fileName)
{
    QVariantMap map;
    map["result"] = resultOk;
    map["message"] = QStringLiteral("\nGet File Info:");
    // fileExist stays false, with the result still ok, when the reply reports no file.
    map["fileExist"] = false;
    map["byteSize"] = -1;
    map["pageSize"] = -1;
    QString message = map["message"].toString();

    outMessage = nameMessage(MidiCmd_setFileNameCheckStart, nameBytes(fileName), MidiCmd_setFileNameCheckEnd);
    message += "\nMidi out --> " + getHexQStringFromStdVector(outMessage);
    sendMessage(&outMessage);
    pause(10);
    if (!readMessage()) {
        map["result"] = noAnswer(QStringLiteral("No answer Get File List"));
        map["message"] = message;
        return map;
    }
    message += "\nMidi in   --> " + getHexQStringFromStdVector(inMessage);
    // A short reply gives the untranslated short-reply text and leaves fileExist false.
    if (inMessage.size() < 6 || (replyReportsFile() && inMessage.size() < 35)) {
        map["result"] = QString::fromLatin1(shortReply);
    } else if (replyReportsFile()) {
        const unsigned size = replyFileSize();
        map["fileExist"] = true;
        map["byteSize"] = size;
        map["pageSize"] = pageCount(size);
    }
    map["message"] = message;
    return map;
}

QString Midi::downloadFileExperimental(const QString &fileName, const QString &folderUrl)
{
    // The name comes from the pedal: it must stay a plain name inside the chosen
    // folder. A ':' would name a drive or a data stream on Windows.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.contains(QLatin1Char(':')) || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return tr("Error open file %1").arg(fileName);
    // Only the folder is a URL. The name is taken as it is: parsed as part of a
    // URL, "..%2F" would climb out of the folder and "#" or "?" would cut it.
    const QString folder = QUrl(folderUrl, QUrl::TolerantMode).toLocalFile();
    // toLocalFile gives an empty path for a URL that names no local file, and such a folder is
    // refused before the pedal is read.
    if (folder.isEmpty())
        return tr("Error open file %1").arg(folderUrl);

    QByteArray data;
    // Bounded by the target's file system size, so a pedal reporting a larger file costs no
    // transfer.
    const QString result = readFile(fileName, data);
    if (result != resultOk)
        return result;

    const QString path = QDir(folder).filePath(fileName);
    QFile file;
    // Never through a link planted in the folder, never into a FIFO.
    const RegularFile::Status status = RegularFile::openForWriting(file, path);
    if (status == RegularFile::SymbolicLink || status == RegularFile::NotRegular)
        return RegularFile::errorText(status, path);
    if (status != RegularFile::Ok)
        return tr("Error open file %1").arg(path);
    // A write of fewer bytes than the data holds counts as failure.
    const bool written = file.write(data) == data.size();
    file.close();
    if (!written)
        return tr("Error writing file %1").arg(path);
    return resultOk;
}

// ---------------------------------------------------------------------------
// Flash and firmware

unsigned long Midi::eraseWaitMs(unsigned int byteCount)
{
    // Fifty ms for each whole flash page plus 600 ms; a part page adds nothing. Example: three
    // pages and a few bytes give 750 ms.
    return (byteCount / flashPageSize) * 50ul + 600ul;
}

// Layout: the first five template bytes with the id, the address in five bytes, the block's length
// in two, the packed block, its checksum in five, then 0xF7.
Bytes Midi::flashBlockMessage(unsigned char deviceId, unsigned int address, const QByteArray &block)
{
    Bytes addressBytes;
    Bytes lengthBytes;
    Bytes packed;
    Bytes checkSum;
    convertUint32ToMidi5Byte(addressBytes, address);
    convertUint32ToMidi2Byte(lengthBytes, unsigned(block.size()));
    convertBytesToMidi7BitMask(toBytes(block), packed);
    convertUint32ToMidi5Byte(checkSum, calculateCheckSum(block));
    const Bytes head = withId(MidiCmd_writeBlockStart, deviceId);
    return concat({Bytes(head.begin(), head.begin() + 5), addressBytes, lengthBytes, packed, checkSum, {EndMidiMessage}});
}

QString Midi::eraseFlash(unsigned int address, unsigned int byteCount, QString message, float completionPercent)
{
    emit progress(message, completionPercent);
    Bytes addressBytes;
    Bytes countBytes;
    convertUint32ToMidi5Byte(addressBytes, address);
    convertUint32ToMidi5Byte(countBytes, byteCount);
    outMessage = withCurrentId(MidiCmd_eraseFlash);
    m_changedPedal = true;
    std::copy(addressBytes.begin(), addressBytes.end(), outMessage.begin() + 5);
    std::copy(countBytes.begin(), countBytes.end(), outMessage.begin() + 10);
    sendMessage(&outMessage);
    pause(eraseWaitMs(byteCount));
    if (!readMessage())
        return noAnswer(tr("Erase Flash: response time from the device has expired"));
    if (replyEquals(MidiAns_good))
        return resultOk;
    return tr("Erase flash memory error");
}

QString Midi::writeBlocks(unsigned int address, const QByteArray &data,
                          const std::function<void(int, int)> &beforeBlock,
                          const std::function<void(int, int)> &afterBlock)
{
    // A last partial block goes out filled with 0xFF (erased flash), never dropped:
    // the erase before it has already wiped those bytes.
    const int blocks = (data.size() + flashBlockSize - 1) / flashBlockSize;
    // The id is taken once for the whole write and used both to build each block and to check its
    // reply.
    const unsigned char deviceId = currentDeviceId();
    for (int block = 0; block < blocks; ++block) {
        // beforeBlock runs before the block is built and afterBlock only after its good reply, so
        // a failing block skips afterBlock.
        beforeBlock(block, blocks);
        QByteArray bytes = data.mid(block * flashBlockSize, flashBlockSize);
        // Example: data one byte longer than a block gives two blocks, the second that byte
        // followed by 0xFF up to a full block.
        if (bytes.size() < flashBlockSize)
            bytes.append(QByteArray(flashBlockSize - bytes.size(), char(0xFF)));
        outMessage = flashBlockMessage(deviceId, address + unsigned(block) * flashBlockSize, bytes);
        if (!exchange())
            return noAnswer(tr("Data transmit: response time from the device has expired"));
        if (!replyEquals(MidiAns_good, deviceId))
            return tr("Write error");
        afterBlock(block, blocks);
    }
    return resultOk;
}

QString Midi::writeFs(unsigned int address, QByteArray &data, bool reportProgress)
{
    if (reportProgress)
        emit writeProgress(tr("Start data transmit"), 0);
    return writeBlocks(
        address, data,
        [this, reportProgress](int block, int blocks) {
            // Progress before each block counts it as done: block 0 of 4 reports 0.25.
            if (reportProgress)
                emit writeProgress(tr("Data transmit"), float(block + 1) / float(blocks));
        },
        [](int, int) {});
}

QString Midi::write(unsigned int address, QByteArray &data, QString partName, int totalPages, int &pagesDone)
{
    emit progress(tr("Start data transmit - ") + partName, fraction(pagesDone, totalPages));
    // pagesDone is the caller's running counter and grows by one after each even block but the
    // last, so progress runs across every part of a job. Example: four blocks add 2, after blocks
    // 0 and 2; a lone block adds nothing.
    return writeBlocks(
        address, data,
        [&](int, int) { emit progress(tr("Data transmit - ") + partName, fraction(pagesDone, totalPages)); },
        [&](int block, int blocks) {
            // Two blocks make one flash page.
            if (block != blocks - 1 && block % 2 == 0)
                ++pagesDone;
        });
}

// The success signal, chosen by member pointer, is emitted with 1.0 only after the pedal answers
// good; a failure returns failureText and emits nothing.
QString Midi::endWrite(const QString &failureText, void (Midi::*signal)(QString, float), const QString &successText)
{
    outMessage = withCurrentId(MidiCmd_writeCompleted);
    if (!exchange())
        return noAnswer(tr("The response time from the device has expired"));
    if (!replyEquals(MidiAns_good))
        return failureText;
    emit(this->*signal)(successText, 1.0f);
    return resultOk;
}

QString Midi::endWriteFs()
{
    return endWrite(tr("Exit firmware update mode error"), &Midi::writeProgress, tr("Completed, restart your device"));
}

QString Midi::endWriteFw()
{
    return endWrite(tr("Exit firmware update mode error"), &Midi::fwChangeProgress,
                    tr("Completed, reboot your device with factory reset"));
}

QString Midi::endWriteFsFromBinFile()
{
    return endWrite(tr("Exit fs write error"), &Midi::fsWriteProgress, tr("Completed, reboot your device"));
}

QString Midi::endWriteFwFromBinFile()
{
    return endWrite(tr("Exit fw write error"), &Midi::fwWriteProgress, tr("Completed, reboot your device"));
}

QString Midi::loadFirmwarePart(FirmwarePart &part)
{
    QFile file(":/" + part.file);
    if (!file.open(QIODevice::ReadOnly))
        return part.openErrorText;
    // A part must fill the pages its area has: a longer one would run into the
    // next area, a shorter one would leave the end of its own erased.
    const qint64 size = file.size();
    const qint64 areaSize = qint64(part.pageSize) * flashPageSize;
    // The file must end inside its area's last page: more than the area minus one page and at most
    // the area. Example: an area of four pages takes a file of over three pages and up to four; a
    // page count of zero or less is refused.
    if (part.pageSize <= 0 || size <= areaSize - flashPageSize || size > areaSize)
        return tr("Firmware part %1 has %2, which does not fit the %3 (%4) of its area; "
                  "nothing was written to the pedal.")
            .arg(part.name, tr("%n bytes", nullptr, int(size)), tr("%n pages", "of an area", int(part.pageSize)),
                 tr("%n bytes", nullptr, int(areaSize)));
    // Loaded only after the size check passes.
    part.data = file.readAll();
    return resultOk;
}

QString Midi::writeFirmwarePart(FirmwarePart &part, int totalPages, int &pagesDone)
{
    {
        // Each relay lives for one step, so eraseFlash's progress goes to fwChangeProgress only
        // while that step runs, and an early return disconnects it as well.
        ProgressRelay relay(this, &Midi::fwChangeProgress);
        const QString result = eraseFlash(part.address, unsigned(part.pageSize) * flashPageSize, part.eraseText,
                                          fraction(pagesDone, totalPages));
        if (result != resultOk)
            return result;
    }
    pause(100);
    {
        ProgressRelay relay(this, &Midi::fwChangeProgress);
        const QString result = write(part.address, part.data, part.name, totalPages, pagesDone);
        if (result != resultOk)
            return result;
    }
    pause(100);
    return resultOk;
}

QString Midi::changeFw(DeviceManager::DeviceNumber target)
{
    DeviceManager *manager = DeviceManager::Instance();
    const Device *device = manager->getDeviceByNumber(target);
    emit fwChangeProgress(tr("Start changing firmware"), 0);
    // With no device for that number the Main.bin open error text is the result, before anything
    // is read or erased.
    if (device == nullptr)
        return tr("Error open file Main.bin from resource");

    // MS models have no Main_Info part; the others write it first. Messages carry the connection
    // target's id through withCurrentId, while the parts come from the device numbered target.
    const bool ms = manager->isMsDevice(target);
    QVector<FirmwarePart> parts;
    if (!ms)
        parts.append({device->fwMainInfoFile(), unsigned(device->fwMainInfoOffset()), device->fwMainInfoPageSize(),
                      tr("Erasing flash memory for Main_Info.bin"), QStringLiteral("Main_Info.bin"),
                      tr("Error open file Main_Info.bin from resource"), {}});
    parts.append({device->fwMainFile(), unsigned(device->fwMainOffset()), device->fwMainPageSize(),
                  tr("Erasing flash memory for Main.bin"), QStringLiteral("Main.bin"),
                  tr("Error open file Main.bin from resource"), {}});
    parts.append({device->fwPresetFile(), unsigned(device->fwPresetOffset()), device->fwPresetPageSize(),
                  tr("Erasing flash memory for Preset.bin"), QStringLiteral("Preset.bin"),
                  tr("Error open file Preset.bin from resource"), {}});
    // Every part is read and checked before the first erase: a bad bundle
    // leaves the pedal's firmware as it was.
    int totalPages = 0;
    for (FirmwarePart &part : parts) {
        const QString loaded = loadFirmwarePart(part);
        if (loaded != resultOk)
            return loaded;
        // The pages of all parts together are the total that progress is measured against.
        totalPages += part.pageSize;
    }
    int pagesDone = 0;
    for (FirmwarePart &part : parts) {
        // A failing part ends the change; parts already written stay written.
        const QString result = writeFirmwarePart(part, totalPages, pagesDone);
        if (result != resultOk)
            return result;
    }
    pause(100);
    emit fwChangeProgress(tr("Changing firmware completed"), 1.0f);
    return resultOk;
}

QString Midi::writeImageFile(const QString &url, unsigned int address, bool fs)
{
    // One signal for the whole job, chosen by member pointer: fsWriteProgress for a file system
    // image, fwWriteProgress otherwise.
    void (Midi::*signal)(QString, float) = fs ? &Midi::fsWriteProgress : &Midi::fwWriteProgress;
    emit(this->*signal)(fs ? tr("Start writing FS") : tr("Start writing FW"), 0);

    const QString path = QUrl(url, QUrl::TolerantMode).toLocalFile();
    // The size is known before reading, so an oversized file is never loaded.
    QByteArray data;
    const RegularFile::Status status = RegularFile::read(path, maxImageByteSize, data);
    if (status == RegularFile::TooLarge)
        return fs ? tr("FS file size too large") : tr("Fw file size too large");
    if (status == RegularFile::NotRegular)
        return RegularFile::errorText(status, path);
    if (status != RegularFile::Ok)
        return tr("Error open file %1").arg(path);
    // A file under imageMinSize is refused after reading but before any erase.
    if (data.size() < int(imageMinSize))
        return fs ? tr("FS file size too small") : tr("Fw file size too small");

    // Whole pages, rounded up, are erased, and write pads the last block with 0xFF.
    const int pages = int((data.size() + flashPageSize - 1) / flashPageSize);
    int pagesDone = 0;
    {
        ProgressRelay relay(this, signal);
        const QString result = eraseFlash(address, unsigned(pages) * flashPageSize,
                                          fs ? tr("Erasing flash memory for FS.bin") : tr("Erasing flash memory for FW"), 0);
        if (result != resultOk)
            return result;
    }
    pause(100);
    {
        ProgressRelay relay(this, signal);
        const QString result = write(address, data, fs ? QStringLiteral("FS.bin") : QStringLiteral("FW"), pages, pagesDone);
        if (result != resultOk)
            return result;
    }
    pause(100);
    pause(100);
    emit(this->*signal)(fs ? tr("Writing FS bin completed") : tr("Writing FW bin completed"), 1.0f);
    return resultOk;
}

QString Midi::writeFsFromBinFile(QString url)
{
    const Device *device = target().device;
    // With no target device the file system image goes to address 0.
    return writeImageFile(url, device != nullptr ? unsigned(device->fwFsOffset()) : 0, true);
}

QString Midi::writeFwFromBinFile(QString url, unsigned int address)
{
    return writeImageFile(url, address, false);
}

// ---------------------------------------------------------------------------
// Pedal search

void Midi::searchZoomDevices(QVector<int> &counts, QVector<PairScan> *pairs)
{
    // counts is not cleared here: DeviceSearch::searchDevice zeroes it before each call, and each
    // identified pair adds one to its model's count.
    QString error;
    const QStringList inputs = m_port->inputPortNames(&error);
    const QStringList outputs = error.isEmpty() ? m_port->outputPortNames(&error) : QStringList();
    // A listing error closes the ports and flags a port failure; counts and pairs are left as they
    // came.
    if (!error.isEmpty()) {
        log("midi error - " + error);
        cleanup();
        m_portFailed = true;
        return;
    }
    // A direction whose interface lost its client lists nothing, without an error.
    if ((inputs.isEmpty() && hasZoomPort(outputs)) || (outputs.isEmpty() && hasZoomPort(inputs))) {
        log("a pedal port listed in one direction only, nothing in the other");
        m_portFailed = true;
    }
    log("inPortCount: " + QString::number(inputs.size()));
    log("outPortCount: " + QString::number(outputs.size()));
    // Nothing listed either way: no pairs and no counts.
    if (inputs.isEmpty() && outputs.isEmpty())
        return;
    for (int i = 0; i < inputs.size(); ++i)
        log("inPortNumber: " + QString::number(i) + " ,inPortName: " + inputs.at(i));
    for (int i = 0; i < outputs.size(); ++i)
        log("outPortNumber: " + QString::number(i) + " ,outPortName: " + outputs.at(i));

    for (const auto &pair : zoomPortPairs(inputs, outputs)) {
        log("ZOOM device found");
        log("inPortNumber: " + QString::number(pair.first) + ", outPortNumber: " + QString::number(pair.second));
        PairScan scan;
        scan.inputName = inputs.at(int(pair.first));
        const int number = checkZoomDevice(pair.first, pair.second, scan.inputName, outputs.at(int(pair.second)), &scan);
        // A number outside counts is treated as unknown, so it never indexes past the vector.
        const bool known = number != DeviceManager::UnknownDevice && number >= 0 && number < counts.size();
        if (known)
            counts[number] += 1;
        scan.device = known ? number : int(DeviceManager::UnknownDevice);
        // Gone by the time it was opened: as if this scan had not listed it.
        if (pairs && !m_pairGone)
            pairs->append(scan);
    }
}

int Midi::checkZoomDevice(unsigned inPort, unsigned outPort, const QString &inName, const QString &outName,
                          PairScan *scan)
{
    log("cheking Zoom Device");
    if (!openDevicePort(inPort, outPort, inName, outName)) {
        cleanup();
        log("device port not open\n");
        return DeviceManager::UnknownDevice;
    }
    outMessage = MidiCmd_identityRequest;
    // The second reply is the one examined.
    const bool answered = exchange() && exchange();
    if (!answered) {
        cleanup();
        log("no identity reply");
        return DeviceManager::UnknownDevice;
    }
    log("outMessage: " + getQStringFromVectorUChar(outMessage));
    log("inMessage: " + getQStringFromVectorUChar(inMessage));
    // Nine bytes at least are needed to read the id at byte 6 and the sub id at byte 8.
    if (inMessage.size() < 9) {
        cleanup();
        return DeviceManager::UnknownDevice;
    }

    int result = DeviceManager::UnknownDevice;
    const unsigned char id = inMessage[6];
    const unsigned char subId = inMessage[8];
    // A reply with the maker's identity but an id the manager does not know is logged and gives
    // UnknownDevice, and its identity is not stored in the scan.
    if (isMakerIdentity(inMessage)) {
        DeviceManager *manager = DeviceManager::Instance();
        const DeviceManager::DeviceNumber number = manager->getDeviceNumberByFullId(id, subId);
        log("cheking Zoom Device - completed");
        log("deviceId: " + QString::number(id, 16) + " , deviceSubId: " + QString::number(subId, 16));
        Device *device = number == DeviceManager::UnknownDevice ? nullptr : manager->getDeviceByNumber(number);
        if (device == nullptr) {
            log("Unknown zoom device");
        } else {
            log("device number: " + QString::number(int(number)));
            log("device name: " + device->name());
            if (scan != nullptr)
                scan->identity = inMessage;
            // The mode query carries the id just read from the reply, not the connection's target.
            outMessage = withId(MidiCmd_modeQuery, id);
            Bytes normal = withId(MidiAns_modeQuery, id);
            normal[5] = 0x0B;
            const bool answered = exchange();
            // normalMode is false when the query got no answer, and scan->mode is set only when it
            // was answered.
            const bool normalMode = answered && inMessage == normal;
            if (scan != nullptr && answered)
                scan->mode = normalMode ? ScanMode::Normal : ScanMode::Other;
            // The device object is updated through GuiThread::call, with false also when the query
            // went unanswered.
            GuiThread::call(device, [device, normalMode]() { device->setIsNormalMode(normalMode); });
            // A first-generation pedal that an interrupted read left changed is
            // put back as soon as it is seen again, on this thread's own link.
            if (normalMode && device->effectGeneration() == 1) {
                const QString restored = restoreSavedPatch(*device);
                if (restored != resultOk)
                    log("pedal patch not restored: " + restored);
            }
            result = int(number);
        }
    } else {
        log("unknown device, device number is " + QString::number(id, 16) + " " + QString::number(subId, 16));
    }
    // Every path closes the pair, so the next pair opens on closed ports.
    cleanup();
    return result;
}
