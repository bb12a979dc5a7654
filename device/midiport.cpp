/*
 * Hands out MIDI ports through a factory that tests may install. create copies the installed
 * factory under a shared mutex and calls it outside the lock. It falls back to an RtMidi port when
 * no factory is installed or the factory returns null. setFactory and resetFactory replace the
 * factory under the same mutex.
 */
#include "midiport.h"

#include "rtmidiport.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &factoryMutex()
{
    static QMutex mutex;
    return mutex;
}

MidiPort::Factory &installedFactory()
{
    static MidiPort::Factory factory;
    return factory;
}

} // namespace

MidiPort::~MidiPort() = default;

std::unique_ptr<MidiPort> MidiPort::create()
{
    Factory factory;
    {
        QMutexLocker locker(&factoryMutex());
        // The copy lets the factory run unlocked, so it may itself call setFactory without
        // deadlocking.
        factory = installedFactory();
    }
    if (factory) {
        if (std::unique_ptr<MidiPort> port = factory())
            return port;
    }
    return std::make_unique<RtMidiPort>();
}

void MidiPort::setFactory(Factory factory)
{
    QMutexLocker locker(&factoryMutex());
    installedFactory() = std::move(factory);
}

void MidiPort::resetFactory()
{
    QMutexLocker locker(&factoryMutex());
    installedFactory() = Factory();
}
