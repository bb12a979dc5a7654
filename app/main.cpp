#include "appscreeninfo.h"
#include "appstartup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    AppStartup::prepareApplication();

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    AppStartup::setApplicationNames();

    std::unique_ptr<AppScreenInfo> screenInfo = AppStartup::start(&app, &engine);

    const int result = AppStartup::exec(&app);

    AppStartup::finish(screenInfo);
    return result;
}
