// Processor time of the program during its two long pedal jobs, in a real
// window (run under an X server, see run_benchmarks.sh) against the
// in-process emulated pedal: a normal-mode write of 19 effects into a G1 Four
// and a first-generation image write into a G1on in its firmware-update mode,
// each started with the Write button. For each it prints the job's length,
// the frames drawn while it ran and the processor time of the whole process
// by thread: the GUI thread, the rendering (the scene graph's render thread
// and Mesa's llvmpipe threads) and the rest, which is mostly the job's worker
// (the in-process pedal answers on the worker's thread, so its work is
// counted there too).
// The figures: what the progress window costs beside the job itself.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "itemchanges.h"
#include "uitest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Processor time of each thread alive now (nanoseconds on a processor, from
// the scheduler's own account), by thread id, with the thread's name.
struct ThreadTime {
    QString name;
    double ms = 0;
};

QMap<int, ThreadTime> threadTimes()
{
    QMap<int, ThreadTime> times;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + '/' + tid + QStringLiteral("/schedstat"));
        QFile comm(tasks + '/' + tid + QStringLiteral("/comm"));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        ThreadTime time;
        time.ms = stat.readAll().split(' ').value(0).toDouble() / 1e6;
        time.name = QString::fromLocal8Bit(comm.readAll().trimmed());
        times.insert(tid.toInt(), time);
    }
    return times;
}

// Of the whole process, ended threads included.
double processMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

enum Group { Gui, Rendering, Rest, GroupCount };

Group groupOf(int tid, const QString &name)
{
    if (tid == getpid())
        return Gui;
    if (name.startsWith(QLatin1String("QSGRenderThread")) || name.startsWith(QLatin1String("llvmpipe")))
        return Rendering;
    return Rest;
}

struct Snapshot {
    QMap<int, ThreadTime> threads;
    double process = 0;
};

Snapshot snapshot()
{
    return {threadTimes(), processMs()};
}

struct JobFigures {
    double wallMs = 0;
    int frames = 0;
    double processMs = 0;
    double groupMs[GroupCount] = {0, 0, 0};
};

JobFigures difference(const Snapshot &before, const Snapshot &after, double wallMs, int frames)
{
    JobFigures figures;
    figures.wallMs = wallMs;
    figures.frames = frames;
    figures.processMs = after.process - before.process;
    double live = 0;
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const double spent = it.value().ms - before.threads.value(it.key()).ms;
        figures.groupMs[groupOf(it.key(), it.value().name)] += spent;
        live += spent;
    }
    // Threads that ended during the job (the job's own) count with the rest.
    figures.groupMs[Rest] += figures.processMs - live;
    if (qEnvironmentVariableIntValue("PV_BENCH_THREADS") == 1)
        for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it)
            std::printf("    thread %-20s %8.1f ms\n", qPrintable(it.value().name),
                        it.value().ms - before.threads.value(it.key()).ms);
    return figures;
}

void print(const char *what, const JobFigures &f)
{
    std::printf("%s\n", what);
    std::printf("  job %.1f s, %d frames drawn (%.1f a second)\n", f.wallMs / 1e3, f.frames,
                f.frames * 1e3 / f.wallMs);
    std::printf("  processor time %.2f s: GUI thread %.2f s, rendering %.2f s, job and the rest %.2f s\n",
                f.processMs / 1e3, f.groupMs[Gui] / 1e3, f.groupMs[Rendering] / 1e3, f.groupMs[Rest] / 1e3);
    if (f.frames > 0)
        std::printf("  per frame: GUI thread %.1f ms, rendering %.1f ms\n", f.groupMs[Gui] / f.frames,
                    f.groupMs[Rendering] / f.frames);
    std::fflush(stdout);
}

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

// The first `count` available effects that are not chosen, chosen through the model.
int chooseEffects(int count)
{
    int chosen = 0;
    for (int row = 0; row < model()->rowCount() && chosen < count; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (!index.data(EffectModel::AvailableRole).toBool() || index.data(EffectModel::CheckedRole).toBool())
            continue;
        model()->setData(index, true, EffectModel::CheckedRole);
        ++chosen;
    }
    return chosen;
}

bool waitConnected(DeviceManager::DeviceNumber number)
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return QTest::qWaitFor(
        [&] { return globals->currentDeviceIndex() == number && globals->isDeviceConnected(); }, 20000);
}

