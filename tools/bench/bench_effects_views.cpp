// Frame times of the effects frame with the full-size catalogs: the real
// program in a real window (run under an X server, see run_benchmarks.sh),
// driven by mouse and key events through the UI test harness. For each
// action it prints the time from the event to the next rendered frame, and
// to the last frame before the window falls idle.
#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "uitest.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct FrameTimes {
    double first = -1; // ms from the action to the next frame
    double last = -1;  // ms from the action to the last frame before idle
    double work = -1;  // ms from the action to the end of the next frame's sync
    double handled = -1; // ms the action's event took to handle
    double cpu = -1;     // ms of the GUI thread's processor time until the frame
};

// Frame times noted where the render thread emits frameSwapped. The state is
// shared with the connection, which may still run while it is being cut.
struct FrameClock {
    QElapsedTimer clock;
    std::atomic<qint64> first{-1};
    std::atomic<qint64> last{-1};
    std::atomic<qint64> firstSync{-1};
};

// frameSwapped and afterSynchronizing: the end of the frame, and the end of
// the GUI thread's part of it (events, bindings, polish and the hand-over to
// the renderer; the GUI thread is blocked during the sync).
QList<QMetaObject::Connection> watchFrames(const std::shared_ptr<FrameClock> &frames)
{
    QQuickWindow *window = UiTest::window();
    return {QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [frames] {
                    const qint64 now = frames->clock.nsecsElapsed();
                    qint64 expected = -1;
                    frames->first.compare_exchange_strong(expected, now);
                    frames->last = now;
                },
                Qt::DirectConnection),
            QObject::connect(
                window, &QQuickWindow::afterSynchronizing, window,
                [frames] {
                    qint64 expected = -1;
                    frames->firstSync.compare_exchange_strong(expected, frames->clock.nsecsElapsed());
                },
                Qt::DirectConnection)};
}

void unwatch(const QList<QMetaObject::Connection> &connections)
{
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
}

