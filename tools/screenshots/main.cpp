/*
 * Drives the running program through every shot and saves what each shows. The Shots helpers never
 * stop a shot on a problem: they record only the first reason in a file-wide string, which
 * takePicture clears before a shot and reads afterwards to decide whether the picture is saved. A
 * shot may keep a picture taken in the middle of a job through keepPicture, and that picture is
 * preferred over a grab taken after the shot is shown. The main loop runs each pass of language
 * and theme over the shots, undoes each shot and returns to the effects frame before the next one.
 * A plain run then starts itself again for the debug-build shots and merges that run's manifest
 * into its own.
 */
#include "appglobalvaribles.h"
#include "threadmanager.h"
#include "https_testserver.h"
#include "shots.h"
#include "uitest.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>

// Starts the program as the user-interface tests do and writes one picture
// per entry of shots.cpp, in both themes and once in Russian, into a folder,
// with manifest.json naming each picture, the window's size and the tinted
// icon it shows.
// Run it on a display (tests/qml/run_ui_test.sh 1600x900 pedalvault-screenshots --out DIR).
// The pictures of a debug build (the developer frames) come from a second
// run of the tool, started by the first with --debug-build.

namespace {
// The first reason the current shot fails, or empty; later reasons are dropped until takeFailure
// empties it.
QString failure;
} // namespace

// A singleton that cannot be found counts as not visible.
bool Shots::popupVisible(const QString &singleton)
{
    QObject *popup = UiTest::singleton(singleton);
    return popup != nullptr && popup->property("visible").toBool();
}

void Shots::fail(const QString &why)
{
    // Only the first reason is kept, so the report names the step that went wrong first.
    if (failure.isEmpty())
        failure = why;
}

// Returns ok unchanged, so callers can write "if (!require(...)) return;".
bool Shots::require(bool ok, const QString &why)
{
    if (!ok)
        fail(why);
    return ok;
}

// Returns the recorded reason and empties it; called before a shot to drop old reasons and after
// it to read new ones.
QString Shots::takeFailure()
{
    const QString why = failure;
    failure.clear();
    return why;
}

// Switches with the side button when it is visible, otherwise by setting the window's frame index
// directly.
void Shots::showFrame(const QString &sideButton, int frameIndex)
{
    QQuickItem *button = UiTest::item(sideButton);
    if (button && button->isVisible())
        UiTest::click(button);
    else
        UiTest::window()->setProperty("layoutMainFrameCurrentIndex", frameIndex);
    // Away from the button, so the picture shows it without the hover shade.
    QTest::mouseMove(UiTest::window(), QPoint(UiTest::window()->width() / 2, UiTest::window()->height() / 2));
    // Open questions and an open AppDialog are reported, not closed: a shot that leaves one open
    // fails here.
    QStringList inTheWay = UiTest::questionsNotAtRest();
    if (popupVisible("AppDialog"))
        inTheWay << QStringLiteral("\"%1\"").arg(UiTest::singleton("AppDialog")->property("message").toString());
    require(inTheWay.isEmpty(), QStringLiteral("%1 in the way of frame %2").arg(inTheWay.join(", ")).arg(frameIndex));
    // Waits at most 3 s for the frames item to reach the index; on timeout waitUntil records "not
    // reached in 3 s: frame N shown".
    waitUntil([frameIndex] { return UiTest::item("frames")->property("currentIndex").toInt() == frameIndex; },
              QStringLiteral("frame %1 shown").arg(frameIndex), 3000);
}

// Sets the fields first, so the popup's texts are already in place when it opens.
void Shots::openPopup(const QString &singleton, const QVariantMap &fields)
{
    QObject *popup = UiTest::singleton(singleton);
    if (!require(popup != nullptr, QStringLiteral("no popup %1").arg(singleton)))
        return;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        popup->setProperty(it.key().toLatin1().constData(), it.value());
    QMetaObject::invokeMethod(popup, "open");
    require(UiTest::waitOpened(popup), QStringLiteral("%1 did not open").arg(singleton));
}

void Shots::setGlobal(const char *name, const QVariant &value)
{
    AppGlobalVaribles::Instance()->setProperty(name, value);
}

