#include "uitest.h"

#include "appglobalvaribles.h"
#include "appscreeninfo.h"
#include "effectmanager.h"
#include "pedalconnection.h"
#include "qmltestutil.h"
#include "quitguard.h"
#include "threadmanager.h"

#ifdef PV_HAVE_EMULATOR
#include "emulatedpedal.h"
#include "pedalprofile.h"
#include "virtualmidibus.h"
#endif

#include <QScopeGuard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtQml>
#include <QtTest>

#include <functional>

namespace UiTest {

namespace {

struct Program {
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<AppScreenInfo> screenInfo;
    QQuickWindow *window = nullptr;
    bool started = false;
    bool finished = false;
    int quitRequests = 0;
    // Ends of the event loop that QuitGuard carried out, and whether
    // runEventLoop() is running to obey them.
    QList<int> exits;
    bool obeyExits = false;
#ifdef PV_HAVE_EMULATOR
    std::shared_ptr<VirtualMidiBus> bus;
#endif
};

Program &program()
{
    static Program p;
    return p;
}

QMutex warningsMutex;
QStringList &warnings()
{
    static QStringList list;
    return list;
}
QtMessageHandler previousHandler = nullptr;

void recordMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fromQml = context.category && QByteArray(context.category).startsWith("qml");
    if (type != QtDebugMsg && type != QtInfoMsg
        && (fromQml || message.contains(QLatin1String("qrc:/qml/")) || message.contains(QLatin1String(".qml:")))) {
        QMutexLocker lock(&warningsMutex);
        warnings().append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QString dataFolderOfBuild()
{
#ifdef PV_DATA_DIR
    return QStringLiteral(PV_DATA_DIR "/");
#else
    return QStringLiteral("./data/");
#endif
}

// Depth-first search by objectName through the object tree and, for items,
// their visual children (popups live under the window's overlay). A visible
// item comes before a hidden one of the same name (the effects frame keeps
// the views it has shown, hidden, with cards of the same names): the search
// goes on past a hidden one and falls back on the first found.
struct Search {
    QString name;
    QSet<QObject *> seen;
    QObject *hidden = nullptr;
};

QObject *search(QObject *root, Search &s)
{
    if (root == nullptr || s.seen.contains(root))
        return nullptr;
    s.seen.insert(root);
    if (root->objectName() == s.name) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (item == nullptr || item->isVisible())
            return root;
        if (s.hidden == nullptr)
            s.hidden = root;
    }
    for (QObject *child : root->children())
        if (QObject *found = search(child, s))
            return found;
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = search(child, s))
                return found;
    // A popup's own item is reached through its content item.
    const QVariant content = root->property("contentItem");
    if (auto *contentItem = content.value<QQuickItem *>()) {
        QQuickItem *popupItem = contentItem->parentItem() ? contentItem->parentItem() : contentItem;
        if (QObject *found = search(popupItem, s))
            return found;
    }
    return nullptr;
}

QList<QObject *> singletons()
{
    QList<QObject *> list;
    for (const QString &name : AppStartup::qmlSingletonNames())
        if (QObject *object = singleton(name))
            list.append(object);
    return list;
}

// Takes the addresses the program opens, so no browser starts in a test.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The last openings, closings and answers of the dialogs, for a failed wait to report.
class DialogHistory : public QObject
{
    Q_OBJECT
public:
    QStringList events;
    QElapsedTimer clock;
    void add(const QString &event)
    {
        events.append(QStringLiteral("%1 ms %2").arg(clock.elapsed()).arg(event));
        if (events.size() > 20)
            events.removeFirst();
    }
public slots:
    void answered(int answer) { add(QStringLiteral("answer %1").arg(answer)); }
    void changed()
    {
        QObject *from = sender();
        const char *state = from->property("isOpen").isValid() ? "isOpen" : "visible";
        add(QStringLiteral("%1 %2 %3").arg(from->objectName(), state, from->property(state).toString()));
    }
};

DialogHistory &dialogHistory()
{
    static DialogHistory *history = new DialogHistory;
    return *history;
}

// Every object under `root` once, through its children and its child items
// (a popup's content is a child item of the overlay, not a child object).
void forEachObject(QObject *root, const std::function<void(QObject *)> &visit, QSet<QObject *> &seen)
{
    if (root == nullptr || seen.contains(root))
        return;
    seen.insert(root);
    visit(root);
    for (QObject *child : root->children())
        forEachObject(child, visit, seen);
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            forEachObject(child, visit, seen);
}

void forEachObject(QObject *root, const std::function<void(QObject *)> &visit)
{
    QSet<QObject *> seen;
    forEachObject(root, visit, seen);
}

void watchDialogs(QObject *root)
{
    forEachObject(root, [](QObject *object) {
        if (object->property("isOpen").isValid())
            QObject::connect(object, SIGNAL(isOpenChanged()), &dialogHistory(), SLOT(changed()));
    });
}

UrlRecorder &urlRecorder()
{
    static UrlRecorder *recorder = new UrlRecorder;
    return *recorder;
}

bool isShown(QQuickItem *item)
{
    return item != nullptr && item->isVisible() && item->window() != nullptr && item->width() > 0
           && item->height() > 0;
}

} // namespace

