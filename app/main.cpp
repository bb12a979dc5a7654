#include "appglobalvaribles.h"
#include "customeffectmanager.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "effectmanager.h"
#include "logger.h"
#include "quitonsignal.h"
#include "startupresources.h"
#include "threadmanager.h"
#include "translator.h"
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

// The native UI items are wired in once they are part of the tree.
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
    registerSingleton("DeviceManager", DeviceManager::Instance());
    registerSingleton("EffectManager", EffectManager::Instance());
    registerSingleton("DrumManager", DrumManager::Instance());
    registerSingleton("CustomEffectManager", CustomEffectManager::Instance());
    registerSingleton("ThreadManager", ThreadManager::Instance());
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

    ThreadManager::Instance()->startDeviceSearch();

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

    ThreadManager::Instance()->endDeviceSearch();
#ifdef PV_HAVE_APPSCREENINFO
    screenInfo.reset();
#endif
    return result;
}