// CPU time of the calling (GUI) thread: what the program itself spent,
// whatever else the machine runs at the same time.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop until no frame has been drawn for `quietMs`.
void settle(int quietMs = 150)
{
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(UiTest::window(), &QQuickWindow::frameSwapped, &quiet, [&quiet, quietMs] { quiet.start(quietMs); },
                     Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    quiet.start(quietMs);
    loop.exec();
}

// Runs the action and the event loop until the next frame has been drawn.
FrameTimes measure(const std::function<void()> &action)
{
    settle();
    auto frames = std::make_shared<FrameClock>();
    frames->clock.start();
    const auto connections = watchFrames(frames);
    QEventLoop loop;
    QObject::connect(UiTest::window(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    const double cpu = threadCpuMs();
    action();
    const double handled = frames->clock.nsecsElapsed() / 1e6;
    if (frames->first < 0)
        loop.exec();
    const double cpuToFrame = threadCpuMs() - cpu;
    settle();
    unwatch(connections);
    return {frames->first / 1e6, frames->last / 1e6, frames->firstSync / 1e6, handled, cpuToFrame};
}

// A key press measured from the moment it is sent: the window takes the
// focus before the clock starts (UiTest::keyClick waits for a steady focus).
FrameTimes measureKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    UiTest::activateWindow();
    return measure([key, modifiers] { QTest::keyClick(UiTest::window(), key, modifiers); });
}

void print(const char *what, const FrameTimes &times)
{
    std::printf("  %-44s %7.1f ms  (GUI work %6.1f ms, GUI processor %6.1f ms, settled %7.1f ms)\n", what,
                times.first, times.work, times.cpu, times.last);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

// The same action measured several times: medians and the slowest of each figure.
void printRepeated(const char *what, const std::vector<FrameTimes> &times)
{
    std::vector<double> first, cpu, last;
    for (const FrameTimes &t : times) {
        first.push_back(t.first);
        cpu.push_back(t.cpu);
        last.push_back(t.last);
    }
    std::printf("  %-44s %7.1f ms, max %7.1f ms  (GUI processor %6.1f, max %6.1f ms; settled %7.1f, max %7.1f ms)\n",
                what, median(first), maximum(first), median(cpu), maximum(cpu), median(last), maximum(last));
    std::fflush(stdout);
}

void printSeries(const char *what, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("  %-44s no target found\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    std::printf("  %-44s median %6.1f ms, mean %6.1f ms, max %6.1f ms (%zu)\n", what, values[values.size() / 2],
                sum / values.size(), values.back(), values.size());
    std::fflush(stdout);
}

// Rounds of the loops for a profiler: PV_BENCH_LOOPS, or the default.
int loops(int byDefault)
{
    const int wanted = qEnvironmentVariableIntValue("PV_BENCH_LOOPS");
    return wanted > 0 ? wanted : byDefault;
}

QObject *settings()
{
    return UiTest::singleton("AppSettings");
}

void chooseView(int view)
{
    UiTest::setProperty(settings(), "effectsView", view);
    static const char *names[] = {"effectsGroupList", "effectsFlowGrid", "effectsTable"};
    UiTest::waitForItem(names[view]);
}

void chooseModel(DeviceManager::DeviceNumber number)
{
    UiTest::setProperty(UiTest::item("comboBoxDevices"), "currentIndex", int(number));
}

// Available effects whose card is wholly inside the view.
QStringList visibleCards(QQuickItem *view, int wanted)
{
    QStringList cards;
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    QAbstractItemModel *proxy = EffectManager::Instance()->effectFiltredByDeviceAndTypeProxyModel();
    for (int row = 0; row < proxy->rowCount() && cards.size() < wanted; ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (!index.data(EffectModel::AvailableRole).toBool())
            continue;
        QQuickItem *card = UiTest::item("effectCard_" + index.data(EffectModel::NameRole).toString());
        if (card && card->isVisible()
            && shown.contains(card->mapRectToScene(QRectF(0, 0, card->width(), card->height()))))
            cards.append(card->objectName());
    }
    return cards;
}

// Items are found again by name for each click: a view may have made them anew.
void toggles(const char *what, const QStringList &targets)
{
    std::vector<double> times;
    std::vector<double> work;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString &target : targets)
            if (QQuickItem *item = UiTest::item(target)) {
                const FrameTimes t = measure([item] { UiTest::click(item); });
                times.push_back(t.first);
                work.push_back(t.cpu);
            }
    printSeries(what, times);
    printSeries("  its GUI processor time", work);
}

// Chosen and given up five times: the median and the slowest of each.
void selectAll(const char *view)
{
    std::vector<double> select, unselect, selectWork, unselectWork;
    for (int i = 0; i < 5; ++i) {
        const FrameTimes on = measureKey(Qt::Key_A);
        const FrameTimes off = measureKey(Qt::Key_Z);
        select.push_back(on.first);
        selectWork.push_back(on.cpu);
        unselect.push_back(off.first);
        unselectWork.push_back(off.cpu);
    }
    printSeries(qPrintable(QStringLiteral("Select All (Ctrl+A), %1").arg(view)), select);
    printSeries("  its GUI processor time", selectWork);
    printSeries(qPrintable(QStringLiteral("Unselect All (Ctrl+Z), %1").arg(view)), unselect);
    printSeries("  its GUI processor time", unselectWork);
}

// The effects of the cards the flow view holds (on screen and in its cache).
QStringList cardsMade(QQuickItem *grid)
{
    QStringList names;
    for (QQuickItem *cell : grid->property("contentItem").value<QQuickItem *>()->childItems()) {
        for (QQuickItem *card : cell->childItems()) {
            if (card->objectName().startsWith(QLatin1String("effectCard_")))
                names.append(card->objectName().mid(11));
        }
    }
    return names;
}

// One scroll step on its own, for a profiler that collects only inside it.
__attribute__((noinline)) void profiledScrollStep(QQuickItem *grid, double y)
{
    grid->setProperty("contentY", y);
    UiTest::waitForFrame();
}

} // namespace

// Arguments choose parts (views, select, filters, switch, models, scroll); none: all.
int main(int argc, char *argv[])
{
    UiTest::prepareApplication();
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    AppStartup::setApplicationNames();
    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = QStringList{"views", "switch", "models", "scroll", "keys"};
    if (!UiTest::start())
        return 1;
    UiTest::window()->resize(1600, 870);
    UiTest::waitGeometrySettled();
    chooseModel(DeviceManager::G1_Four);
    settle();
    EffectModel *model = EffectManager::Instance()->effectModel();
    std::printf("bench_effects_views: G1 Four, %d effects in the model, window %dx%d, %s\n", model->rowCount(),
                UiTest::window()->width(), UiTest::window()->height(),
                qPrintable(QString::fromLatin1(qgetenv("QSG_RENDER_LOOP").isEmpty() ? "default render loop"
                                                                                   : qgetenv("QSG_RENDER_LOOP"))));

    static const char *viewNames[] = {"grouped view", "flow view", "table view"};
    // What a frame costs with nothing changed: the floor under every figure below.
    for (int view : {0, 1, 2}) {
        if (!parts.contains("views"))
            break;
        chooseView(view);
        settle();
        std::vector<double> frames;
        std::vector<double> work;
        for (int i = 0; i < 10; ++i) {
            const FrameTimes t = measure([] { UiTest::window()->update(); });
            frames.push_back(t.first);
            work.push_back(t.cpu);
        }
        printSeries(qPrintable(QStringLiteral("frame without change, %1").arg(viewNames[view])), frames);
        printSeries("  its GUI processor time", work);
    }

    static const char *viewItems[] = {"effectsGroupList", "effectsFlowGrid", "effectsTable"};
    for (int view : {0, 1, 2}) {
        if (!parts.contains("views") && !parts.contains("select") && !parts.contains("filters"))
            break;
        chooseView(view);
        settle();
        const QString name = QString::fromLatin1(viewNames[view]);
        if (parts.contains("views")) {
            QStringList targets;
            if (view == 2) {
                for (int row = 0; row < 6; ++row)
                    targets.append(QStringLiteral("tableCell_%1_2").arg(row));
            } else {
                targets = visibleCards(UiTest::item(viewItems[view]), 6);
            }
            toggles(qPrintable((view == 2 ? "table cell toggled, " : "card toggled, ") + name), targets);
        }
        if (parts.contains("views") || parts.contains("select"))
            selectAll(viewNames[view]);
        if (parts.contains("views") || parts.contains("filters")) {
            print(qPrintable("type filters None, " + name), measure([] { UiTest::click("typeFiltersNone"); }));
            print(qPrintable("type filters All, " + name), measure([] { UiTest::click("typeFiltersAll"); }));
        }
    }

    // For a profiler: Select All and Unselect All over and over in one view, with all three views made.
    for (int view : {0, 1, 2}) {
        if (!parts.contains(QStringLiteral("selectloop%1").arg(view)))
            continue;
        for (int other : {0, 1, 2})
            chooseView(other);
        chooseView(view);
        settle();
        for (int i = 0; i < loops(60); ++i) {
            UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
            UiTest::waitForFrame();
            UiTest::keyClick(Qt::Key_Z, Qt::ControlModifier);
            UiTest::waitForFrame();
        }
    }

    // For a profiler: the model switched over and over in one view, with all three views made.
    for (int view : {0, 1, 2}) {
        if (!parts.contains(QStringLiteral("modelloop%1").arg(view)))
            continue;
        for (int other : {0, 1, 2})
            chooseView(other);
        chooseView(view);
        settle();
        for (int i = 0; i < loops(20); ++i) {
            chooseModel(DeviceManager::MS_50G);
            UiTest::waitForFrame();
            chooseModel(DeviceManager::G1_Four);
            UiTest::waitForFrame();
        }
    }

    // For a profiler: the flow view scrolled down 40 pixels a frame, with all three views made.
    if (parts.contains("scrollloop")) {
        for (int other : {0, 2, 1})
            chooseView(other);
        settle();
        QQuickItem *grid = UiTest::item("effectsFlowGrid");
        const double end = grid->property("contentHeight").toDouble() - grid->height();
        const int only = qEnvironmentVariableIntValue("PV_BENCH_STEP");
        for (int i = 1; i <= loops(160) && 40.0 * i <= end; ++i) {
            if (only > 0 && 40 * i == only) {
                profiledScrollStep(grid, 40.0 * i);
                continue;
            }
            grid->setProperty("contentY", 40.0 * i);
            UiTest::waitForFrame();
        }
    }

    // For a profiler: cards made and destroyed, the flow view against the table.
    if (parts.contains("switchloop")) {
        for (int i = 0; i < loops(30); ++i) {
            chooseView(1);
            UiTest::waitForFrame();
            chooseView(2);
            UiTest::waitForFrame();
        }
    }

    if (parts.contains("switch")) {
        // Views switched with their keys, with every effect chosen.
        chooseView(0);
        UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
        settle();
        print("grouped -> flow (Ctrl+2)", measureKey(Qt::Key_2));
        print("flow -> table (Ctrl+3)", measureKey(Qt::Key_3));
        print("table -> grouped (Ctrl+1)", measureKey(Qt::Key_1));
        print("grouped -> table (Ctrl+3)", measureKey(Qt::Key_3));
        print("table -> flow (Ctrl+2)", measureKey(Qt::Key_2));
        print("flow -> grouped (Ctrl+1)", measureKey(Qt::Key_1));
    }

    if (parts.contains("models")) {
        // Three times each way in each view: medians and the slowest.
        for (int view : {0, 1, 2}) {
            chooseView(view);
            settle();
            std::vector<FrameTimes> there, back;
            for (int i = 0; i < 3; ++i) {
                there.push_back(measure([] { chooseModel(DeviceManager::MS_50G); }));
                back.push_back(measure([] { chooseModel(DeviceManager::G1_Four); }));
            }
            printRepeated(qPrintable(QStringLiteral("model G1 Four -> MS-50G, %1").arg(viewNames[view])), there);
            printRepeated(qPrintable(QStringLiteral("model MS-50G -> G1 Four, %1").arg(viewNames[view])), back);
        }
    }

    if (parts.contains("scroll")) {
        // The flow view from top to bottom, 40 pixels a frame.
        chooseView(1);
        settle();
        QQuickItem *grid = UiTest::item("effectsFlowGrid");
        std::vector<double> steps;
        std::vector<double> work;
        const double end = grid->property("contentHeight").toDouble() - grid->height();
        const bool trace = qEnvironmentVariableIsSet("PV_BENCH_TRACE");
        for (double y = 40; y <= end; y += 40) {
            const QStringList before = trace ? cardsMade(grid) : QStringList();
            const FrameTimes t = measure([grid, y] { grid->setProperty("contentY", y); });
            steps.push_back(t.first);
            work.push_back(t.cpu);
            if (trace && t.cpu > 5) {
                QStringList made = cardsMade(grid);
                for (const QString &card : before)
                    made.removeAll(card);
                std::printf("    slow step at %.0f: %.1f ms, cards made: %s\n", y, t.cpu, qPrintable(made.join(", ")));
            }
        }
        printSeries("flow view scrolled 40 px, frame", steps);
        printSeries("  its GUI processor time", work);
        std::printf("  flow view scroll frames over 16 ms: %ld of %zu\n",
                    long(std::count_if(steps.begin(), steps.end(), [](double t) { return t > 16.0; })), steps.size());
    }

    if (parts.contains("keys")) {
        // The keyboard in each view, which takes it with a Tab from "Unselect
        // All": a step to the next item, a page down, and the far end and back.
        for (int view : {0, 1, 2}) {
            chooseView(view);
            settle();
            UiTest::activateWindow();
            UiTest::item("unselectAllButton")->forceActiveFocus(Qt::TabFocusReason);
            UiTest::keyClick(Qt::Key_Tab);
            settle();
            const Qt::Key next = view == 2 ? Qt::Key_Down : Qt::Key_Right;
            std::vector<double> steps, work, pages;
            for (int i = 0; i < 12; ++i) {
                const FrameTimes t = measureKey(next, Qt::NoModifier);
                steps.push_back(t.first);
                work.push_back(t.cpu);
            }
            for (int i = 0; i < 5; ++i)
                pages.push_back(measureKey(Qt::Key_PageDown, Qt::NoModifier).first);
            const QString name = QString::fromLatin1(viewNames[view]);
            printSeries(qPrintable("key to the next item, " + name), steps);
            printSeries("  its GUI processor time", work);
            printSeries(qPrintable("Page Down, " + name), pages);
            print(qPrintable("End, " + name), measureKey(Qt::Key_End, Qt::NoModifier));
            print(qPrintable("Home, " + name), measureKey(Qt::Key_Home, Qt::NoModifier));
        }
    }

    UiTest::finish();
    return 0;
}