void prepareApplication()
{
    AppStartup::prepareApplication();
    // Before anything creates the program's state: a test that uses the
    // native code before its start sees a release build in every build type.
    AppGlobalVaribles::presetBuildFlags({false, false});
}

bool start(const StartOptions &options)
{
    Program &p = program();
    if (p.started) {
        qWarning("UiTest::start: the program runs once per process");
        return false;
    }
    p.started = true;
    if (!AppGlobalVaribles::presetBuildFlags({options.isDebug, options.isTest})) {
        AppGlobalVaribles *state = AppGlobalVaribles::Instance();
        if (state->isDebug() != options.isDebug || state->isTest() != options.isTest) {
            qWarning("UiTest::start: the program's state was made before the start: its build flags stay");
            return false;
        }
    }
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urlRecorder(), "open");
    // After QtTest's own handler, which it installs when the test runs.
    previousHandler = qInstallMessageHandler(recordMessages);
    if (!options.keepStore)
        clearStore();
    writeStore(options.settings);

#ifdef PV_HAVE_EMULATOR
    p.bus = VirtualMidiBus::create();
    p.bus->install();
#endif

    p.engine = std::make_unique<QQmlApplicationEngine>();
    AppStartup::Options startOptions;
    startOptions.windowVariant = options.windowVariant;
    startOptions.dataFolder = options.dataFolder.isEmpty() ? dataFolderOfBuild() : options.dataFolder;
    p.screenInfo = AppStartup::start(qApp, p.engine.get(), startOptions);

    // The program's requests to end are counted; they reach QuitGuard as in
    // the program, whose end of the event loop only runEventLoop() obeys.
    QObject::connect(p.engine.get(), &QQmlEngine::quit, p.engine.get(), [] { ++program().quitRequests; });
    QuitGuard::Instance()->setExitFunction([](int exitCode) {
        program().exits << exitCode;
        if (program().obeyExits)
            QCoreApplication::exit(exitCode);
        else
            // The test goes on: so does the program, as it was before the end
            // (its search, stopped by the end, too).
            QMetaObject::invokeMethod(
                QuitGuard::Instance(),
                []() {
                    QuitGuard::Instance()->resumeForTest();
                    ThreadManager::Instance()->startDeviceSearch();
                },
                Qt::QueuedConnection);
    });

    const QList<QObject *> roots = p.engine->rootObjects();
    p.window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (p.window == nullptr) {
        qWarning("UiTest::start: the root document made no window");
        return false;
    }
    if (!QTest::qWaitForWindowExposed(p.window, 10000)) {
        qWarning("UiTest::start: the window was not exposed");
        return false;
    }
    dialogHistory().clock.start();
    watchDialogs(p.window->contentItem());
    if (QObject *dialog = singleton(QStringLiteral("AppDialog"))) {
        QObject::connect(dialog, SIGNAL(sendAnswer(int)), &dialogHistory(), SLOT(answered(int)));
        QObject::connect(dialog, SIGNAL(visibleChanged()), &dialogHistory(), SLOT(changed()));
    }
    activateWindow();
    return p.window->isActive();
}

