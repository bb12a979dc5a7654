#pragma once

#include <QtTest>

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

} // namespace EmulatedBusTest