// The plain number is cast to the device enumeration before it is handed to the model chooser.
void Shots::chooseModel(int model)
{
    require(UiTest::chooseModel(DeviceManager::DeviceNumber(model)),
            QStringLiteral("model %1 not chosen with the model chooser").arg(model));
}

void Shots::click(const QStringList &objectNames)
{
    for (const QString &name : objectNames)
        require(UiTest::click(name), QStringLiteral("no visible, enabled item \"%1\" to click").arg(name));
}

void Shots::type(const QString &objectName, const QString &text)
{
    require(UiTest::replaceText(objectName, text), QStringLiteral("\"%1\" not typed into %2").arg(text, objectName));
}

namespace {
int connectedHandle = -1;
}

// The emulated pedal is plugged in only once and its handle is kept for every later shot; a failed
// plug leaves the handle at -1, so the next call tries again.
void Shots::withTheG1Four()
{
    if (connectedHandle < 0 && !UiTest::plugPedal(DeviceManager::G1_Four, true, &connectedHandle))
        connectedHandle = -1;
    if (!require(connectedHandle >= 0, "no emulated G1 Four plugged in"))
        return;
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Settled means the G1 Four is chosen and connected in normal mode, no question is open and
    // the pedal is not busy.
    const auto settled = [globals] {
        return globals->currentDeviceIndex() == DeviceManager::G1_Four && globals->isDeviceConnected()
               && globals->isNormalMode() && UiTest::questionsNotAtRest().isEmpty()
               && !ThreadManager::Instance()->isPedalBusy();
    };
    // The quick path, when the pedal already stands so: settled() must still hold after waiting
    // for a running import to end.
    if (settled() && UiTest::waitImportEnded() && settled())
        return;
    // Chosen as the user does: the model chooser also tells whether it is connected.
    chooseModel(DeviceManager::G1_Four);
    // The search finds it, and its import follows, without saving the list
    // where it asks first. The import starts a turn or two after the
    // connection, later on a busy machine: settled once it has stayed so.
    QElapsedTimer calm;
    // The calm timer restarts whenever the state is not settled, so the wait ends only after 600
    // ms in a row of settled turns; settled at 0 ms, busy at 300 ms and settled again at 1000 ms
    // ends the wait at 1600 ms.
    waitUntil(
        [&settled, &calm] {
            // The save question before an import is answered with "Don't save" on any turn it
            // shows.
            if (Shots::popupVisible("AppDialog") && UiTest::item("appDialogButtonDontSave")->isVisible())
                UiTest::click("appDialogButtonDontSave");
            if (!settled())
                calm.invalidate();
            else if (!calm.isValid())
                calm.start();
            return calm.isValid() && calm.elapsed() >= 600;
        },
        "the G1 Four chosen, connected and imported");
}

// -1 until withTheG1Four has plugged the pedal in.
int Shots::connectedPedalHandle()
{
    return connectedHandle;
}

namespace {
// Set by keepPicture during a job and emptied by takeKeptPicture, so a kept picture serves a
// single shot only.
QImage keptPicture;
QJsonObject keptState;

// What the picture shows, for the manifest: the model chosen, whether it is
// connected, and the shared popups open with the message of each.
QJsonObject stateNow()
{
    QJsonObject popups;
    // Each shared popup that is visible is listed with its message.
    for (const QString &name : AppStartup::qmlSingletonNames()) {
        if (Shots::popupVisible(name))
            popups.insert(name, UiTest::singleton(name)->property("message").toString());
    }
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return QJsonObject{{"model", int(globals->currentDeviceIndex())},
                       {"connected", globals->isDeviceConnected()},
                       {"popups", popups}};
}
} // namespace

void Shots::keepPicture(const QImage &picture)
{
    // The state is taken with the picture, so the manifest describes the moment of the grab and
    // not the end of the job.
    keptPicture = picture;
    keptState = stateNow();
}

// Emptied on taking, so the next shot grabs its own picture unless it keeps one.
QImage Shots::takeKeptPicture()
{
    QImage picture = keptPicture;
    keptPicture = QImage();
    return picture;
}

