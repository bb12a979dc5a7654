#pragma once

#include "midiport.h"
#include "virtualmidibus.h"

#include <memory>

// One program-side port pair on a VirtualMidiBus, behaving as RtMidi does:
// System Exclusive, timing and active-sensing messages are dropped until
// ignoreTypes lets them through, the input queue holds at most 100 messages,
// and replies of a slow pedal arrive only when their time has come.
class VirtualMidiPort : public MidiPort
{
public:
    explicit VirtualMidiPort(std::shared_ptr<VirtualMidiBus> bus);
    ~VirtualMidiPort() override;

    void ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error) override;

    QStringList inputPortNames(QString *error) override;
    QStringList outputPortNames(QString *error) override;

    bool openInput(unsigned index, const QString &portName, QString *error) override;
    bool openOutput(unsigned index, const QString &portName, QString *error) override;
    bool isInputOpen() const override;
    bool isOutputOpen() const override;
    void closeInput(QString *error) override;
    void closeOutput(QString *error) override;

    void send(const std::vector<unsigned char> &message, QString *error) override;
    void poll(std::vector<unsigned char> *message, QString *error) override;

private:
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<VirtualMidiBus::InputQueue> m_queue;
    int m_input = 0;  // device handle, 0 when closed
    int m_output = 0;
};
