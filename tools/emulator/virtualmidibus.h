#pragma once

#include "emulatedpedal.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <deque>
#include <memory>
#include <vector>

class MidiPort;

// In-process MIDI ports for tests: a set of plugged devices, each a pair of
// ports (what the program reads from and what it writes to), most of them
// emulated pedals. install() makes MidiPort::create() hand out ports of this
// bus, so the program's Midi runs unchanged against the emulated pedals.
class VirtualMidiBus : public std::enable_shared_from_this<VirtualMidiBus>
{
public:
    using Bytes = std::vector<unsigned char>;

    // What one opened program-side input has waiting, each message with the
    // time it arrives on the pedal clock (PedalClock).
    struct InputQueue {
        QMutex mutex;
        std::deque<std::pair<qint64, Bytes>> messages;
        bool ignoreSysex = true;
        bool ignoreTiming = true;
        bool ignoreActiveSense = true;
        static constexpr size_t limit = 100;
    };

    static std::shared_ptr<VirtualMidiBus> create();

    // Installs this bus as the port factory of MidiPort / puts RtMidi back.
    void install();
    static void uninstall();
    std::unique_ptr<MidiPort> createPort();

    // Plugs a pedal in under the given port names (default "ZOOM " + model name)
    // and returns the device handle.
    int plugPedal(const std::shared_ptr<EmulatedPedal> &pedal, const QString &inputName = QString(),
                  const QString &outputName = QString());
    std::shared_ptr<EmulatedPedal> addPedal(const PedalProfile &profile,
                                            EmulatedPedal::Mode mode = EmulatedPedal::Mode::Normal,
                                            int *handle = nullptr);
    // A device that is no pedal: it swallows what it is sent and says nothing.
    // An empty name leaves that direction out.
    int addPort(const QString &inputName, const QString &outputName);

    // A message the device sends of its own accord (active sensing, a stray
    // reply), arriving delayMs from now on the pedal clock.
    void sendFromDevice(int handle, const Bytes &message, int delayMs = 0);

    void unplug(int handle);
    // Plugs a device in again; it appears after the devices plugged meanwhile.
    void replug(int handle);
    bool isPlugged(int handle) const;
    std::shared_ptr<EmulatedPedal> pedal(int handle) const;
    int handleOf(const std::shared_ptr<EmulatedPedal> &pedal) const;

    // The port lists as the program sees them.
    QStringList inputPortNames() const;
    QStringList outputPortNames() const;

    // Ports the program holds open right now.
    int openInputs() const;
    int openOutputs() const;
    int messagesSent() const;

    // While held, closing a port waits, as closing a port of a hung pedal can
    // over a sound server; closesWaiting() tells how many closes wait.
    void holdPortClosing(bool held);
    int closesWaiting() const;
    // Used by VirtualMidiPort.
    void waitWhileClosingHeld();

    // Used by VirtualMidiPort.
    int connectInput(unsigned index, const std::shared_ptr<InputQueue> &queue, QString *error);
    int connectOutput(unsigned index, QString *error);
    void disconnectInput(int handle, const std::shared_ptr<InputQueue> &queue);
    void disconnectOutput(int handle);
    void send(int handle, const Bytes &message, QString *error);

private:
    struct Device {
        int handle = 0;
        QString inputName;
        QString outputName;
        std::shared_ptr<EmulatedPedal> pedal;
        bool plugged = true;
        std::vector<std::weak_ptr<InputQueue>> listeners;
    };

    VirtualMidiBus() = default;
    Device *find(int handle);
    const Device *find(int handle) const;
    std::vector<const Device *> plugged() const;
    static void deliver(InputQueue &queue, const Bytes &message, qint64 at);

    mutable QMutex m_mutex;
    std::vector<Device> m_devices; // in the order the ports are listed
    int m_nextHandle = 1;
    int m_openInputs = 0;
    int m_openOutputs = 0;
    int m_sent = 0;
    bool m_closingHeld = false;
    int m_closesWaiting = 0;
    QWaitCondition m_closingReleased;
};