bool isStarted()
{
    return program().window != nullptr;
}

void finish()
{
    Program &p = program();
    if (!p.started || p.finished)
        return;
    p.finished = true;
    AppStartup::finish(p.screenInfo);
    // As main: the engine goes before the application object.
    p.engine.reset();
    p.window = nullptr;
#ifdef PV_HAVE_EMULATOR
    VirtualMidiBus::uninstall();
#endif
}

int quitRequests()
{
    return program().quitRequests;
}

QList<int> exits()
{
    return program().exits;
}

int runEventLoop(int timeoutMs)
{
    Program &p = program();
    p.obeyExits = true;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-99); });
    watchdog.start(timeoutMs);
    // As main runs it, signals included.
    const int result = AppStartup::exec(qApp);
    p.obeyExits = false;
    return result;
}

QQmlApplicationEngine *engine()
{
    return program().engine.get();
}

QQuickWindow *window()
{
    return program().window;
}

QObject *singleton(const QString &name)
{
    if (!engine())
        return nullptr;
    const QByteArray uri = name.toLatin1();
    const int id = qmlTypeId(uri.constData(), 1, 0, uri.constData());
    return id < 0 ? nullptr : engine()->singletonInstance<QObject *>(id);
}

bool checkScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->devicePixelRatio() != 1.0) {
        qWarning("UiTest: the screen scales by %f, not 1 (Xvfb needs -dpi 96)", screen ? screen->devicePixelRatio() : 0.0);
        return false;
    }
    if (window() && window()->devicePixelRatio() != 1.0)
        return false;
    const QByteArray wanted = qgetenv("PV_UI_SCREEN");
    if (wanted.isEmpty())
        return true;
    // "1920x1080+1280x1024": two screens, the first the primary one.
    const QList<QByteArray> screens = wanted.split('+');
    if (QGuiApplication::screens().size() != screens.size()) {
        qWarning("UiTest: %d screens, the case asked for %s", QGuiApplication::screens().size(), wanted.constData());
        return false;
    }
    const QList<QByteArray> size = screens.first().split('x');
    const QSize expected(size.value(0).toInt(), size.value(1).toInt());
    if (screen->size() != expected) {
        qWarning("UiTest: screen %dx%d, the case asked for %s", screen->size().width(), screen->size().height(),
                 wanted.constData());
        return false;
    }
    return true;
}

static QObject *findMade(const QString &objectName)
{
    Search s{objectName, {}, nullptr};
    if (QQuickWindow *w = window()) {
        if (QObject *found = search(w, s))
            return found;
        if (QObject *found = search(w->contentItem()->parentItem(), s))
            return found;
    }
    for (QObject *object : singletons())
        if (QObject *found = search(object, s))
            return found;
    return s.hidden;
}

// The frames not shown yet are made when first shown (a loader marked
// `lazyFrame`); a test that reaches into one has it made first.
static bool makeLazyFrames()
{
    bool made = false;
    if (QQuickWindow *w = window()) {
        for (QObject *loader : w->findChildren<QObject *>()) {
            if (loader->property("lazyFrame").toBool() && !loader->property("active").toBool()) {
                loader->setProperty("active", true);
                made = true;
            }
        }
    }
    return made;
}

QObject *find(const QString &objectName)
{
    QObject *found = findMade(objectName);
    if (found == nullptr && makeLazyFrames())
        found = findMade(objectName);
    return found;
}

QQuickItem *item(const QString &objectName)
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

QQuickItem *waitForItem(const QString &objectName, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QQuickItem *found = item(objectName);
        if (isShown(found) && found->isEnabled())
            return found;
        QTest::qWait(20);
    } while (clock.elapsed() < timeoutMs);
    qWarning("UiTest: no visible, enabled item \"%s\"", qPrintable(objectName));
    return nullptr;
}

