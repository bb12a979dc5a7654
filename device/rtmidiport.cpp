#include "rtmidiport.h"

#include <string>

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

// The helpers below serve both directions: RtMidiIn and RtMidiOut share these calls.
QStringList portNames(RtMidi &port, QString *error)
{
    QStringList names;
    try {
        const unsigned int count = port.getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names << QString::fromStdString(port.getPortName(i));
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return names;
}

bool openPort(RtMidi &port, unsigned index, const QString &portName, QString *error)
{
    try {
        port.openPort(index, portName.toStdString());
        return port.isPortOpen();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return false;
}

void closePort(RtMidi *port, QString *error)
{
    if (port == nullptr)
        return;
    try {
        port->closePort();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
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
            auto input = std::make_unique<RtMidiIn>(api, inputClientName, inputQueueLimit);
            // Both directions on the interface the input settled on, so a pair never spans two.
            auto output = std::make_unique<RtMidiOut>(input->getCurrentApi(), outputClientName);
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
}

void RtMidiPort::reselectBackendIfIdle()
{
    if (!m_lastListEmpty || isInputOpen() || isOutputOpen())
        return;
    try {
        m_input.reset();
        m_output.reset();
    } catch (const RtMidiError &) {
    }
    ensureBackend(nullptr);
}

QStringList RtMidiPort::inputPortNames(QString *error)
{
    QStringList names;
    reselectBackendIfIdle();
    // No interface means no ports: callers then answer "not found".
    if (!ensureBackend(nullptr))
        return names;
    names = portNames(*m_input, error);
    m_lastListEmpty = names.isEmpty();
    return names;
}

QStringList RtMidiPort::outputPortNames(QString *error)
{
    if (!ensureBackend(nullptr))
        return QStringList();
    return portNames(*m_output, error);
}

bool RtMidiPort::openInput(unsigned index, const QString &portName, QString *error)
{
    return ensureBackend(error) && openPort(*m_input, index, portName, error);
}

bool RtMidiPort::openOutput(unsigned index, const QString &portName, QString *error)
{
    return ensureBackend(error) && openPort(*m_output, index, portName, error);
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
    closePort(m_input.get(), error);
}

void RtMidiPort::closeOutput(QString *error)
{
    closePort(m_output.get(), error);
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
}