// A singleton of that name is tried first, then an object name.
void Shots::setProperties(const QString &singletonOrObjectName, const QVariantMap &values)
{
    QObject *object = UiTest::singleton(singletonOrObjectName);
    if (object == nullptr)
        object = UiTest::find(singletonOrObjectName);
    if (!require(object != nullptr, QStringLiteral("no object %1").arg(singletonOrObjectName)))
        return;
    // QObject::setProperty returns false for a name the object does not declare, so a misspelt
    // property is reported here.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        require(object->setProperty(it.key().toLatin1().constData(), it.value()),
                QStringLiteral("%1 has no property %2").arg(singletonOrObjectName, it.key()));
}

void Shots::scrollTo(const QString &objectName)
{
    require(UiTest::scrollIntoView(UiTest::item(objectName)), QStringLiteral("%1 not scrolled into view").arg(objectName));
}

// Polls every 50 ms with QTest::qWait, which keeps the event loop turning; the timeout is given in
// seconds in the failure, 3000 ms as "3 s".
bool Shots::waitUntil(const std::function<bool()> &done, const QString &what, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs) {
            fail(QStringLiteral("not reached in %1 s: %2").arg(timeoutMs / 1000.0).arg(what));
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

// Matches the start of the message, so a message with extra detail after the expected text still
// counts.
bool Shots::waitForMessage(const QString &popup, const QString &message)
{
    QObject *object = UiTest::singleton(popup);
    if (!require(object != nullptr, QStringLiteral("no popup %1").arg(popup)))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!object->property("opened").toBool() || !object->property("message").toString().startsWith(message)) {
        // A fixed 20 s; the failure tells whether the popup was open and which message it held
        // instead.
        if (clock.elapsed() >= 20000) {
            fail(QStringLiteral("%1 does not show \"%2\" (%3 \"%4\")")
                     .arg(popup, message, object->property("opened").toBool() ? "it shows" : "closed, its message",
                          object->property("message").toString()));
            return false;
        }
        QTest::qWait(50);
    }
    // One more frame is drawn so the picture shows the text that has just been set.
    UiTest::waitForFrame();
    return true;
}

