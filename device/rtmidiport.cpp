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
    if (m_backendError.isEmpty())
        m_backendError = QStringLiteral("No MIDI interface available");
    setError(error, m_backendError);
    return false;
}

void RtMidiPort::setError(QString *error, const QString &text) const
{
    if (error != nullptr)
        *error = text;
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
    try {
        const unsigned int count = m_input->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names << QString::fromStdString(m_input->getPortName(i));
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    m_lastListEmpty = names.isEmpty();
    return names;
}

QStringList RtMidiPort::outputPortNames(QString *error)
{
    QStringList names;
    if (!ensureBackend(nullptr))
        return names;
    try {
        const unsigned int count = m_output->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names << QString::fromStdString(m_output->getPortName(i));
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return names;
}

bool RtMidiPort::openInput(unsigned index, const QString &portName, QString *error)
{
    if (!ensureBackend(error))
        return false;
    try {
        m_input->openPort(index, portName.toStdString());
        return m_input->isPortOpen();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return false;
}

bool RtMidiPort::openOutput(unsigned index, const QString &portName, QString *error)
{
    if (!ensureBackend(error))
        return false;
    try {
        m_output->openPort(index, portName.toStdString());
        return m_output->isPortOpen();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
    return false;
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
    if (!m_input)
        return;
    try {
        m_input->closePort();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
}

void RtMidiPort::closeOutput(QString *error)
{
    if (!m_output)
        return;
    try {
        m_output->closePort();
    } catch (const RtMidiError &e) {
        setError(error, errorText(e));
    }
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
