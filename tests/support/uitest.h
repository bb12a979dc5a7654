#pragma once

#include "appstartup.h"
#include "devicemanager.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtTest>

#include <memory>

class EmulatedPedal;
class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class VirtualMidiBus;

// Tests of the user interface in a real window: the real root document with
// the real native singletons, started by the program's own start-up. One
// start per process (the singletons live until the process ends), so each
// start scenario is a test case of its own (see tests/qml/CMakeLists.txt).
// Controls are found by objectName and driven by real mouse and key events.
namespace UiTest {

struct StartOptions {
    // Keys ("category/name") and values written to an emptied store before the start.
    QVariantMap settings;
    AppStartup::WindowVariant windowVariant = AppStartup::WindowVariant::Plain;
    // Folder of the data bundles; empty: the generated ones of the build.
    QString dataFolder;
    // Leave the store as the previous run left it instead of emptying it.
    bool keepStore = false;
    // The build's debug and test flags as the program sees them (they decide
    // which developer frames the side bar offers). Fixed here, so that the
    // tests behave alike in every build type; a test that sets them must not
    // use the native singletons before the start.
    bool isDebug = false;
    bool isTest = false;
};

// Before the application object: what main sets up, plus the test's platform checks.
void prepareApplication();

// Starts the program once per process and waits for the main window to be
// exposed and active. A pedal bus is always installed first, so the pedal
// search sees emulated pedals only. False (with a test failure message) when
// the window did not show.
bool start(const StartOptions &options = StartOptions());
bool isStarted();
// Ends the pedal search (as main does after its event loop).
void finish();

// The program's requests to end (Qt.quit from the QML). They are counted,
// not obeyed, so a test goes on after the program asked to end.
int quitRequests();
// Runs the event loop as main does (SIGTERM and SIGINT ask the program to
// end), obeying the program's end of it; returns the loop's exit code, or -99
// when nothing ended it in time.
int runEventLoop(int timeoutMs);
// The exit codes of the ends of the event loop that the program carried out
// (QuitGuard), obeyed or not.
QList<int> exits();

QQmlApplicationEngine *engine();
QQuickWindow *window();
// A QML singleton of the program by its name ("AppDialog", "AppSettings", ...).
QObject *singleton(const QString &name);

// The screens the case asked for (PV_UI_SCREEN, "1280x720" or two side by
// side, "1920x1080+1280x1024"), and a scale of 1.
bool checkScreen();

// Finds an object by objectName in the window (popups included) and in the
// QML singletons; null when there is none. Of items of the same name a
// visible one is found before a hidden one.
QObject *find(const QString &objectName);
QQuickItem *item(const QString &objectName);
// Waits until the named object exists, is visible and (for items) enabled.
QQuickItem *waitForItem(const QString &objectName, int timeoutMs = 5000);

// Scrolls the nearest flickable area (a ScrollView's too) that holds the
// item until the whole item is in view; true when it is.
bool scrollIntoView(QQuickItem *item);

// A combo box: waits until it has the row (a model fills in after the start),
// opens it with a click and clicks the row of the index in its list.
bool chooseComboBoxItem(const QString &objectName, int index);
// A text field: clicks it, selects all and types the text over it.
bool replaceText(const QString &objectName, const QString &text);

// Real mouse events at an item's centre (or at a point in its coordinates).
bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);
bool click(const QString &objectName, Qt::MouseButton button = Qt::LeftButton);
bool doubleClick(QQuickItem *item);
QPoint sceneCentre(QQuickItem *item);
// Presses at a window point, moves to the given points one by one (each
// move waits until the window has taken the previous change), releases at the last.
void drag(const QPoint &from, const QList<QPoint> &to);
// The window point a screen point falls on, as the window knows itself now.
QPoint fromScreen(const QPoint &screenPoint);
// Processes events until the window's geometry has stopped changing.
void waitGeometrySettled(int quietMs = 150, int timeoutMs = 3000);

