// Catalog benchmark: times the construction of the catalog manager (parsing
// both catalogs and building both model sets), one full recount and one
// generation switch, and prints the peak memory. Prints; asserts nothing.
// Meant for a build with PV_FULL_CATALOG=ON (567 effects, 2770 files).

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectmanager.h"

namespace {

long peakKilobytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template <typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(DeviceManager::G3n);
    const long before = peakKilobytes();

    QElapsedTimer timer;
    timer.start();
    EffectManager *manager = EffectManager::Instance();
    const double constructMs = timer.nsecsElapsed() / 1e6;
    const long afterConstruct = peakKilobytes();

    EffectModel &zdl = manager->modelSet(1).effectModel;
    EffectModel &zd2 = manager->modelSet(2).effectModel;
    std::printf("catalogs: %d + %d effects\n", zdl.rowCount(), zd2.rowCount());

    // Check every other available effect, so the recount has work to do.
    manager->recountCheckedEffectsPageSize();
    for (int row = 0; row < zd2.rowCount(); row += 2)
        zd2.setData(zd2.index(row), true, EffectModel::CheckedRole);
    const double recountMs = medianMs(21, [manager] { manager->recountCheckedEffectsPageSize(); });
    globals->setIsNormalMode(true);
    const double recountNormalMs = medianMs(21, [manager] { manager->recountCheckedEffectsPageSize(); });
    globals->setIsNormalMode(false);

    // A switch re-emits the model signals and recounts the new set.
    bool first = true;
    const double switchMs = medianMs(21, [&] {
        globals->setCurrentDeviceIndex(first ? DeviceManager::G1on : DeviceManager::G3n);
        first = !first;
    });

    std::printf("construct EffectManager: %.2f ms\n", constructMs);
    std::printf("full recount (%d rows): %.3f ms, in normal mode %.3f ms\n", zd2.rowCount(), recountMs,
                recountNormalMs);
    std::printf("generation switch (with its recount): %.3f ms\n", switchMs);
    std::printf("peak memory: %ld KiB (before catalogs %ld KiB, after construction %ld KiB)\n", peakKilobytes(),
                before, afterConstruct);
    return 0;
}
