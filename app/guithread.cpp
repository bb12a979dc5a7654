#include "guithread.h"

#include <QCoreApplication>

bool GuiThread::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}