namespace {

// The update window downloads as it opens: a server that never answers keeps it at 0 %.
bool startSilentUpdateServer(const QString &folder, QObject *parent)
{
    QString error;
    // On failure nothing is routed and the update address is left unchanged.
    HttpsTestServer *server = HttpsTestServer::startTrusted(folder, parent, &error);
    if (server == nullptr)
        return false;
    // A held route takes the request for the setup file and never answers it.
    HttpsTestServer::Route hold;
    hold.hold = true;
    server->setRoute("/setup.bin", hold);
    AppGlobalVaribles::Instance()->setAppUpdateUrl(server->origin() + "/setup.bin");
    return true;
}

// The window at the size asked for: "minimum" (the least the window allows in
// the language shown) or WIDTHxHEIGHT; empty leaves it as it started.
bool sizeWindow(const QString &asked)
{
    // "minimum" takes the window's minimum size; "1600x900" splits into 1600 and 900; "1600" has
    // one part and is refused.
    if (asked.isEmpty())
        return true;
    QQuickWindow *window = UiTest::window();
    QSize size = window->minimumSize();
    if (asked != QLatin1String("minimum")) {
        const QStringList parts = asked.split(QLatin1Char('x'));
        if (parts.size() != 2)
            return false;
        size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (!size.isValid())
        return false;
    // A maximised start (a small screen) is made normal first.
    QObject *settings = UiTest::singleton("AppSettings");
    // A window state other than 0 is first made normal; geometry is left to settle before and
    // after the resize.
    if (settings->property("windowState").toInt() != 0)
        QMetaObject::invokeMethod(window, "changeStateToNormal");
    UiTest::waitGeometrySettled();
    window->resize(size);
    UiTest::waitGeometrySettled();
    UiTest::waitForFrame();
    return true;
}

// As the user picks a language in the settings frame: 0 English, 1 Russian.
void chooseLanguage(int row)
{
    // Calls the settings frame's QML function with the row as a QVariant.
    QMetaObject::invokeMethod(UiTest::find("settingsFrame"), "chooseLanguage", Q_ARG(QVariant, row));
}

// The probe item's rectangle in scene coordinates and the colour of its AppColors role, by name;
// empty when the shot names no item or it is not found.
QJsonObject probeOf(const Shot &shot)
{
    QQuickItem *item = shot.probeItem.isEmpty() ? nullptr : UiTest::item(shot.probeItem);
    if (item == nullptr)
        return QJsonObject();
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QColor color = UiTest::singleton("AppColors")->property(shot.probeRole.toLatin1().constData()).value<QColor>();
    return QJsonObject{{"item", shot.probeItem}, {"role", shot.probeRole}, {"color", color.name()},
                       {"x", int(rect.x())}, {"y", int(rect.y())},
                       {"width", int(rect.width())}, {"height", int(rect.height())}};
}

// Brings the shot on screen from the G1 Four connected and writes its
// picture and, into `state`, what it shows; the reason it does not show what
// it is named, or empty.
QString takePicture(const Shot &shot, const QString &path, QJsonObject &state)
{
    Shots::takeFailure();
    Shots::withTheG1Four();
    shot.show();
    if (!shot.probeItem.isEmpty()) {
        QQuickItem *probe = UiTest::item(shot.probeItem);
        Shots::require(probe != nullptr && probe->isVisible(), QStringLiteral("no visible item \"%1\"").arg(shot.probeItem));
    }
    // A picture kept during a job wins; otherwise the window is grabbed as the shot left it.
    QImage picture = Shots::takeKeptPicture();
    state = keptState;
    if (picture.isNull()) {
        picture = UiTest::grabWindow();
        state = stateNow();
    }
    // A recorded failure wins over writing: the picture is not saved, and the reason is returned.
    const QString why = Shots::takeFailure();
    if (!why.isEmpty())
        return why;
    if (picture.isNull() || !picture.save(path))
        return QStringLiteral("not written");
    return QString();
}

// The debug build's pictures: the tool once more, started as such a build,
// into the same folder; its pictures join the list.
bool takeDebugBuildPictures(const QCoreApplication &app, const QCommandLineParser &parser, const QString &out,
                            QJsonArray &pictures)
{
    // The child gets the same folder and the options that choose shots, window and passes, plus
    // --debug-build so it takes only the debug-build shots.
    QStringList arguments{"--out", out, "--debug-build"};
    if (parser.isSet("only"))
        arguments << "--only" << parser.value("only");
    if (parser.isSet("frameless"))
        arguments << "--frameless";
    if (parser.isSet("window"))
        arguments << "--window" << parser.value("window");
    if (parser.isSet("russian-dark"))
        arguments << "--russian-dark";
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(app.applicationFilePath(), arguments);
    // A child that runs over 240 s, crashes or exits with a non-zero code counts as one failure.
    if (!tool.waitForFinished(240000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::fprintf(stderr, "screenshots: the debug build's pictures failed\n");
        return false;
    }
    // The child's manifest entries are appended to this run's list and its file removed, so only
    // manifest.json remains.
    QFile manifest(out + "/manifest-debug-build.json");
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    for (const QJsonValue &picture : QJsonDocument::fromJson(manifest.readAll()).object().value("pictures").toArray())
        pictures.append(picture);
    manifest.remove();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Called before the QGuiApplication is constructed.
    UiTest::prepareApplication();
    QGuiApplication app(argc, argv);
    AppStartup::setApplicationNames();

    QCommandLineParser parser;
    parser.setApplicationDescription("Pictures of every frame and shared popup, in both themes and once in Russian.");
    parser.addHelpOption();
    parser.addOption({"out", "Folder for the pictures.", "folder"});
    parser.addOption({"only", "Only the pictures whose name contains this text.", "text"});
    parser.addOption({"frameless", "The frameless window (as on Windows)."});
    parser.addOption({"debug-build", "Only the pictures of a debug build (the tool runs itself so for them)."});
    parser.addOption({"window", "The window's size for the pictures: \"minimum\" (in each language) or WIDTHxHEIGHT.",
                      "size"});
    parser.addOption({"russian-dark", "Russian in the dark theme too."});
    parser.process(app);
    const QString out = parser.value("out");
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "screenshots: --out names no usable folder\n");
        return 2;
    }

    // Folder for the test server's files, removed when main returns.
    QTemporaryDir scratch;
    UiTest::StartOptions options;
    // As an installation: a web site named, so its links and buttons show.
    options.settings = {{"main/checkUpdatesOnStartup", false},
                        {"main/webSiteUrl", "https://pedalvault.example.org"},
                        {"main/emailAddress", "pedalvault@example.org"},
                        {"main/chatUrl", "https://chat.example.org/pedalvault"},
                        {"main/socialPageUrl", "https://social.example.org/pedalvault"}};
    if (parser.isSet("frameless"))
        options.windowVariant = AppStartup::WindowVariant::Frameless;
    const bool debugBuild = parser.isSet("debug-build");
    options.isDebug = debugBuild;
    if (!UiTest::start(options)) {
        std::fprintf(stderr, "screenshots: the window did not show\n");
        return 1;
    }
    // Started after the program, so the update address it sets reaches the running program.
    startSilentUpdateServer(scratch.path(), &app);

    QObject *settings = UiTest::singleton("AppSettings");
    QJsonArray pictures;
    int failed = 0;
    // English in both themes, then Russian once (in the light theme), where its
    // longer texts would show any layout they break.
    QList<QPair<QString, QString>> passes{{"en", "light"}, {"en", "dark"}, {"ru", "light"}};
    if (parser.isSet("russian-dark"))
        passes.append(qMakePair(QStringLiteral("ru"), QStringLiteral("dark")));
    for (const auto &pass : passes) {
        const QString language = pass.first;
        const QString theme = pass.second;
        // themeIndex 0 is light and 1 dark; the language is then chosen as the user would.
        settings->setProperty("themeIndex", theme == "light" ? 0 : 1);
        chooseLanguage(language == "ru" ? 1 : 0);
        // Sized again on each pass, since the minimum size differs with the language.
        if (!sizeWindow(parser.value("window"))) {
            std::fprintf(stderr, "screenshots: --window %s is no size\n", qPrintable(parser.value("window")));
            return 2;
        }
        // A run takes only the shots of its build kind, and with --only only names containing that
        // text.
        for (const Shot &shot : Shots::all()) {
            if (shot.debugBuild != debugBuild || (parser.isSet("only") && !shot.name.contains(parser.value("only"))))
                continue;
            // "effects-write-progress" gives "effects-write-progress-light.png" in English and
            // "effects-write-progress-ru-light.png" in Russian.
            const QString file = language == "en" ? QStringLiteral("%1-%2.png").arg(shot.name, theme)
                                                  : QStringLiteral("%1-%2-%3.png").arg(shot.name, language, theme);
            QJsonObject state;
            const QString why = takePicture(shot, out + "/" + file, state);
            if (!why.isEmpty()) {
                std::fprintf(stderr, "screenshots: %s: %s\n", qPrintable(file), qPrintable(why));
                ++failed;
            } else {
                // Width and height are read back from the saved file's header.
                pictures.append(QJsonObject{{"file", file}, {"name", shot.name}, {"theme", theme},
                                            {"language", language}, {"probe", probeOf(shot)}, {"state", state},
                                            {"width", QImageReader(out + "/" + file).size().width()},
                                            {"height", QImageReader(out + "/" + file).size().height()}});
            }
            // The shot's undoing runs whether or not its picture failed; then popups are closed
            // and the effects frame shown, so every shot starts from the same place.
            if (shot.after)
                shot.after();
            UiTest::closeAllPopups();
            Shots::showFrame("sideButtonEffects", 0);
            // A failure while undoing is counted apart from the picture's own.
            const QString afterwards = Shots::takeFailure();
            if (!afterwards.isEmpty()) {
                std::fprintf(stderr, "screenshots: %s: after the picture: %s\n", qPrintable(file), qPrintable(afterwards));
                ++failed;
            }
            // Each file name is printed, failed or not, to show progress.
            std::printf("%s\n", qPrintable(file));
        }
    }
    chooseLanguage(0);
    // The window's size is read before finish and recorded in the manifest.
    const QSize size = UiTest::window()->size();
    UiTest::finish();
    // Only the plain run starts the child, so the child does not start another.
    if (!debugBuild && !takeDebugBuildPictures(app, parser, out, pictures))
        ++failed;
    // The manifest is written even when shots failed; the exit code is 1 if any did.
    QFile manifest(out + (debugBuild ? "/manifest-debug-build.json" : "/manifest.json"));
    if (!manifest.open(QIODevice::WriteOnly))
        return 1;
    manifest.write(QJsonDocument(QJsonObject{{"windowWidth", size.width()}, {"windowHeight", size.height()},
                                             {"pictures", pictures}})
                       .toJson());
    manifest.close();
    return failed == 0 ? 0 : 1;
}
