#include "appglobalvaribles.h"
#include "logger.h"
#include "quitonsignal.h"
#include "startupresources.h"
#include "translator.h"
#include "updater.h"
#include "updater.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml>

#include <memory>

// Classes of the other subsystems are wired in as they become part of the tree.
#if __has_include("devicemanager.h")
#include "devicemanager.h"
#define PV_HAVE_DEVICEMANAGER 1
#endif
#if __has_include("effectmanager.h")
#include "effectmanager.h"
#define PV_HAVE_EFFECTMANAGER 1
#endif
#if __has_include("drummanager.h")
#include "drummanager.h"
#define PV_HAVE_DRUMMANAGER 1
#endif
#if __has_include("customeffectmanager.h")
#include "customeffectmanager.h"
#define PV_HAVE_CUSTOMEFFECTMANAGER 1
#endif
#if __has_include("threadmanager.h")
#include "threadmanager.h"
#define PV_HAVE_THREADMANAGER 1
#endif
#if __has_include("appscreeninfo.h")
#include "appscreeninfo.h"
#define PV_HAVE_APPSCREENINFO 1
#endif
#if __has_include("radialbar.h")
#include "radialbar.h"
#define PV_HAVE_RADIALBAR 1
#endif

namespace {

template <typename T>
void registerSingleton(const char *name, T *instance)
{
    qmlRegisterSingletonInstance(name, 1, 0, name, instance);
}

// QML singletons of the shared folder; a file that is not part of the tree yet
// is left out so that the root document still loads.
void registerQmlSingletons()
{
    static const char *const names[] = {
        "AppSettings", "AppColors", "AppDialog", "EffectProperty", "UpdateProgramWindow",
        "WriteProgressWindow", "WriteDoubleProgressWindow", "ReadProgressWindow",
        "ReadAllPatchesProgressWindow", "DeviceModeDialog", "UpdateMessageDialog"};
    for (const char *name : names) {
        const QString file = QStringLiteral(":/qml/Common/%1.qml").arg(QLatin1String(name));
        if (QFile::exists(file))
            qmlRegisterSingletonType(QUrl(QLatin1String("qrc") + file), name, 1, 0, name);
    }
#ifdef Q_OS_WIN
    const QString mainWindow = QStringLiteral(":/qml/AppMainWindow/OS_Windows/AppMainWindow.qml");
#else
    // The frameless variant draws a Windows title bar; elsewhere a plain window.
    const QString mainWindow = QStringLiteral(":/qml/AppMainWindow/OS_Other/AppMainWindow.qml");
#endif
    if (QFile::exists(mainWindow))
        qmlRegisterType(QUrl(QLatin1String("qrc") + mainWindow), "AppMainWindow", 1, 0, "AppMainWindow");
}

void registerNativeSingletons()
{
    registerSingleton("AppGlobalVaribles", AppGlobalVaribles::Instance());
#ifdef PV_HAVE_DEVICEMANAGER
    registerSingleton("DeviceManager", DeviceManager::Instance());
#endif
#ifdef PV_HAVE_EFFECTMANAGER
    registerSingleton("EffectManager", EffectManager::Instance());
#endif
#ifdef PV_HAVE_DRUMMANAGER
    registerSingleton("DrumManager", DrumManager::Instance());
#endif
#ifdef PV_HAVE_CUSTOMEFFECTMANAGER
    registerSingleton("CustomEffectManager", CustomEffectManager::Instance());
#endif
#ifdef PV_HAVE_THREADMANAGER
    registerSingleton("ThreadManager", ThreadManager::Instance());
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;

    QCoreApplication::setOrganizationName(AppGlobalVaribles::organizationName());
    QCoreApplication::setOrganizationDomain(AppGlobalVaribles::organizationDomain());
    QCoreApplication::setApplicationName(AppGlobalVaribles::applicationName());

    const QString fontFamily = StartupResources::registerFonts();
    if (!fontFamily.isEmpty())
        QGuiApplication::setFont(QFont(fontFamily));

    registerQmlSingletons();

#ifdef PV_HAVE_APPSCREENINFO
    auto screenInfo = std::make_unique<AppScreenInfo>(&app);
    qmlRegisterSingletonInstance("AppScreenInfo", 1, 0, "AppScreenInfo", screenInfo.get());
#endif
#ifdef PV_HAVE_RADIALBAR
    qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
#endif

    registerNativeSingletons();

    // Before any other thread exists, so every thread finds it ready.
    Logger *logger = Logger::Instance();

#ifdef PV_HAVE_THREADMANAGER
    ThreadManager::Instance()->startDeviceSearch();
#endif

    registerSingleton("Translator", Translator::Instance());
    registerSingleton("Logger", logger);

    Updater::removeLeftoverSetup();
    StartupResources::registerDataBundles(AppGlobalVaribles::Instance());

    StartupResources::loadRootDocument(&engine, QUrl(QStringLiteral("qrc:/qml/main.qml")));

    int result = 0;
    {
        // Only while the loop runs: a local loop during shutdown must not be ended.
        QuitOnSignal quitOnSignal;
        result = app.exec();
    }

#ifdef PV_HAVE_THREADMANAGER
    ThreadManager::Instance()->endDeviceSearch();
#endif
#ifdef PV_HAVE_APPSCREENINFO
    screenInfo.reset();
#endif
    return result;
}
