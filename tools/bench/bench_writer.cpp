// Measures normal-mode writes of the effects writer, run as the job it is
// (ThreadManager::writeEffects, worker thread, hand-overs to this thread),
// against the in-process emulated pedal, and compares each with the floor of
// the protocol's fixed waits: 30 ms for every polled reply, 10 ms after each
// PC-mode command and 50 ms after each deletion of an effect. The ratio tells
// how much our own code adds on top. Prints; asserts nothing.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "startupresources.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const double replyPollMs = 30.0;
const double pcModePauseMs = 10.0;
const double deletePauseMs = 50.0;

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

// The first available rows with a current file, in row order.
QList<int> availableRows(int count)
{
    QList<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < count; ++row) {
        if (model()->data(model()->index(row), EffectModel::AvailableRole).toBool() && model()->currentEffectFile(row))
            rows << row;
    }
    return rows;
}

// One write; false when it failed or the pedal does not hold what the model says.
bool measure(const char *name, VirtualMidiBus &bus, EmulatedPedal &pedal, int deletions)
{
    const int sentBefore = bus.messagesSent();
    QElapsedTimer timer;
    timer.start();
    const QString result = ThreadManager::Instance()->writeEffects();
    const double measured = timer.nsecsElapsed() / 1e6;
    const int messages = bus.messagesSent() - sentBefore;
    const double floor = messages * replyPollMs + 2 * pcModePauseMs + deletions * deletePauseMs;
    bool correct = result == QLatin1String("ok");
    for (int row = 0; row < model()->rowCount() && correct; ++row) {
        const QModelIndex index = model()->index(row);
        const bool checked = model()->data(index, EffectModel::CheckedRole).toBool();
        const EffectFile *file = model()->currentEffectFile(row);
        if (file)
            correct = pedal.hasFile(file->inDeviceFileName()) == checked;
    }
    std::printf("%-34s %6d msgs %9.0f ms %9.0f ms %8.4f   %s\n", name, messages, measured, floor, measured / floor,
                correct ? "pedal ok" : qPrintable("WRONG: " + result));
    std::fflush(stdout);
    return correct;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    if (!StartupResources::registerDataBundles(globals, QStringLiteral(PV_DATA_DIR "/")).isEmpty()) {
        std::printf("the data bundles in %s could not be mounted\n", PV_DATA_DIR);
        return 1;
    }
    globals->setCurrentDeviceIndex(DeviceManager::G1_Four);
    globals->setIsNormalMode(true);
    globals->setWriteShrinkedEffects(true);
    EffectManager::Instance()->clearEffectList(2, EffectManager::NoneAction);

    auto bus = VirtualMidiBus::create();
    auto pedal = bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four), EmulatedPedal::Mode::Normal);
    pedal->seedFactoryFiles();
    bus->install();

    const QList<int> rows = availableRows(15);
    if (rows.size() < 15) {
        std::printf("the catalog has too few effects for the G1 Four\n");
        return 1;
    }
    std::printf("%-34s %11s %12s %12s %8s\n", "case", "messages", "measured", "floor", "ratio");
    for (int i = 0; i < 10; ++i)
        model()->setData(model()->index(rows.at(i)), true, EffectModel::CheckedRole);
    bool ok = measure("10 effects uploaded", *bus, *pedal, 0);
    // Five out, five in.
    for (int i = 0; i < 5; ++i) {
        model()->setData(model()->index(rows.at(i)), false, EffectModel::CheckedRole);
        model()->setData(model()->index(rows.at(10 + i)), true, EffectModel::CheckedRole);
    }
    ok = measure("5 effects deleted, 5 uploaded", *bus, *pedal, 5) && ok;

    VirtualMidiBus::uninstall();
    return ok ? 0 : 1;
}
