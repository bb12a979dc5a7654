#pragma once

#include "uitest.h"

#include <QQuickWindow>
#include <QRect>

// What the window tests share: a start with a stored geometry in either
// window variant, the window's geometry and state, and the stored normal geometry.
namespace WindowCase {

inline bool start(bool frameless, const QVariantMap &stored = QVariantMap())
{
    UiTest::StartOptions options;
    options.settings = stored;
    options.settings.insert("main/checkUpdatesOnStartup", false);
    options.windowVariant = frameless ? AppStartup::WindowVariant::Frameless : AppStartup::WindowVariant::Plain;
    if (!UiTest::start(options) || !UiTest::checkScreen())
        return false;
    UiTest::waitGeometrySettled();
    return true;
}

inline QRect geometry()
{
    return UiTest::window()->geometry();
}

// The window's state as stored: 0 normal, 1 maximised, 2 left half, 3 right half.
inline int state()
{
    return UiTest::singleton("AppSettings")->property("windowState").toInt();
}

inline QRect stored()
{
    QObject *s = UiTest::singleton("AppSettings");
    return QRect(s->property("windowX").toInt(), s->property("windowY").toInt(), s->property("windowWidth").toInt(),
                 s->property("windowHeight").toInt());
}

// Calls one of the window's state functions and waits until it has taken its place.
inline void call(const char *function)
{
    QMetaObject::invokeMethod(UiTest::window(), function);
    UiTest::waitGeometrySettled();
}

} // namespace WindowCase
