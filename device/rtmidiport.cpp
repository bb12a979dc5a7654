#include "rtmidiport.h"

#include "logger.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#ifdef PV_MIDI_INTERFACE_MESSAGES
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

namespace {

const char *const inputClientName = "RtMidi Input Client";
const char *const outputClientName = "RtMidi Output Client";
const unsigned int inputQueueLimit = 100;

QString errorText(const RtMidiError &error)
{
    return QString::fromStdString(error.getMessage());
}

void setError(QString *error, const QString &text)
{
    if (error != nullptr)
        *error = text;
}

// The MIDI interfaces say why they cannot be used (no ALSA sequencer, no JACK
// server) on every attempt, and the ports are listed every second or two while
// no pedal is found: each of their texts goes to the log once, not to the
// standard error output.
void logOnce(const QString &text)
{
    static QMutex mutex;
    static QSet<QString> said;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    {
        QMutexLocker locker(&mutex);
        if (said.contains(trimmed))
            return;
        said.insert(trimmed);
    }
    Logger::Instance()->writeDebugLog(QStringLiteral("MIDI interface: ") + trimmed);
}

#ifdef PV_MIDI_INTERFACE_MESSAGES
void jackMessage(const char *text)
{
    logOnce(QString::fromLocal8Bit(text));
}

void alsaMessage(const char *, int, const char *, int err, const char *format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    QString message = QStringLiteral("ALSA: ") + QString::fromLocal8Bit(text);
    if (err != 0)
        message += QStringLiteral(" (") + QString::fromLocal8Bit(snd_strerror(err)) + QLatin1Char(')');
    logOnce(message);
}

#endif

void routeLibraryMessages()
{
#ifdef PV_MIDI_INTERFACE_MESSAGES
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(jackMessage);
        jack_set_info_function(jackMessage);
        snd_lib_error_set_handler(alsaMessage);
    });
#endif
}

// The library prints what goes wrong while an interface is being made (no
// ALSA sequencer, no JACK server) before any callback can be set: that text
// is taken from the standard error stream to the log and into `said`. The
// library writes nowhere else to that stream once its callbacks are set, and
// says nothing there while an interface is made without fault.
template <typename T, typename... Arguments>
std::unique_ptr<T> makeQuietly(QString *said, Arguments &&...arguments)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    std::ostringstream text;
    std::streambuf *const errorStream = std::cerr.rdbuf(text.rdbuf());
    struct Restore {
        std::streambuf *stream;
        std::ostringstream &text;
        QString *said;
        ~Restore()
        {
            std::cerr.rdbuf(stream);
            *said = QString::fromStdString(text.str()).trimmed();
            logOnce(*said);
        }
    } restore{errorStream, text, said};
    return std::make_unique<T>(std::forward<Arguments>(arguments)...);
}

// With a callback the library no longer throws: an error is kept in the
// port's pending text (userData) and reported by the call that caused it;
// warnings go to the log.
void libraryError(RtMidiError::Type type, const std::string &text, void *pending)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        logOnce(QString::fromStdString(text));
    else
        *static_cast<QString *>(pending) = QString::fromStdString(text);
}

// Reports an error the library gave through the callback during the last call.
bool takePending(QString &pending, QString *error)
{
    if (pending.isEmpty())
        return false;
    setError(error, pending);
    pending.clear();
    return true;
}

