/*
 * Tracks which screen lies under the main window's horizontal centre and caches that screen's four
 * geometry rectangles for the QML properties. Moves of the centre, screens being added or removed,
 * and a change of primary screen all go through updateCurrentScreen. Its currentScreenChanged
 * signal drives updateGeomtery, which re-reads the cache only when a rectangle differs and then
 * emits a single geometryChanged. When no screen is current, the cache keeps its last values.
 */
#include "appscreeninfo.h"

#include <QGuiApplication>
#include <QScreen>

AppScreenInfo::AppScreenInfo(QGuiApplication *application, QObject *parent)
    : QObject(parent)
    , m_application(application)
    , m_currentScreen(QGuiApplication::primaryScreen())
{
    // Fills the cache before any slot is connected, so the first values are read without a
    // geometryChanged signal.
    readGeometry();

    connect(application, &QGuiApplication::screenAdded, this, &AppScreenInfo::onScreenCountChanged);
    connect(application, &QGuiApplication::screenRemoved, this, &AppScreenInfo::onScreenCountChanged);
    connect(this, &AppScreenInfo::centerWindowPositionHorChanged, this, &AppScreenInfo::updateCurrentScreen);
    // Calling updateGeomtery directly covers the case where the current screen stays the same; its
    // equality check keeps the extra call that follows a screen change from emitting twice.
    connect(application, &QGuiApplication::primaryScreenChanged, this, [this] {
        updateCurrentScreen();
        updateGeomtery();
    });
    connect(this, &AppScreenInfo::currentScreenChanged, this, &AppScreenInfo::updateGeomtery);

    // Only the start-up primary screen is watched, also once another screen is current.
    if (QScreen *primary = m_currentScreen.data()) {
        connect(primary, &QScreen::geometryChanged, this, &AppScreenInfo::updateGeomtery);
        connect(primary, &QScreen::availableGeometryChanged, this, &AppScreenInfo::updateGeomtery);
        connect(primary, &QScreen::virtualGeometryChanged, this, &AppScreenInfo::updateGeomtery);
        connect(primary, &QScreen::orientationChanged, this, &AppScreenInfo::updateGeomtery);
        connect(primary, &QScreen::primaryOrientationChanged, this, &AppScreenInfo::updateGeomtery);
    }
}

AppScreenInfo::~AppScreenInfo() = default;

int AppScreenInfo::screens() const
{
    return m_application->screens().size();
}

bool AppScreenInfo::isOnScreen(int x) const
{
    return m_application->screenAt(QPoint(x, 0)) != nullptr;
}

// With x 100 and width 800: both ends on a screen gives 500, only the left end gives 100, only the
// right end gives 900, and neither gives -1. Each end is tested at height 0 only.
int AppScreenInfo::getWindowStartPosition(int x, int width) const
{
    const bool left = isOnScreen(x);
    const bool right = isOnScreen(x + width);
    if (left && right)
        return x + width / 2;
    if (left)
        return x;
    if (right)
        return x + width;
    return -1;
}

void AppScreenInfo::setCenterWindowPositionHor(int position)
{
    if (m_centerWindowPositionHor == position)
        return;
    m_centerWindowPositionHor = position;
    emit centerWindowPositionHorChanged();
}

void AppScreenInfo::setPopupParent(QObject *parent)
{
    if (m_popupParent == parent)
        return;
    m_popupParent = parent;
    emit popupParentChanged();
}

void AppScreenInfo::updateCurrentScreen()
{
    // When the centre is on no screen and the current screen is still listed, the choice stays as
    // it was. Any change emits currentScreenChanged, which runs updateGeomtery.
    QScreen *screen = m_application->screenAt(QPoint(m_centerWindowPositionHor, 0));
    // A removed screen is out of the list before Qt deletes it: never keep it.
    if (!screen && !m_application->screens().contains(m_currentScreen.data()))
        screen = QGuiApplication::primaryScreen();
    if (!screen || screen == m_currentScreen)
        return;
    m_currentScreen = screen;
    emit currentScreenChanged();
}

void AppScreenInfo::updateGeomtery()
{
    const QScreen *screen = m_currentScreen.data();
    if (!screen)
        return;
    // One signal covers all four rectangles; any single difference re-reads them all.
    if (m_geometry == screen->geometry() && m_availableGeometry == screen->availableGeometry()
        && m_virtualGeometry == screen->virtualGeometry()
        && m_availableVirtualGeometry == screen->availableVirtualGeometry())
        return;
    readGeometry();
    emit geometryChanged();
}

void AppScreenInfo::readGeometry()
{
    const QScreen *screen = m_currentScreen.data();
    if (!screen)
        return;
    m_geometry = screen->geometry();
    m_availableGeometry = screen->availableGeometry();
    m_virtualGeometry = screen->virtualGeometry();
    m_availableVirtualGeometry = screen->availableVirtualGeometry();
}

void AppScreenInfo::onScreenCountChanged()
{
    // screensChanged goes out before the current screen is re-chosen, so listeners see the new
    // count while the old screen is still current.
    emit screensChanged();
    updateCurrentScreen();
    updateGeomtery();
}
