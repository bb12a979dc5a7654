#include "appscreeninfo.h"
#include "appstartup.h"
#include "quitonsignal.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    AppStartup::prepareApplication();

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    AppStartup::setApplicationNames();

    std::unique_ptr<AppScreenInfo> screenInfo = AppStartup::start(&app, &engine);

    int result = 0;
    {
        // Only while the loop runs: a local loop during shutdown must not be ended.
        QuitOnSignal quitOnSignal;
        result = app.exec();
    }

    AppStartup::finish(screenInfo);
    return result;
}
