#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class AppScreenInfo;
class QGuiApplication;
class QQmlApplicationEngine;

// The program's start-up, shared by main and the user-interface tests: the
// application attributes and names, then one function that registers fonts,
// QML names and native singletons, starts the pedal search, mounts the data
// bundles and loads the root document, in that order.
class AppStartup
{
public:
    // Which main window the QML type AppMainWindow is: the frameless one with
    // its own title bar (Windows) or a plain window framed by the system.
    enum class WindowVariant { Frameless, Plain };

    struct Options {
        WindowVariant windowVariant = platformWindowVariant();
        // Folder of the data bundles, relative to the working directory.
        QString dataFolder = QStringLiteral("./data/");
        QUrl rootDocument = QUrl(QStringLiteral("qrc:/qml/main.qml"));
    };

    static WindowVariant platformWindowVariant();
    static QString mainWindowFile(WindowVariant variant);
    // Names of the QML singletons of qml/Common, in registration order.
    static QStringList qmlSingletonNames();
    static QString qmlSingletonFile(const QString &name);

    // Before the application object exists: high-DPI attributes, style, text rendering.
    static void prepareApplication();
    // Organisation, domain and application name (they also name the settings store).
    static void setApplicationNames();

    // Everything between the application object and the event loop. The
    // returned screen information lives until the caller has ended the pedal
    // search after the event loop (see finish()).
    static std::unique_ptr<AppScreenInfo> start(QGuiApplication *application, QQmlApplicationEngine *engine,
                                                const Options &options);
    static std::unique_ptr<AppScreenInfo> start(QGuiApplication *application, QQmlApplicationEngine *engine);
    // The event loop, with SIGTERM and SIGINT turned into requests to quit
    // while it runs (one caught since QuitOnSignal::catchSignals() as soon as
    // it runs); returns its exit code.
    static int exec(QGuiApplication *application);
    // After the event loop: stops the pedal search and waits for its thread,
    // ends an update job still running, then releases the screen information.
    static void finish(std::unique_ptr<AppScreenInfo> &screenInfo);

    // Part of start(), for tests of single QML components: the QML
    // singletons of qml/Common and the window type.
    static void registerQmlTypes(WindowVariant windowVariant);

private:
    static void registerNativeSingletons();
    // Qt.quit and Qt.exit of the QML go through QuitGuard, which keeps them
    // until a pedal operation under way has ended.
    static void routeQuitRequests(QQmlApplicationEngine *engine);
};
