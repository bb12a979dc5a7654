/*
 * Brings the QML application up and takes it down in stages. prepareApplication sets process-wide
 * Qt attributes and the style, and setApplicationNames gives QCoreApplication the same names as
 * the settings store. start registers fonts, QML types, singletons and providers, then loads the
 * root document. exec runs the event loop under a signal-to-quit guard, and finish ends background
 * work before dropping the screen info. start returns the AppScreenInfo that QML sees as a
 * singleton; the caller holds it and passes it back to finish.
 */
#include "appstartup.h"

#include "appglobalvaribles.h"
#include "appscreeninfo.h"
#include "customeffectmanager.h"
#include "devicemanager.h"
#include "guithread.h"
#include "incubationcontroller.h"
#include "drummanager.h"
#include "effectlistowner.h"
#include "effectmanager.h"
#include "filedialogsupport.h"
#include "followingmodel.h"
#include "logger.h"
#include "pedalconnection.h"
#include "quitguard.h"
#include "quitonsignal.h"
#include "radialbar.h"
#include "startupresources.h"
#include "threadmanager.h"
#include "tintedimageprovider.h"
#include "translator.h"
#include "updater.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml>

namespace {

// The name serves both as module URI and as type name at version 1.0, so QML imports X 1.0 and
// refers to X; the engine does not take ownership of the instance.
template <typename T>
void registerSingleton(const char *name, T *instance)
{
    qmlRegisterSingletonInstance(name, 1, 0, name, instance);
}

} // namespace

AppStartup::WindowVariant AppStartup::platformWindowVariant()
{
#ifdef Q_OS_WIN
    // Windows gets the frameless window, every other platform the plain one.
    return WindowVariant::Frameless;
#else
    return WindowVariant::Plain;
#endif
}

QString AppStartup::mainWindowFile(WindowVariant variant)
{
    return variant == WindowVariant::Frameless
               ? QStringLiteral("qrc:/qml/AppMainWindow/OS_Windows/AppMainWindow.qml")
               : QStringLiteral("qrc:/qml/AppMainWindow/OS_Other/AppMainWindow.qml");
}

// Each name is both the QML module URI and the file name under qrc:/qml/Common, so a new singleton
// needs a file of the same name.
QStringList AppStartup::qmlSingletonNames()
{
    return {QStringLiteral("AppSettings"),         QStringLiteral("AppColors"),
            QStringLiteral("AppDialog"),           QStringLiteral("EffectProperty"),
            QStringLiteral("UpdateProgramWindow"), QStringLiteral("WriteProgressWindow"),
            QStringLiteral("WriteDoubleProgressWindow"), QStringLiteral("ReadProgressWindow"),
            QStringLiteral("ReadAllPatchesProgressWindow"), QStringLiteral("DeviceModeDialog"),
            QStringLiteral("UpdateMessageDialog")};
}

QString AppStartup::qmlSingletonFile(const QString &name)
{
    // For example, "AppColors" gives qrc:/qml/Common/AppColors.qml.
    return QStringLiteral("qrc:/qml/Common/%1.qml").arg(name);
}

