/*
 * Implements the MidiPort interface over a VirtualMidiBus. One port holds at most one input and
 * one output connection, each kept as a bus handle with 0 for closed. Its input queue is created
 * once and lives as long as the port, while the bus holds only a weak pointer to it during the
 * time the input is open. Every call clears error first and sets it only on failure.
 */
#include "virtualmidiport.h"

#include "pedalclock.h"

#include <QMutexLocker>

VirtualMidiPort::VirtualMidiPort(std::shared_ptr<VirtualMidiBus> bus)
    : m_bus(std::move(bus))
    , m_queue(std::make_shared<VirtualMidiBus::InputQueue>())
{
}

VirtualMidiPort::~VirtualMidiPort()
{
    // Closing both brings the bus's open counts back down; closing the input can block while the
    // bus holds port closing.
    closeInput(nullptr);
    closeOutput(nullptr);
}

void VirtualMidiPort::ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error)
{
    if (error != nullptr)
        error->clear();
    // deliver() reads these flags under the same mutex, so they may change at any time, before or
    // after opening.
    QMutexLocker locker(&m_queue->mutex);
    m_queue->ignoreSysex = sysex;
    m_queue->ignoreTiming = timing;
    m_queue->ignoreActiveSense = activeSense;
}

QStringList VirtualMidiPort::inputPortNames(QString *error)
{
    if (error != nullptr)
        error->clear();
    return m_bus->inputPortNames();
}

QStringList VirtualMidiPort::outputPortNames(QString *error)
{
    if (error != nullptr)
        error->clear();
    return m_bus->outputPortNames();
}

bool VirtualMidiPort::openInput(unsigned index, const QString &portName, QString *error)
{
    // Only the index picks the device; the name is not checked.
    Q_UNUSED(portName)
    if (error != nullptr)
        error->clear();
    if (m_input != 0) {
        if (error != nullptr)
            *error = QStringLiteral("VirtualMidiPort::openInput: a valid connection already exists");
        return false;
    }
    // The bus returns 0 and fills error for an index past the end of the list.
    m_input = m_bus->connectInput(index, m_queue, error);
    return m_input != 0;
}

bool VirtualMidiPort::openOutput(unsigned index, const QString &portName, QString *error)
{
    Q_UNUSED(portName)
    if (error != nullptr)
        error->clear();
    if (m_output != 0) {
        if (error != nullptr)
            *error = QStringLiteral("VirtualMidiPort::openOutput: a valid connection already exists");
        return false;
    }
    m_output = m_bus->connectOutput(index, error);
    return m_output != 0;
}

bool VirtualMidiPort::isInputOpen() const
{
    return m_input != 0;
}

bool VirtualMidiPort::isOutputOpen() const
{
    return m_output != 0;
}

void VirtualMidiPort::closeInput(QString *error)
{
    if (error != nullptr)
        error->clear();
    if (m_input == 0)
        return;
    // The wait comes before disconnecting, so while closing is held the input still counts as open
    // and its queue still fills.
    m_bus->waitWhileClosingHeld();
    m_bus->disconnectInput(m_input, m_queue);
    m_input = 0;
    QMutexLocker locker(&m_queue->mutex);
    // Messages still waiting are discarded, so a reopened input starts empty.
    m_queue->messages.clear();
}

void VirtualMidiPort::closeOutput(QString *error)
{
    if (error != nullptr)
        error->clear();
    if (m_output == 0)
        return;
    m_bus->disconnectOutput(m_output);
    m_output = 0;
}

void VirtualMidiPort::send(const std::vector<unsigned char> &message, QString *error)
{
    if (error != nullptr)
        error->clear();
    if (m_output == 0) {
        if (error != nullptr)
            *error = QStringLiteral("VirtualMidiPort::send: no open output port");
        return;
    }
    m_bus->send(m_output, message, error);
}

void VirtualMidiPort::poll(std::vector<unsigned char> *message, QString *error)
{
    if (error != nullptr)
        error->clear();
    if (message == nullptr)
        return;
    message->clear();
    QMutexLocker locker(&m_queue->mutex);
    // Only the front is looked at. A front message not yet due holds back everything behind it,
    // which keeps the order, and message stays empty.
    if (m_queue->messages.empty() || m_queue->messages.front().first > PedalClock::now())
        return;
    *message = std::move(m_queue->messages.front().second);
    m_queue->messages.pop_front();
}
