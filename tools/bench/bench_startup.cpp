// Start-up of the program's window: the time from the process start to the
// first frame of the main window, the processor time until the process has
// settled, the resident memory and the idle processor time after that,
// beside the same figures for an empty Qt Quick window started the same way
// (--empty). Prints one line: "<ms to first frame> <resident MiB> <processor
// ms up to the first frame> <processor ms until settled> <idle processor ms
// per second>".
// run_startup_bench.sh starts it under an X server, with GL and with the
// software renderer.
#include "appscreeninfo.h"
#include "appstartup.h"
#include "itemchanges.h"
#include "threadmanager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QQuickItem>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <memory>

namespace {

// Settled: a whole window of this length in which the process used less
// processor time than the limit (all threads together).
constexpr int kSampleMs = 100;
constexpr int kQuietWindowSamples = 10;
constexpr double kQuietWindowLimitMs = 15;
// The idle figure: processor time over this span once settled.
constexpr int kIdleSpanMs = 3000;

// Milliseconds since the launcher's clock reading in PV_BENCH_START_NS (real
// time, taken just before the program was started).
double millisecondsSinceStart()
{
    const qint64 start = qgetenv("PV_BENCH_START_NS").toLongLong();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    return start > 0 ? (nowNs - start) / 1e6 : -1;
}

// Processor time of the whole process so far (all threads), in milliseconds:
// less affected than the wall time by other work on the machine.
double processorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// PV_BENCH_OBJECTS=1: once settled, the objects of the window by the file or
// class they come from, most first, on the error output (what a start makes).
void countObjects(QObject *object, QSet<QObject *> &seen, QMap<QString, int> &counts)
{
    if (object == nullptr || seen.contains(object))
        return;
    seen.insert(object);
    ++counts[QString::fromLatin1(object->metaObject()->className()).section(QLatin1String("_QML"), 0, 0)];
    for (QObject *child : object->children())
        countObjects(child, seen, counts);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            countObjects(child, seen, counts);
}

void printObjectCounts(QQuickWindow *window)
{
    QMap<QString, int> counts;
    QSet<QObject *> seen;
    countObjects(window, seen, counts);
    // From the root item: the popups' items stand in its overlay.
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    countObjects(root, seen, counts);
    const int inWindow = seen.size();
    QList<QPair<int, QString>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::fprintf(stderr, "objects: %d\n", inWindow);
    for (const auto &entry : sorted)
        std::fprintf(stderr, "%6d %s\n", entry.first, qPrintable(entry.second));
}

// PV_BENCH_FRAMES=1: a line for each frame until settled, on the error
// output: its time since the start, the processor time since the last line
// and the items made and changed since the frame before (with 2, the changed
// items by name too, with 3 each change): what asks for the frames after the
// first.
class FrameTrace : public QObject
{
public:
    FrameTrace(QQuickWindow *window, int detail, QObject *parent)
        : QObject(parent)
        , m_detail(detail)
    {
        connect(window, &QQuickWindow::afterAnimating, this, [this, window] {
            m_items.look(window->contentItem(), m_detail > 2);
        });
        connect(window, &QQuickWindow::frameSwapped, this, &FrameTrace::line, Qt::QueuedConnection);
    }

    void line()
    {
        const double processor = processorMilliseconds();
        std::fprintf(stderr, "frame %4d at %6.0f ms: +%5.1f ms processor, %4d items made, %4d changed\n", ++m_frames,
                     millisecondsSinceStart(), processor - m_processor, m_items.made(), m_items.changed());
        if (m_detail > 1)
            m_items.print(0, stderr);
        m_items.restartCounts();
        m_processor = processor;
    }

private:
    int m_detail;
    int m_frames = 0;
    double m_processor = 0;
    ItemChanges m_items;
};

// Samples the processor time after the first frame until a quiet window,
// then over the idle span, and prints the figures.
class SettleWatch : public QObject
{
public:
    explicit SettleWatch(QQuickWindow *window, QObject *parent)
        : QObject(parent)
        , m_window(window)
    {
        m_timer.setInterval(kSampleMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { sample(); });
    }

    void firstFrame()
    {
        m_firstFrame = millisecondsSinceStart();
        m_firstFrameProcessor = processorMilliseconds();
        m_samples.append(m_firstFrameProcessor);
        m_timer.start();
    }

private:
    void sample()
    {
        const double now = processorMilliseconds();
        if (m_settled < 0) {
            m_samples.append(now);
            const int n = m_samples.size();
            if (n > kQuietWindowSamples && now - m_samples.at(n - 1 - kQuietWindowSamples) < kQuietWindowLimitMs) {
                m_settled = m_samples.at(n - 1 - kQuietWindowSamples);
                m_idleStart = now;
                m_idleClock.start();
            }
            return;
        }
        if (m_idleClock.elapsed() < kIdleSpanMs)
            return;
        const double idle = (now - m_idleStart) * 1000.0 / m_idleClock.elapsed();
        std::printf("%.0f %.1f %.0f %.0f %.1f\n", m_firstFrame, residentMiB(), m_firstFrameProcessor, m_settled, idle);
        std::fflush(stdout);
        if (qEnvironmentVariableIntValue("PV_BENCH_OBJECTS") == 1)
            printObjectCounts(m_window);
        m_timer.stop();
        QCoreApplication::quit();
    }

    QQuickWindow *m_window;
    QTimer m_timer;
    QList<double> m_samples;
    double m_firstFrame = -1;
    double m_firstFrameProcessor = -1;
    double m_settled = -1;
    double m_idleStart = -1;
    QElapsedTimer m_idleClock;
};

} // namespace

int main(int argc, char *argv[])
{
    bool empty = false;
    for (int i = 1; i < argc; ++i)
        empty = empty || QByteArray(argv[i]) == "--empty";

    AppStartup::prepareApplication();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    AppStartup::setApplicationNames();

    std::unique_ptr<AppScreenInfo> screenInfo;
    if (empty)
        engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                        "Window { visible: true; width: 1280; height: 720; color: \"#111111\" }");
    else
        screenInfo = AppStartup::start(&app, &engine);

    QQuickWindow *window = engine.rootObjects().isEmpty() ? nullptr
                                                          : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (window == nullptr) {
        std::fprintf(stderr, "bench_startup: no window\n");
        return 1;
    }
    auto *watch = new SettleWatch(window, &app);
    if (const int detail = qEnvironmentVariableIntValue("PV_BENCH_FRAMES"))
        new FrameTrace(window, detail, &app);
    bool seen = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!seen)
            watch->firstFrame();
        seen = true;
    });
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    const int result = app.exec();
    if (screenInfo)
        AppStartup::finish(screenInfo);
    return result;
}
