/*
 * Keeps the virtual devices under one mutex and routes messages between VirtualMidiPort objects
 * and EmulatedPedal objects. A port opened by index maps to the n-th plugged device that has a
 * name in that direction, and an opened input's queue is registered on that device as a weak
 * listener. send() hands each program message to the device's pedal and stamps the replies with an
 * arrival time on PedalClock, which the port's poll() respects. Handles start at 1, and 0 means no
 * connection.
 */
#include "virtualmidibus.h"

#include "midiport.h"
#include "pedalclock.h"
#include "virtualmidiport.h"

#include <QMutexLocker>

std::shared_ptr<VirtualMidiBus> VirtualMidiBus::create()
{
    // The constructor is private, so make_shared cannot reach it. The bus must be owned by a
    // shared_ptr because install() and createPort() call shared_from_this().
    return std::shared_ptr<VirtualMidiBus>(new VirtualMidiBus());
}

void VirtualMidiBus::install()
{
    std::shared_ptr<VirtualMidiBus> self = shared_from_this();
    // The factory lambda holds a shared_ptr, so the bus lives at least until the factory is reset.
    MidiPort::setFactory([self]() { return self->createPort(); });
}

void VirtualMidiBus::uninstall()
{
    MidiPort::resetFactory();
}

std::unique_ptr<MidiPort> VirtualMidiBus::createPort()
{
    return std::make_unique<VirtualMidiPort>(shared_from_this());
}

int VirtualMidiBus::plugPedal(const std::shared_ptr<EmulatedPedal> &pedal, const QString &inputName,
                              const QString &outputName)
{
    const QString name = pedal->profile().defaultPortName();
    QMutexLocker locker(&m_mutex);
    Device d;
    // Handles only grow and are never reused, not even after an unplug.
    d.handle = m_nextHandle++;
    d.inputName = inputName.isEmpty() ? name : inputName;
    d.outputName = outputName.isEmpty() ? name : outputName;
    d.pedal = pedal;
    m_devices.push_back(d);
    return d.handle;
}

std::shared_ptr<EmulatedPedal> VirtualMidiBus::addPedal(const PedalProfile &profile, EmulatedPedal::Mode mode,
                                                        int *handle)
{
    auto pedal = std::make_shared<EmulatedPedal>(profile, mode);
    // Uses the default names, so both ports are "ZOOM " plus the model name.
    const int h = plugPedal(pedal);
    if (handle != nullptr)
        *handle = h;
    return pedal;
}

int VirtualMidiBus::addPort(const QString &inputName, const QString &outputName)
{
    QMutexLocker locker(&m_mutex);
    Device d;
    d.handle = m_nextHandle++;
    d.inputName = inputName;
    d.outputName = outputName;
    m_devices.push_back(d);
    return d.handle;
}

void VirtualMidiBus::sendFromDevice(int handle, const Bytes &message, int delayMs)
{
    QMutexLocker locker(&m_mutex);
    Device *d = find(handle);
    // Messages from an unknown or unplugged device are dropped without a word.
    if (d == nullptr || !d->plugged)
        return;
    for (const auto &weak : d->listeners) {
        // Expired listeners are skipped here; only disconnectInput removes them.
        if (auto queue = weak.lock())
            deliver(*queue, message, PedalClock::now() + delayMs);
    }
}

void VirtualMidiBus::unplug(int handle)
{
    QMutexLocker locker(&m_mutex);
    if (Device *d = find(handle)) {
        d->plugged = false;
        // Dropping the listeners means an input opened before the unplug receives nothing even
        // after replug(), so the port must be opened again.
        d->listeners.clear();
    }
}

void VirtualMidiBus::replug(int handle)
{
    QMutexLocker locker(&m_mutex);
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
        if (it->handle == handle) {
            // The device moves to the end of m_devices, which shifts the indexes of the devices
            // after its old place. An unknown handle is ignored.
            Device d = *it;
            d.plugged = true;
            m_devices.erase(it);
            m_devices.push_back(d);
            return;
        }
    }
}

bool VirtualMidiBus::isPlugged(int handle) const
{
    QMutexLocker locker(&m_mutex);
    const Device *d = find(handle);
    return d != nullptr && d->plugged;
}

std::shared_ptr<EmulatedPedal> VirtualMidiBus::pedal(int handle) const
{
    QMutexLocker locker(&m_mutex);
    const Device *d = find(handle);
    return d != nullptr ? d->pedal : nullptr;
}

int VirtualMidiBus::handleOf(const std::shared_ptr<EmulatedPedal> &pedal) const
{
    QMutexLocker locker(&m_mutex);
    for (const Device &d : m_devices) {
        if (d.pedal == pedal)
            return d.handle;
    }
    // 0 when the pedal is not on the bus.
    return 0;
}

// The caller must hold m_mutex, and the pointers stay valid only until m_devices next changes.
std::vector<const VirtualMidiBus::Device *> VirtualMidiBus::plugged() const
{
    std::vector<const Device *> list;
    for (const Device &d : m_devices) {
        if (d.plugged)
            list.push_back(&d);
    }
    return list;
}

QStringList VirtualMidiBus::inputPortNames() const
{
    QMutexLocker locker(&m_mutex);
    QStringList names;
    for (const Device *d : plugged()) {
        if (!d->inputName.isEmpty())
            names << d->inputName;
    }
    return names;
}

QStringList VirtualMidiBus::outputPortNames() const
{
    QMutexLocker locker(&m_mutex);
    QStringList names;
    for (const Device *d : plugged()) {
        if (!d->outputName.isEmpty())
            names << d->outputName;
    }
    return names;
}