// A wheel turn (angle in eighths of a degree, 120 per notch; positive turns
// away from the user) at a window point.
void wheel(const QPoint &windowPoint, int angleDeltaY, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Key events to the window's focus item; activates the window first.
void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void keyClicks(const QString &text);
void activateWindow();

// Popups: wait for `opened` after opening and for `visible` false after closing.
// The limits allow for a machine that runs the suite's other windows too:
// they return as soon as the popup is there.
bool waitOpened(QObject *popup, int timeoutMs = 15000);
bool waitClosed(QObject *popup, int timeoutMs = 15000);
bool waitOpened(const QString &singletonOrObjectName, int timeoutMs = 15000);
bool waitClosed(const QString &singletonOrObjectName, int timeoutMs = 15000);
// Waits until the window has drawn a new frame (layouts are polished by then).
void waitForFrame(int timeoutMs = 1000);
// Closes every shared popup that is open (between test functions).
void closeAllPopups();
// Every filter on and nothing chosen, in both generations; the lists keep their edited marks.
void resetEffectLists();

// The file-dialog wrapper (qml/Common/AppFileDialog.qml): waits until the named
// one is open, then answers it with the URL as the user would, or cancels it.
// The first dialog of a process compiles the dialog's QML, which takes seconds
// on a loaded machine, hence the long default wait.
bool waitFileDialogOpened(const QString &objectName, int timeoutMs = 30000);
bool acceptFileDialog(const QString &objectName, const QUrl &url, int timeoutMs = 30000);
bool rejectFileDialog(const QString &objectName, int timeoutMs = 30000);

// The settings store.
void clearStore();
void writeStore(const QVariantMap &values);
// What the native code reads for a key (AppGlobalVaribles::settings).
QVariant storedValue(const QString &key);
// Waits until the native reader sees the value (the QML writes about 0.5 s later).
bool waitStored(const QString &key, const QVariant &value, int timeoutMs = 3000);
// Writes the store to disk and returns the keys present in it.
QStringList storedKeys();

// Sets a property of a QML object or singleton and reads one back.
bool setProperty(QObject *object, const char *name, const QVariant &value);
QVariant property(QObject *object, const char *name);
// Creates a small QML object in the program's engine (imports included in `qml`).
QObject *createQml(const QByteArray &qml);

// Emulated pedals on the in-process bus the program's search scans; a
// plugged pedal holds its factory files (a second-generation pedal its
// effect list).
std::shared_ptr<VirtualMidiBus> bus();
std::shared_ptr<EmulatedPedal> plugPedal(DeviceManager::DeviceNumber model, bool normalMode = true,
                                         int *handle = nullptr);
// Waits until the import that a pedal connecting in normal mode calls for
// (if any) has run, or was declined; false after timeoutMs, also where it
// waits for an answer.
bool waitImportEnded(int timeoutMs = 20000);
void unplugPedal(int handle);
// Waits until the program has nothing under way, before a check that
// something did not happen: no request waiting for its turn and no import due
// unless an open dialog holds them back; no pedal job or wait of one and no
// update check or download; no kept request to end that nothing holds back;
// exactly `openDialogs` of the program's dialogs open and no shared popup
// opening or closing; no single-shot timer of the window (or of what createQml
// made) and no settings write pending. Then serves the events posted until
// then and looks again. False (with what is still under way in the log)
// after timeoutMs.
bool waitQuiet(int openDialogs = 0, int timeoutMs = 20000);
// What keeps the program from being quiet as waitQuiet means it; empty when quiet.
QStringList notQuiet(int openDialogs = 0);
// Chooses a model in the top tool bar's model chooser with the mouse, as the
// user does; true once it is the chosen one.
bool chooseModel(DeviceManager::DeviceNumber model);

// A folder in the test's temporary folder that lives until the process ends.
QString temporaryFolder();

// Addresses the program asked the system to open (links, the download and
// donation pages); the harness takes them instead of a browser.
QList<QUrl> openedUrls();
void clearOpenedUrls();

// The window as it is drawn now, after the scene has settled.
QImage grabWindow();

// QML warnings and errors printed since the start (binding errors, unknown
// types, missing files...), for the checks that the window started cleanly.
QStringList qmlWarnings();

} // namespace UiTest

// The effect list and the answer listeners of the effects frame.
namespace UiTest {

// Names of the checked effects of the current effect model, sorted.
QStringList checkedEffectNames();
// What keeps the shared dialogs from rest: requests waiting for their turn
// and the shared dialogs still open; empty when every question was answered.
QStringList questionsNotAtRest();
// Those of the named answer listeners (Connections, disabled at rest) that
// are missing or still enabled: empty when every answer reached its listener.
QStringList listenersNotAtRest(const QStringList &objectNames);

} // namespace UiTest

// main() of a user-interface test: the program's application set-up, then QtTest.
#define PV_UI_TEST_MAIN(TestObject)                                                                                    \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        UiTest::prepareApplication();                                                                                  \
        QGuiApplication app(argc, argv);                                                                               \
        AppStartup::setApplicationNames();                                                                             \
        TestObject test;                                                                                               \
        const int result = QTest::qExec(&test, argc, argv);                                                            \
        UiTest::finish();                                                                                              \
        return result;                                                                                                 \
    }