QPoint sceneCentre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Waits for the next frame of `w`, at most timeoutMs; true when it came.
static bool frameOf(QQuickWindow *w, int timeoutMs)
{
    if (w == nullptr)
        return false;
    // frameSwapped comes from the render thread. A signal spy would be called
    // there, even while it is being destroyed after a wait that timed out (a
    // loaded machine's frame lands late), and write into freed memory; queued
    // to a receiver of this thread, the render thread only posts an event,
    // which goes with the receiver.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(w, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    w->update();
    timeout.start(timeoutMs);
    loop.exec();
    return timeout.isActive();
}

// Layouts place their items when the next frame is prepared: a popup opened
// a moment ago (it opens at once, without a transition) may still show its
// buttons where they were before, and a click there hits another one.
// A click before that frame would land where the item was: no click then.
static bool letLayoutsSettle(QQuickItem *item)
{
    if (frameOf(item->window(), 15000))
        return true;
    qWarning("UiTest: no frame came to place \"%s\" before the click", qPrintable(item->objectName()));
    return false;
}

bool click(QQuickItem *item, Qt::MouseButton button)
{
    if (!isShown(item) || !letLayoutsSettle(item))
        return false;
    QTest::mouseClick(item->window(), button, Qt::NoModifier, sceneCentre(item));
    return true;
}

bool click(const QString &objectName, Qt::MouseButton button)
{
    return click(waitForItem(objectName), button);
}

bool doubleClick(QQuickItem *item)
{
    if (!isShown(item) || !letLayoutsSettle(item))
        return false;
    QTest::mouseDClick(item->window(), Qt::LeftButton, Qt::NoModifier, sceneCentre(item));
    return true;
}

bool scrollIntoView(QQuickItem *item)
{
    if (item == nullptr)
        return false;
    QQuickItem *flickable = item->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (flickable == nullptr)
        return true;
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (content == nullptr)
        return false;
    const QRectF place = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const qreal viewHeight = flickable->height();
    const qreal contentY = flickable->property("contentY").toReal();
    if (place.top() < contentY || place.bottom() > contentY + viewHeight) {
        const qreal highest = qMax<qreal>(0, flickable->property("contentHeight").toReal() - viewHeight);
        flickable->setProperty("contentY", qBound<qreal>(0, place.center().y() - viewHeight / 2, highest));
        waitForFrame();
    }
    const QRectF shown = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
    return shown.top() >= 0 && shown.bottom() <= viewHeight;
}

bool chooseComboBoxItem(const QString &objectName, int index)
{
    QQuickItem *combo = waitForItem(objectName);
    // A combo box filled from a model has its rows once the model has them
    // (the models of the start fill in during its first turns).
    const auto hasTheRow = [index](QObject *object) { return object->property("count").toInt() > index; };
    if (combo == nullptr || !QTest::qWaitFor([&]() { return hasTheRow(combo); }, 10000)) {
        qWarning("UiTest: combo box \"%s\" has %d rows, not the row %d", qPrintable(objectName),
                 combo ? combo->property("count").toInt() : -1, index);
        return false;
    }
    QObject *popup = combo->property("popup").value<QObject *>();
    auto *list = popup != nullptr ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    // The popup's list (a list view: it counts) takes the combo box's rows once it shows.
    const auto listed = [&]() { return !list->property("count").isValid() || hasTheRow(list); };
    const auto shown = [&]() { return popup->property("visible").toBool(); };
    // A popup that closes again before its list has the row (something else
    // took the press or the focus on a busy machine) is opened once more.
    bool ready = false;
    for (int attempt = 0; attempt < 3 && list != nullptr && !ready; ++attempt) {
        if (!scrollIntoView(combo) || !click(combo) || !waitOpened(popup))
            return false;
        QTest::qWaitFor([&]() { return listed() || !shown(); }, 10000);
        ready = shown() && listed();
        if (!ready && shown())
            break;
    }
    if (!ready) {
        qWarning("UiTest: the list of combo box \"%s\" has %d rows, not the row %d", qPrintable(objectName),
                 list ? list->property("count").toInt() : -1, index);
        QMetaObject::invokeMethod(popup, "close");
        return false;
    }
    QQuickItem *row = nullptr;
    // The list makes its rows when it is first laid out, which may follow the
    // opening by seconds on a busy machine.
    QElapsedTimer clock;
    clock.start();
    while (list != nullptr && row == nullptr && clock.elapsed() < 10000) {
        if (!QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2 /* Contain */))
            || !QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index)))
            break;
        if (row == nullptr)
            waitForFrame(100);
    }
    if (row == nullptr) {
        qWarning("UiTest: combo box \"%s\" has no row %d (its list has %d)", qPrintable(objectName), index,
                 list ? list->property("count").toInt() : -1);
        QMetaObject::invokeMethod(popup, "close");
        return false;
    }
    waitForFrame();
    return click(row) && waitClosed(popup);
}