void AppStartup::prepareApplication()
{
    // These attributes take effect only when set before the QGuiApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // PassThrough keeps a fractional factor such as 1.25 instead of rounding it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

void AppStartup::setApplicationNames()
{
    QCoreApplication::setOrganizationName(AppGlobalVaribles::organizationName());
    QCoreApplication::setOrganizationDomain(AppGlobalVaribles::organizationDomain());
    QCoreApplication::setApplicationName(AppGlobalVaribles::applicationName());
}

void AppStartup::registerQmlTypes(WindowVariant windowVariant)
{
    // The URI of each module is the type's own name.
    for (const QString &name : qmlSingletonNames()) {
        // The byte array keeps the Latin-1 bytes alive while the call reads them through
        // constData().
        const QByteArray uri = name.toLatin1();
        qmlRegisterSingletonType(QUrl(qmlSingletonFile(name)), uri.constData(), 1, 0, uri.constData());
    }
    qmlRegisterType(QUrl(mainWindowFile(windowVariant)), "AppMainWindow", 1, 0, "AppMainWindow");
}

void AppStartup::registerNativeSingletons()
{
    registerSingleton("AppGlobalVaribles", AppGlobalVaribles::Instance());
    registerSingleton("DeviceManager", DeviceManager::Instance());
    registerSingleton("EffectManager", EffectManager::Instance());
    registerSingleton("DrumManager", DrumManager::Instance());
    registerSingleton("CustomEffectManager", CustomEffectManager::Instance());
    registerSingleton("ThreadManager", ThreadManager::Instance());
    registerSingleton("QuitGuard", QuitGuard::Instance());
    registerSingleton("PedalConnection", PedalConnection::Instance());
    registerSingleton("EffectListOwner", EffectListOwner::Instance());
}

void AppStartup::routeQuitRequests(QQmlApplicationEngine *engine)
{
    // Removes the engine's own quit and exit connections to the application so that only QuitGuard
    // decides; quit maps to exit code 0.
    QObject::disconnect(engine, &QQmlEngine::quit, QCoreApplication::instance(), nullptr);
    QObject::disconnect(engine, &QQmlEngine::exit, QCoreApplication::instance(), nullptr);
    QuitGuard *guard = QuitGuard::Instance();
    QObject::connect(engine, &QQmlEngine::quit, guard, [guard]() { guard->requestQuit(0); });
    QObject::connect(engine, &QQmlEngine::exit, guard, [guard](int exitCode) { guard->requestQuit(exitCode); });
}

std::unique_ptr<AppScreenInfo> AppStartup::start(QGuiApplication *application, QQmlApplicationEngine *engine,
                                                 const Options &options)
{
    const QString fontFamily = StartupResources::registerFonts();
    if (!fontFamily.isEmpty())
        QGuiApplication::setFont(QFont(fontFamily));

    registerQmlTypes(options.windowVariant);

    // The caller owns it through the returned pointer and keeps it alive while QML runs; finish
    // resets it.
    auto screenInfo = std::make_unique<AppScreenInfo>(application);
    qmlRegisterSingletonInstance("AppScreenInfo", 1, 0, "AppScreenInfo", screenInfo.get());
    qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
    FileDialogSupport::registerType();
    FollowingModel::registerType();
    engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    // Before the window exists: it brings a controller of its own only where none is set.
    engine->setIncubationController(new IncubationController(engine));

    registerNativeSingletons();
    routeQuitRequests(engine);

    // Before any other thread exists, so every thread finds it ready.
    Logger *logger = Logger::Instance();

    ThreadManager::Instance()->startDeviceSearch();

    registerSingleton("Translator", Translator::Instance());
    registerSingleton("Logger", logger);

    Updater::removeLeftoverSetup();
    // Registered before the root document is loaded, so its QML can use the bundles.
    StartupResources::registerDataBundles(AppGlobalVaribles::Instance(), options.dataFolder);

    // Last, so that every type, singleton and provider above is in place when QML starts resolving
    // names.
    StartupResources::loadRootDocument(engine, options.rootDocument);
    return screenInfo;
}

std::unique_ptr<AppScreenInfo> AppStartup::start(QGuiApplication *application, QQmlApplicationEngine *engine)
{
    // Uses the Options defaults for the window variant, data folder and root document.
    return start(application, engine, Options());
}

int AppStartup::exec(QGuiApplication *application)
{
    // Only while the loop runs: a local loop during shutdown must not be ended.
    QuitOnSignal quitOnSignal;
    // Returns the event loop's exit code.
    return application->exec();
}

void AppStartup::finish(std::unique_ptr<AppScreenInfo> &screenInfo)
{
    // Device search stops first, then the update work, and only then does the GUI thread stop
    // serving hand-overs.
    ThreadManager::Instance()->endDeviceSearch();
    // While its hand-overs are still served: an update check or download
    // still running ends with its thread.
    ThreadManager::Instance()->endUpdate();
    // Nothing serves the GUI thread's events from here on: a thread still
    // running must not wait for it. A hand-over already under way is carried
    // out first.
    GuiThread::setServing(false);
    // Released last, after the background work has ended and serving has stopped.
    screenInfo.reset();
}
