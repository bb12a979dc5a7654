#include <QGuiApplication>
#include <QQmlApplicationEngine>

// Placeholder until the start-up sequence lands.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    return 0;
}