bool replaceText(const QString &objectName, const QString &text)
{
    QQuickItem *field = waitForItem(objectName);
    if (!click(field))
        return false;
    keyClick(Qt::Key_A, Qt::ControlModifier);
    keyClick(Qt::Key_Delete);
    keyClicks(text);
    return field->property("text").toString() == text;
}

QPoint fromScreen(const QPoint &screenPoint)
{
    return screenPoint - window()->geometry().topLeft();
}

void waitGeometrySettled(int quietMs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QRect last = window()->geometry();
    QElapsedTimer quiet;
    quiet.start();
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(20);
        const QRect now = window()->geometry();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return;
        }
    }
}

void drag(const QPoint &from, const QList<QPoint> &to)
{
    QQuickWindow *w = window();
    QTest::mouseMove(w, fromScreen(from));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, fromScreen(from));
    QPoint last = from;
    for (const QPoint &point : to) {
        waitGeometrySettled(60);
        QTest::mouseMove(w, fromScreen(point));
        last = point;
    }
    waitGeometrySettled(60);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, fromScreen(last));
    waitGeometrySettled();
}

void wheel(const QPoint &windowPoint, int angleDeltaY, Qt::KeyboardModifiers modifiers)
{
    QQuickWindow *w = window();
    QWheelEvent event(QPointF(windowPoint), QPointF(w->mapToGlobal(windowPoint)), QPoint(), QPoint(0, angleDeltaY),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // On the clock of QTest's mouse events, a little after the last one: a
    // Flickable drops wheel events whose time is not after the last press.
    QTest::lastMouseTimestamp += 20;
    event.setTimestamp(ulong(QTest::lastMouseTimestamp));
    QGuiApplication::sendEvent(w, &event);
}

void activateWindow()
{
    QQuickWindow *w = window();
    if (w == nullptr)
        return;
    // The focus must stay here for a moment: a window shown shortly before
    // (a file dialog) can still take it from the event queue after it has
    // closed, and shortcuts then match nothing. isActive() would also hold
    // while a transient window has the focus.
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer steady;
    steady.start();
    bool asked = false;
    while (clock.elapsed() < 5000) {
        if (QGuiApplication::focusWindow() != w) {
            if (!asked)
                w->requestActivate();
            asked = true;
            steady.restart();
        } else if (steady.elapsed() >= 50) {
            return;
        } else {
            asked = false;
        }
        QTest::qWait(10);
    }
}

void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activateWindow();
    QTest::keyClick(window(), key, modifiers);
}

void keyClicks(const QString &text)
{
    activateWindow();
    for (const QChar c : text)
        QTest::keyClick(window(), c.toLatin1());
}

void waitForFrame(int timeoutMs)
{
    frameOf(window(), timeoutMs);
}

bool waitOpened(QObject *popup, int timeoutMs)
{
    if (popup == nullptr)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!popup->property("opened").toBool()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    // Its layouts are polished before the next frame.
    waitForFrame();
    return true;
}