// PV_BENCH_ITEMS=1: before each frame, the items whose place, size, look or
// text differ from the frame before, counted by item (what draws behind the
// progress window and how often); 2 also prints each change with its time.
// Presses Write, which returns when the job has ended, and measures it.
JobFigures measureWrite()
{
    std::atomic<int> frames{0};
    const auto counting = QObject::connect(
        UiTest::window(), &QQuickWindow::frameSwapped, UiTest::window(), [&frames] { ++frames; },
        Qt::DirectConnection);
    // PV_BENCH_GRAB=file.png: the window as drawn 3 s into the job (with
    // QSG_VISUALIZE=changes it shows what is drawn anew).
    if (qEnvironmentVariableIsSet("PV_BENCH_GRAB"))
        QTimer::singleShot(3000, UiTest::window(), [] {
            UiTest::window()->grabWindow().save(QString::fromLocal8Bit(qgetenv("PV_BENCH_GRAB")));
        });
    ItemChanges items;
    QMetaObject::Connection looking;
    if (qEnvironmentVariableIntValue("PV_BENCH_ITEMS") > 0)
        looking = QObject::connect(UiTest::window(), &QQuickWindow::afterAnimating, UiTest::window(),
                                   [&items] {
                                       items.look(UiTest::window()->contentItem(),
                                                  qEnvironmentVariableIntValue("PV_BENCH_ITEMS") == 2);
                                   });
    QElapsedTimer clock;
    const Snapshot before = snapshot();
    clock.start();
    UiTest::click("effectsWriteButton");
    const double wall = clock.nsecsElapsed() / 1e6;
    const Snapshot after = snapshot();
    QObject::disconnect(counting);
    QObject::disconnect(looking);
    items.print(2);
    return difference(before, after, wall, frames);
}

// Lets the window fall still before a measure: the views make the cards
// ahead of the screen in slices for a while after a connection, each slice
// drawing a frame. Still means a second without a frame.
void settle()
{
    QElapsedTimer still;
    still.start();
    const auto drawn = QObject::connect(UiTest::window(), &QQuickWindow::frameSwapped, UiTest::window(),
                                        [&still] { still.restart(); });
    if (!QTest::qWaitFor([&still] { return still.elapsed() >= 1000; }, 60000))
        std::printf("the window did not fall still\n");
    QObject::disconnect(drawn);
}

// The write of `count` effects into a G1 Four in normal mode, after the
// import that its connection brings.
bool measureNormalWrite(int &handle, int count)
{
    UiTest::plugPedal(DeviceManager::G1_Four, true, &handle);
    if (!waitConnected(DeviceManager::G1_Four) || !UiTest::waitImportEnded(30000)) {
        std::printf("the G1 Four was not connected and imported\n");
        return false;
    }
    const int chosen = chooseEffects(count);
    settle();
    const JobFigures write = measureWrite();
    if (UiTest::singleton("AppDialog")->property("visible").toBool()) {
        std::printf("the write failed: %s\n", qPrintable(UiTest::find("appDialogMessage")->property("text").toString()));
        return false;
    }
    print(qPrintable(QStringLiteral("normal-mode write of %1 effects, G1 Four").arg(chosen)), write);
    UiTest::unplugPedal(handle);
    return true;
}

// The image write of `count` effects into a G1on in its firmware-update mode.
bool measureImageWrite(int &handle, int count)
{
    UiTest::plugPedal(DeviceManager::G1on, false, &handle);
    if (!waitConnected(DeviceManager::G1on)) {
        std::printf("the G1on was not connected\n");
        return false;
    }
    const int chosen = chooseEffects(count);
    settle();
    const JobFigures image = measureWrite();
    QObject *window = UiTest::singleton("WriteProgressWindow");
    if (!window->property("closeEnabled").toBool()) {
        std::printf("the image write did not end well: %s\n", qPrintable(window->property("message").toString()));
        return false;
    }
    print(qPrintable(QStringLiteral("first-generation image write of %1 effects, G1on").arg(chosen)), image);
    UiTest::click("writeProgressWindowOk");
    UiTest::waitClosed(window);
    UiTest::unplugPedal(handle);
    return true;
}

} // namespace

// Arguments choose the jobs (write, image); none: both. PV_BENCH_EFFECTS
// sets the number of effects of each (19 by default).
int main(int argc, char *argv[])
{
    UiTest::prepareApplication();
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    AppStartup::setApplicationNames();
    QStringList jobs = app.arguments().mid(1);
    if (jobs.isEmpty())
        jobs = QStringList{"write", "image"};
    const int count = qEnvironmentVariableIntValue("PV_BENCH_EFFECTS") > 0 ? qEnvironmentVariableIntValue("PV_BENCH_EFFECTS") : 19;
    if (!UiTest::start())
        return 1;
    UiTest::window()->resize(1600, 870);
    UiTest::waitGeometrySettled();
    // No question about the list before the import of a pedal that connects.
    UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", 2);
    std::printf("bench_jobs: %s\n", qEnvironmentVariableIsSet("QT_QUICK_BACKEND")
                                        ? qPrintable(QString::fromLocal8Bit(qgetenv("QT_QUICK_BACKEND")))
                                        : "GL");
    int handle = 0;
    if (jobs.contains("write") && !measureNormalWrite(handle, count))
        return 1;
    if (jobs.contains("image") && !measureImageWrite(handle, count))
        return 1;
    UiTest::finish();
    return 0;
}