int VirtualMidiBus::openInputs() const
{
    QMutexLocker locker(&m_mutex);
    return m_openInputs;
}

int VirtualMidiBus::openOutputs() const
{
    QMutexLocker locker(&m_mutex);
    return m_openOutputs;
}

int VirtualMidiBus::messagesSent() const
{
    QMutexLocker locker(&m_mutex);
    return m_sent;
}

void VirtualMidiBus::holdPortClosing(bool held)
{
    QMutexLocker locker(&m_mutex);
    m_closingHeld = held;
    if (!held)
        m_closingReleased.wakeAll();
}

int VirtualMidiBus::closesWaiting() const
{
    QMutexLocker locker(&m_mutex);
    return m_closesWaiting;
}

void VirtualMidiBus::waitWhileClosingHeld()
{
    QMutexLocker locker(&m_mutex);
    // Counting before waiting lets closesWaiting() see the blocked close. The wait releases
    // m_mutex, so holdPortClosing(false) can take it.
    ++m_closesWaiting;
    while (m_closingHeld)
        m_closingReleased.wait(&m_mutex);
    --m_closesWaiting;
}

int VirtualMidiBus::connectInput(unsigned index, const std::shared_ptr<InputQueue> &queue, QString *error)
{
    QMutexLocker locker(&m_mutex);
    unsigned i = 0;
    // The index counts only plugged devices with an input name. For example, with A (input only),
    // B (output only) and C (both), input index 1 is C, and so is output index 1.
    for (const Device *d : plugged()) {
        if (d->inputName.isEmpty())
            continue;
        if (i++ == index) {
            // Looked up again for a non-const Device, since plugged() gives const pointers.
            find(d->handle)->listeners.push_back(queue);
            ++m_openInputs;
            return d->handle;
        }
    }
    if (error != nullptr)
        *error = QStringLiteral("VirtualMidiPort::openInput: invalid port number %1").arg(index);
    return 0;
}

int VirtualMidiBus::connectOutput(unsigned index, QString *error)
{
    QMutexLocker locker(&m_mutex);
    unsigned i = 0;
    for (const Device *d : plugged()) {
        if (d->outputName.isEmpty())
            continue;
        if (i++ == index) {
            ++m_openOutputs;
            return d->handle;
        }
    }
    if (error != nullptr)
        *error = QStringLiteral("VirtualMidiPort::openOutput: invalid port number %1").arg(index);
    return 0;
}

void VirtualMidiBus::disconnectInput(int handle, const std::shared_ptr<InputQueue> &queue)
{
    QMutexLocker locker(&m_mutex);
    // The count drops even when the device is gone. Both this queue's entries and any expired ones
    // are removed.
    --m_openInputs;
    if (Device *d = find(handle)) {
        auto &l = d->listeners;
        l.erase(std::remove_if(l.begin(), l.end(),
                               [&](const std::weak_ptr<InputQueue> &w) { return w.expired() || w.lock() == queue; }),
                l.end());
    }
}

void VirtualMidiBus::disconnectOutput(int handle)
{
    Q_UNUSED(handle)
    QMutexLocker locker(&m_mutex);
    // The handle plays no part; only the count changes.
    --m_openOutputs;
}

void VirtualMidiBus::send(int handle, const Bytes &message, QString *error)
{
    QMutexLocker locker(&m_mutex);
    Device *d = find(handle);
    if (d == nullptr || !d->plugged) {
        if (error != nullptr)
            *error = QStringLiteral("VirtualMidiPort::send: the output port is gone");
        return;
    }
    ++m_sent;
    // A device added by addPort counts the message, then drops it.
    if (!d->pedal)
        return;
    const EmulatedPedal::Response response = d->pedal->receive(message);
    // The pedal's answer may be to vanish. It is then unplugged as unplug() does, and its replies
    // are dropped.
    if (response.disappear) {
        d->plugged = false;
        d->listeners.clear();
        return;
    }
    // All replies of one response share a single arrival time.
    const qint64 at = PedalClock::now() + response.delayMs;
    for (const auto &weak : d->listeners) {
        if (auto queue = weak.lock()) {
            for (const Bytes &reply : response.replies)
                deliver(*queue, reply, at);
        }
    }
}

void VirtualMidiBus::deliver(InputQueue &queue, const Bytes &message, qint64 at)
{
    if (message.empty())
        return;
    // Both callers hold the bus mutex here, so the lock order is always bus before queue.
    QMutexLocker locker(&queue.mutex);
    const unsigned char status = message.front();
    // Filters by the status byte following the port's ignoreTypes settings: F0 for sysex, F8 and
    // F1 for timing, FE for active sensing.
    if ((status == 0xF0 && queue.ignoreSysex) || ((status == 0xF8 || status == 0xF1) && queue.ignoreTiming)
        || (status == 0xFE && queue.ignoreActiveSense))
        return;
    if (queue.messages.size() >= InputQueue::limit)
        return; // a full queue drops what comes, as the library's does
    queue.messages.emplace_back(at, message);
}

VirtualMidiBus::Device *VirtualMidiBus::find(int handle)
{
    for (Device &d : m_devices) {
        if (d.handle == handle)
            return &d;
    }
    return nullptr;
}

const VirtualMidiBus::Device *VirtualMidiBus::find(int handle) const
{
    for (const Device &d : m_devices) {
        if (d.handle == handle)
            return &d;
    }
    return nullptr;
}