bool waitClosed(QObject *popup, int timeoutMs)
{
    if (popup == nullptr)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (popup->property("visible").toBool()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

static QObject *popupByName(const QString &name)
{
    if (QObject *object = singleton(name))
        return object;
    return find(name);
}

bool waitOpened(const QString &singletonOrObjectName, int timeoutMs)
{
    return waitOpened(popupByName(singletonOrObjectName), timeoutMs);
}

bool waitClosed(const QString &singletonOrObjectName, int timeoutMs)
{
    return waitClosed(popupByName(singletonOrObjectName), timeoutMs);
}

void resetEffectLists()
{
    // Rows a test resets are no change of the user's: each list keeps its mark.
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const bool edited[2] = {globals->effectListEditedGen1(), globals->effectListEditedGen2()};
    const bool currentEdited = globals->currentEffectListEdited();
    const auto restore = qScopeGuard([=]() {
        globals->setEffectListEditedGen1(edited[0]);
        globals->setEffectListEditedGen2(edited[1]);
        globals->setCurrentEffectListEdited(currentEdited);
    });
    for (uchar generation : {1, 2}) {
        EffectManager::ModelSet &set = EffectManager::Instance()->modelSet(generation);
        set.deviceFilters.setAllFilters(true);
        set.typeFilters.setAllFilters(true);
        set.checkedTypeProxy.updateAllFilters();
        EffectManager::Instance()->clearEffectList(generation, EffectManager::NoneAction);
    }
}

static void dropWaitingRequests()
{
    if (QObject *dialog = singleton(QStringLiteral("AppDialog")))
        QMetaObject::invokeMethod(dialog, "dropWaitingRequests");
}

void closeAllPopups()
{
    // Requests still waiting would take the screen as soon as it is free.
    dropWaitingRequests();
    for (QObject *object : singletons())
        if (object->property("visible").toBool())
            QMetaObject::invokeMethod(object, "close");
    for (QObject *object : singletons())
        waitClosed(object, 2000);
    dropWaitingRequests();
    // A question of the import closed unanswered ends nothing by itself.
    if (!ThreadManager::Instance()->isPedalBusy())
        PedalConnection::Instance()->importOver();
}

// What a failed wait for a dialog reports: the file dialogs and shared popups open.
static QStringList openDialogs()
{
    QStringList open;
    if (QQuickWindow *w = window())
        forEachObject(w->contentItem(), [&open](QObject *object) {
            if (object->property("isOpen").toBool())
                open.append(object->objectName());
        });
    for (QObject *object : singletons())
        if (object->property("visible").toBool())
            open.append(QStringLiteral("%1 \"%2\": \"%3\"")
                            .arg(object->objectName(), object->property("titleText").toString(),
                                 object->property("message").toString()));
    return open;
}

static QObject *openFileDialog(const QString &objectName, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QObject *dialog = find(objectName);
        if (dialog && dialog->property("isOpen").toBool())
            return dialog;
        QTest::qWait(20);
    }
    const QObject *wrapper = find(objectName);
    qWarning("UiTest: file dialog \"%s\" did not open (%s); open now: %s", qPrintable(objectName),
             !wrapper ? "no such dialog" : wrapper->property("_answered").toBool() ? "it was answered" : "not answered",
             qPrintable(openDialogs().join(", ")));
    qWarning("UiTest: the dialogs' last events: %s", qPrintable(dialogHistory().events.join("; ")));
    return nullptr;
}

bool waitFileDialogOpened(const QString &objectName, int timeoutMs)
{
    return openFileDialog(objectName, timeoutMs) != nullptr;
}

static bool answerFileDialog(const QString &objectName, const char *method, const QVariant *url, int timeoutMs)
{
    QObject *dialog = openFileDialog(objectName, timeoutMs);
    if (dialog == nullptr)
        return false;
    const bool done = url ? QMetaObject::invokeMethod(dialog, method, Q_ARG(QVariant, *url))
                          : QMetaObject::invokeMethod(dialog, method);
    // The dialog had the window's focus.
    activateWindow();
    return done;
}

bool acceptFileDialog(const QString &objectName, const QUrl &url, int timeoutMs)
{
    const QVariant value(url);
    return answerFileDialog(objectName, "acceptWith", &value, timeoutMs);
}

bool rejectFileDialog(const QString &objectName, int timeoutMs)
{
    return answerFileDialog(objectName, "reject", nullptr, timeoutMs);
}

void clearStore()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

void writeStore(const QVariantMap &values)
{
    QSettings settings;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
}

QVariant storedValue(const QString &key)
{
    return AppGlobalVaribles::Instance()->settings()->value(key);
}

bool waitStored(const QString &key, const QVariant &value, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (storedValue(key).toString() != value.toString()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

QStringList storedKeys()
{
    QSettings settings;
    settings.sync();
    QSettings onDisk(settings.fileName(), QSettings::IniFormat);
    return onDisk.allKeys();
}

bool setProperty(QObject *object, const char *name, const QVariant &value)
{
    return object != nullptr && object->setProperty(name, value);
}

QVariant property(QObject *object, const char *name)
{
    return object ? object->property(name) : QVariant();
}

// What createQml made and the test still holds, for waitQuiet to look into.
static QList<QPointer<QObject>> &createdObjects()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

QObject *createQml(const QByteArray &qml)
{
    QQmlComponent component(engine());
    component.setData(qml, QUrl(QStringLiteral("qrc:/qml/UiTestObject.qml")));
    QObject *object = component.create();
    if (object == nullptr)
        qWarning("UiTest::createQml: %s", qPrintable(component.errorString()));
    createdObjects().removeAll(nullptr);
    if (object != nullptr)
        createdObjects().append(object);
    return object;
}

std::shared_ptr<VirtualMidiBus> bus()
{
#ifdef PV_HAVE_EMULATOR
    return program().bus;
#else
    return nullptr;
#endif
}

std::shared_ptr<EmulatedPedal> plugPedal(DeviceManager::DeviceNumber model, bool normalMode, int *handle)
{
#ifdef PV_HAVE_EMULATOR
    if (!program().bus)
        return nullptr;
    std::shared_ptr<EmulatedPedal> pedal = program().bus->addPedal(
        PedalProfile::fromCatalog(model), normalMode ? EmulatedPedal::Mode::Normal : EmulatedPedal::Mode::FirmwareUpdate,
        handle);
    // As it comes from the factory: the effects tool bar imports a connected
    // pedal's effect list at once.
    if (pedal)
        pedal->seedFactoryFiles();
    return pedal;
#else
    Q_UNUSED(model)
    Q_UNUSED(normalMode)
    Q_UNUSED(handle)
    return nullptr;
#endif
}

bool waitImportEnded(int timeoutMs)
{
    QObject *readWindow = singleton("ReadProgressWindow");
    if (readWindow == nullptr)
        return false;
    // A connection's import is due from the moment the pedal shows
    // connected until it has run (or was declined): no guess at when it begins.
    const PedalConnection *connection = PedalConnection::Instance();
    const ThreadManager *threads = ThreadManager::Instance();
    return QTest::qWaitFor(
        [&]() {
            return connection->importState() == PedalConnection::NoImport && !threads->isPedalBusy()
                && !readWindow->property("visible").toBool();
        },
        timeoutMs);
}

// A single-shot timer of the window this short is one that waits for a pause
// of the frames (restarted at each frame): it never rests while something
// moves on screen (an indeterminate progress bar) and starts nothing the tests see.
static constexpr int frameSettleTimerMs = 100;

static void pendingTimers(QObject *root, QStringList &busy)
{
    if (root == nullptr)
        return;
    // Items and popups too: a popup's item is a child item of the overlay, not a child object.
    forEachObject(root, [&busy](QObject *object) {
        if (QmlTest::settingsWritePending(object))
            busy << QStringLiteral("a settings write");
        if (object->inherits("QQmlTimer") && object->property("running").toBool()
            && !object->property("repeat").toBool() && object->property("interval").toInt() > frameSettleTimerMs)
            busy << QStringLiteral("a timer of %1 ms").arg(object->property("interval").toInt());
    });
}

QStringList notQuiet(int openDialogs)
{
    QStringList busy;
    const PedalConnection *connection = PedalConnection::Instance();
    const QuitGuard *guard = QuitGuard::Instance();
    // A request waits behind an open dialog as long as the user leaves it open.
    if (connection->waitingRequests() > 0 && connection->openDialogs() == 0)
        busy << QStringLiteral("%1 request(s) waiting").arg(connection->waitingRequests());
    if (connection->openDialogs() != openDialogs)
        busy << QStringLiteral("%1 dialog(s) open").arg(connection->openDialogs());
    const ThreadManager *threads = ThreadManager::Instance();
    if (threads->isPedalBusy() || guard->isBusy())
        busy << QStringLiteral("a pedal job");
    if (threads->isUpdateRunning())
        busy << QStringLiteral("an update check or download");
    // An import held or under way with no dialog open to hold it is about to go on.
    if (connection->importState() != PedalConnection::NoImport && connection->openDialogs() == 0)
        busy << QStringLiteral("an import due");
    if (guard->isPending() && !guard->hasMessagesOnScreen() && !guard->isBusy())
        busy << QStringLiteral("an end of the program due");
    for (QObject *object : singletons())
        if (object->property("visible").toBool() != object->property("opened").toBool())
            busy << object->objectName() + QStringLiteral(" opening or closing");
    if (QQuickWindow *w = window())
        pendingTimers(w->contentItem(), busy);
    for (QObject *object : singletons())
        pendingTimers(object, busy);
    for (QObject *object : qAsConst(createdObjects()))
        pendingTimers(object, busy);
    return busy;
}

bool waitQuiet(int openDialogs, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList busy;
    while (clock.elapsed() <= timeoutMs) {
        busy = notQuiet(openDialogs);
        if (busy.isEmpty()) {
            // What was posted until now (queued hand-overs, Qt.callLater) runs
            // before the answer; quiet only if it started nothing.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            busy = notQuiet(openDialogs);
            if (busy.isEmpty())
                return true;
        }
        QTest::qWait(20);
    }
    qWarning().noquote() << "not quiet after" << timeoutMs << "ms:" << busy.join(QStringLiteral(", "));
    return false;
}

void unplugPedal(int handle)
{
#ifdef PV_HAVE_EMULATOR
    if (program().bus)
        program().bus->unplug(handle);
#else
    Q_UNUSED(handle)
#endif
}

bool chooseModel(DeviceManager::DeviceNumber model)
{
    QQuickItem *combo = item(QStringLiteral("comboBoxDevices"));
    if (combo == nullptr)
        return false;
    if (combo->property("currentIndex").toInt() != int(model)
        && !chooseComboBoxItem(QStringLiteral("comboBoxDevices"), int(model)))
        return false;
    return combo->property("currentIndex").toInt() == int(model);
}

QString temporaryFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

QList<QUrl> openedUrls()
{
    return urlRecorder().urls;
}

void clearOpenedUrls()
{
    urlRecorder().urls.clear();
}

QImage grabWindow()
{
    QQuickWindow *w = window();
    if (w == nullptr)
        return QImage();
    // Let animations started by the last action settle and the scene be drawn.
    QTest::qWait(150);
    return w->grabWindow();
}

QStringList qmlWarnings()
{
    QMutexLocker lock(&warningsMutex);
    return warnings();
}

} // namespace UiTest

// ---------------------------------------------------------------------------
// The effect list and the answer listeners of the effects frame

#include "effectmodel.h"

namespace UiTest {

QStringList checkedEffectNames()
{
    const EffectModel *model = EffectManager::Instance()->effectModel();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row, 0), EffectModel::CheckedRole).toBool())
            names << model->data(model->index(row, 0), EffectModel::NameRole).toString();
    names.sort();
    return names;
}

QStringList questionsNotAtRest()
{
    QStringList busy;
    QObject *dialog = singleton(QStringLiteral("AppDialog"));
    if (dialog == nullptr)
        return {QStringLiteral("no AppDialog")};
    const int waiting = PedalConnection::Instance()->waitingRequests();
    if (waiting > 0)
        busy << QStringLiteral("%1 request(s) waiting").arg(waiting);
    for (QObject *object : singletons())
        if (object->property("visible").toBool())
            busy << object->objectName();
    return busy;
}

QStringList listenersNotAtRest(const QStringList &objectNames)
{
    QStringList busy;
    for (const QString &name : objectNames) {
        QObject *connection = find(name);
        if (connection == nullptr || connection->property("enabled").toBool())
            busy << name;
    }
    return busy;
}

} // namespace UiTest

#include "uitest.moc"