// The helpers below serve both directions: RtMidiIn and RtMidiOut share these calls.
QStringList portNames(RtMidi &port, QString &pending, QString *error)
{
    QStringList names;
    try {
        const unsigned int count = port.getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names << QString::fromStdString(port.getPortName(i));
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    takePending(pending, error);
    return names;
}

bool openPort(RtMidi &port, unsigned index, const QString &portName, QString &pending, QString *error)
{
    try {
        port.openPort(index, portName.toStdString());
        return !takePending(pending, error) && port.isPortOpen();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return false;
}

void closePort(RtMidi *port, QString &pending, QString *error)
{
    if (port == nullptr)
        return;
    try {
        port->closePort();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    takePending(pending, error);
}

} // namespace

RtMidiPort::RtMidiPort()
    : RtMidiPort(defaultCandidates())
{
}

RtMidiPort::RtMidiPort(std::vector<RtMidi::Api> candidates)
    : m_candidates(std::move(candidates))
    , m_failed(m_candidates.size(), false)
{
    routeLibraryMessages();
    ensureBackend(nullptr);
}

RtMidiPort::~RtMidiPort()
{
    // The library's destructors close open ports; keep any error inside.
    try {
        m_input.reset();
    } catch (const RtMidiError &) {
    }
    try {
        m_output.reset();
    } catch (const RtMidiError &) {
    }
}

std::vector<RtMidi::Api> RtMidiPort::defaultCandidates()
{
    std::vector<RtMidi::Api> candidates{RtMidi::UNSPECIFIED};
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    for (RtMidi::Api api : compiled) {
        if (api != RtMidi::UNSPECIFIED && api != RtMidi::RTMIDI_DUMMY)
            candidates.push_back(api);
    }
    return candidates;
}

bool RtMidiPort::ensureBackend(QString *error)
{
    if (m_input && m_output)
        return true;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        if (m_failed[i])
            continue;
        const RtMidi::Api api = m_candidates[i];
        try {
            QString said;
            auto input = makeQuietly<RtMidiIn>(&said, api, inputClientName, inputQueueLimit);
            // Both directions on the interface the input settled on, so a pair never spans two.
            auto output = said.isEmpty() ? makeQuietly<RtMidiOut>(&said, input->getCurrentApi(), outputClientName)
                                         : nullptr;
            if (!said.isEmpty()) {
                // Made without its connection (a JACK server that is not
                // running or refused the client): such an interface tries to
                // connect again at every listing, and its output loses a
                // buffer of 16 KiB each time. Not kept: tried again later.
                m_backendError = said;
                m_failed[i] = true;
                continue;
            }
            input->setErrorCallback(libraryError, &m_pendingError);
            output->setErrorCallback(libraryError, &m_pendingError);
            input->ignoreTypes(m_ignoreSysex, m_ignoreTiming, m_ignoreActiveSense);
            m_input = std::move(input);
            m_output = std::move(output);
            m_backendError.clear();
            return true;
        } catch (const RtMidiError &e) {
            m_backendError = errorText(e);
            m_failed[i] = true;
        }
    }
    // Translated when reported: the port may be made before a language is chosen.
    setError(error, m_backendError.isEmpty() ? tr("No MIDI interface available") : m_backendError);
    return false;
}

bool RtMidiPort::hasBackend() const
{
    return m_input && m_output;
}

QString RtMidiPort::apiName() const
{
    if (!m_input)
        return QString();
    return QString::fromStdString(RtMidi::getApiName(m_input->getCurrentApi()));
}

void RtMidiPort::ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error)
{
    m_ignoreSysex = sysex;
    m_ignoreTiming = timing;
    m_ignoreActiveSense = activeSense;
    if (!ensureBackend(error))
        return;
    try {
        m_input->ignoreTypes(sysex, timing, activeSense);
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    takePending(m_pendingError, error);
}

void RtMidiPort::reselectBackendIfIdle()
{
    if (m_emptyListings < emptyListingsBeforeReselect || isInputOpen() || isOutputOpen())
        return;
    m_emptyListings = 0;
    try {
        m_input.reset();
        m_output.reset();
    } catch (const RtMidiError &) {
    }
    ensureBackend(nullptr);
}

void RtMidiPort::retryBackendIfDue()
{
    if (hasBackend() || ++m_listingsWithoutBackend < listingsBetweenRetries)
        return;
    m_listingsWithoutBackend = 0;
    m_failed.assign(m_candidates.size(), false);
}

QStringList RtMidiPort::inputPortNames(QString *error)
{
    QStringList names;
    reselectBackendIfIdle();
    retryBackendIfDue();
    // No interface means no ports: callers then answer "not found".
    if (!ensureBackend(nullptr))
        return names;
    names = portNames(*m_input, m_pendingError, error);
    m_emptyListings = names.isEmpty() ? m_emptyListings + 1 : 0;
    return names;
}

QStringList RtMidiPort::outputPortNames(QString *error)
{
    if (!ensureBackend(nullptr))
        return QStringList();
    return portNames(*m_output, m_pendingError, error);
}

bool RtMidiPort::openInput(unsigned index, const QString &portName, QString *error)
{
    return ensureBackend(error) && openPort(*m_input, index, portName, m_pendingError, error);
}

bool RtMidiPort::openOutput(unsigned index, const QString &portName, QString *error)
{
    return ensureBackend(error) && openPort(*m_output, index, portName, m_pendingError, error);
}

bool RtMidiPort::isInputOpen() const
{
    return m_input && m_input->isPortOpen();
}

bool RtMidiPort::isOutputOpen() const
{
    return m_output && m_output->isPortOpen();
}

void RtMidiPort::closeInput(QString *error)
{
    closePort(m_input.get(), m_pendingError, error);
}

void RtMidiPort::closeOutput(QString *error)
{
    closePort(m_output.get(), m_pendingError, error);
}

void RtMidiPort::send(const std::vector<unsigned char> &message, QString *error)
{
    if (!ensureBackend(error))
        return;
    try {
        m_output->sendMessage(&message);
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    takePending(m_pendingError, error);
}

void RtMidiPort::poll(std::vector<unsigned char> *message, QString *error)
{
    if (message == nullptr)
        return;
    message->clear();
    if (!m_input)
        return;
    try {
        m_input->getMessage(message);
    } catch (const RtMidiError &e) {
        message->clear();
        setError(error, errorText(e));
    }
    if (takePending(m_pendingError, error))
        message->clear();
}
