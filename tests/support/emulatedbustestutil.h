#pragma once

#include <QEventLoop>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

#include "emulatedpedal.h"
#include "midi.h"
#include "virtualmidibus.h"

namespace EmulatedBusTest {

// Lets the Midi go, takes the bus down with its pedal, and checks that the
// Midi had closed every port it opened. The bus is down even when the check fails.
inline void release(std::unique_ptr<Midi> &midi, std::shared_ptr<VirtualMidiBus> &bus,
                    std::shared_ptr<EmulatedPedal> &pedal)
{
    if (midi)
        midi->cleanup();
    const int openInputs = bus ? bus->openInputs() : 0;
    const int openOutputs = bus ? bus->openOutputs() : 0;
    midi.reset();
    VirtualMidiBus::uninstall();
    pedal.reset();
    bus.reset();
    QCOMPARE(openInputs, 0);
    QCOMPARE(openOutputs, 0);
}

// Runs a read on a thread of its own, as the reading job does, while this
// thread serves the GUI-thread hand-overs; returns the read's result.
inline QString onJobThread(const std::function<QString()> &read)
{
    QString result;
    std::unique_ptr<QThread> thread(QThread::create([&result, &read]() { result = read(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return result;
}

} // namespace EmulatedBusTest
