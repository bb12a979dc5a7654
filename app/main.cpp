#include "appscreeninfo.h"
#include "appstartup.h"
#include "quitonsignal.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    // Before any start-up work: a SIGTERM while the data and the window load
    // ends the program once its event loop runs, with code 0.
    QuitOnSignal::catchSignals();
    AppStartup::prepareApplication();

    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    AppStartup::setApplicationNames();

    std::unique_ptr<AppScreenInfo> screenInfo = AppStartup::start(&app, &engine);

    const int result = AppStartup::exec(&app);

    AppStartup::finish(screenInfo);
    return result;
}
