// Measures file uploads and reads and a flash image write over the in-process
// emulated pedal and compares each with the floor that the protocol's fixed
// waits impose: 30 ms for every polled reply, the erase wait and fixed sleeps.
// The ratio tells how much our own code adds on top. Prints; asserts nothing.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "emulatedpedal.h"
#include "midi.h"
#include "virtualmidibus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {

// Cost of each polled reply, used by floorFor.
const double replyPollMs = 30.0;

// Deterministic pseudo-random bytes: a 32-bit linear congruential step from seed 12345, keeping
// bits 16 to 23 of each state. The same size always gives the same content, so a read can be
// compared with what was uploaded.
QByteArray content(int size)
{
    QByteArray data(size, 0);
    quint32 x = 12345u;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = char(x >> 16);
    }
    return data;
}

struct Figure {
    QString name;
    double measuredMs = 0;
    double floorMs = 0;
    bool correct = false;
};

void print(const Figure &f)
{
    // The ratio is measured over floor; 0 is printed when the floor is 0.
    std::printf("%-28s %10.0f ms %10.0f ms %8.4f   %s\n", qPrintable(f.name), f.measuredMs, f.floorMs,
                f.floorMs > 0 ? f.measuredMs / f.floorMs : 0.0, f.correct ? "data ok" : "DATA WRONG");
    std::fflush(stdout);
}

// Every message sent in these sequences waits for exactly one polled reply.
double floorFor(int messages, double fixedMs)
{
    // For example, 100 messages with 500 ms of fixed waits gives 100 * 30 + 500 = 3500 ms.
    return messages * replyPollMs + fixedMs;
}

Figure upload(VirtualMidiBus &bus, EmulatedPedal &pedal, Midi &midi, int size)
{
    // The name comes from the size in KB (65536 gives B64.ZD2), so readBack of the same size opens
    // the file this upload wrote.
    const QString name = QStringLiteral("B%1.ZD2").arg(size / 1024);
    const QByteArray data = content(size);
    pedal.removeFile(name);
    // Only the messages sent during this call count toward the floor, found as the difference of
    // the bus counter.
    const int sentBefore = bus.messagesSent();
    QElapsedTimer timer;
    timer.start();
    const QString result = midi.uploadFile(name, data);
    Figure f;
    f.name = QStringLiteral("upload %1 KB").arg(size / 1024);
    f.measuredMs = timer.nsecsElapsed() / 1e6;
    f.floorMs = floorFor(bus.messagesSent() - sentBefore, 0);
    f.correct = result == Midi::resultOk && pedal.file(name) == data;
    return f;
}

// Relies on upload having run first with the same size, as main does.
Figure readBack(VirtualMidiBus &bus, EmulatedPedal &pedal, Midi &midi, int size)
{
    const QString name = QStringLiteral("B%1.ZD2").arg(size / 1024);
    const int sentBefore = bus.messagesSent();
    QByteArray back;
    QElapsedTimer timer;
    timer.start();
    const QString result = midi.readFile(name, back);
    Figure f;
    f.name = QStringLiteral("read %1 KB").arg(size / 1024);
    f.measuredMs = timer.nsecsElapsed() / 1e6;
    f.floorMs = floorFor(bus.messagesSent() - sentBefore, 0);
    f.correct = result == Midi::resultOk && back == pedal.file(name);
    return f;
}

// Erase, write and end-write run in that order, each only if the step before answered resultOk.
// The floor adds the erase wait for the same byte count; 64 pages are 262144 bytes.
Figure flashImage(VirtualMidiBus &bus, EmulatedPedal &pedal, Midi &midi, int pages)
{
    const Device *device = DeviceManager::Instance()->currentDevice();
    const unsigned address = unsigned(device->fwFsOffset());
    const unsigned bytes = unsigned(pages) * 4096;
    QByteArray image = content(int(bytes));
    const int sentBefore = bus.messagesSent();
    QElapsedTimer timer;
    timer.start();
    QString result = midi.eraseFlash(address, bytes, QStringLiteral("Erasing"), 0);
    if (result == Midi::resultOk)
        result = midi.writeFs(address, image, true);
    if (result == Midi::resultOk)
        result = midi.endWriteFs();
    Figure f;
    f.name = QStringLiteral("flash image %1 pages").arg(pages);
    f.measuredMs = timer.nsecsElapsed() / 1e6;
    f.floorMs = floorFor(bus.messagesSent() - sentBefore, double(Midi::eraseWaitMs(bytes)));
    // Correct only when the pedal's flash over the whole written range equals the image.
    f.correct = result == Midi::resultOk && pedal.flash(address, bytes) == image;
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The device must be chosen before flashImage reads currentDevice() for the file-system
    // offset.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);

    auto bus = VirtualMidiBus::create();
    auto pedal = bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four), EmulatedPedal::Mode::Normal);
    bus->install();
    Midi midi;
    // Without a connection to the installed pedal, nothing can be measured.
    if (midi.connectToDevice() != Midi::resultOk) {
        std::printf("the emulated pedal was not found\n");
        return 1;
    }

    std::printf("%-28s %13s %13s %8s\n", "case", "measured", "floor", "ratio");
    // Each size is uploaded and then read back, so every read finds its file.
    for (int size : {4 * 1024, 64 * 1024, 512 * 1024}) {
        print(upload(*bus, *pedal, midi, size));
        print(readBack(*bus, *pedal, midi, size));
    }

    // The image write needs the pedal in firmware-update mode, so it restarts after the file
    // cases.
    pedal->restart(EmulatedPedal::Mode::FirmwareUpdate);
    print(flashImage(*bus, *pedal, midi, 64));

    // The Midi connection is cleaned up before the bus is uninstalled.
    midi.cleanup();
    VirtualMidiBus::uninstall();
    return 0;
}
