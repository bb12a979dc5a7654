#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>

class QGuiApplication;


// Geometry of the screen under the main window's horizontal centre, cached
// at the last update. The frameless window places, maximises and snaps
// itself by it.
class AppScreenInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int screens READ screens NOTIFY screensChanged)
    Q_PROPERTY(int centerWindowPositionHor READ centerWindowPositionHor WRITE setCenterWindowPositionHor NOTIFY centerWindowPositionHorChanged)
    Q_PROPERTY(QScreen *currentScreen READ currentScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(int x READ x NOTIFY geometryChanged)
    Q_PROPERTY(int y READ y NOTIFY geometryChanged)
    Q_PROPERTY(int width READ width NOTIFY geometryChanged)
    Q_PROPERTY(int height READ height NOTIFY geometryChanged)
    Q_PROPERTY(int availableX READ availableX NOTIFY geometryChanged)
    Q_PROPERTY(int availableY READ availableY NOTIFY geometryChanged)
    Q_PROPERTY(int availableWidth READ availableWidth NOTIFY geometryChanged)
    Q_PROPERTY(int availableHeight READ availableHeight NOTIFY geometryChanged)
    Q_PROPERTY(int virtualX READ virtualX NOTIFY geometryChanged)
    Q_PROPERTY(int virtualY READ virtualY NOTIFY geometryChanged)
    Q_PROPERTY(int virtualWidth READ virtualWidth NOTIFY geometryChanged)
    Q_PROPERTY(int virtualHeight READ virtualHeight NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualX READ availableVirtualX NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualY READ availableVirtualY NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualWidth READ availableVirtualWidth NOTIFY geometryChanged)
    Q_PROPERTY(int availableVirtualHeight READ availableVirtualHeight NOTIFY geometryChanged)
    // The item the shared popups centre on (the window's content), set by the
    // window: each popup takes it when it is first made.
    Q_PROPERTY(QObject *popupParent READ popupParent WRITE setPopupParent NOTIFY popupParentChanged)

public:
    explicit AppScreenInfo(QGuiApplication *application, QObject *parent = nullptr);
    ~AppScreenInfo() override;

    // The reference point of a window with its left edge at x: -1 when it is
    // on no screen, else the middle of the part of (x, x + width) on screens.
    Q_INVOKABLE int getWindowStartPosition(int x, int width) const;

    int screens() const;
    int centerWindowPositionHor() const { return m_centerWindowPositionHor; }
    void setCenterWindowPositionHor(int position);
    QScreen *currentScreen() const { return m_currentScreen; }
    QObject *popupParent() const { return m_popupParent; }
    void setPopupParent(QObject *parent);

    int x() const { return m_geometry.left(); }
    int y() const { return m_geometry.top(); }
    int width() const { return spanWidth(m_geometry); }
    int height() const { return spanHeight(m_geometry); }
    int availableX() const { return m_availableGeometry.left(); }
    int availableY() const { return m_availableGeometry.top(); }
    int availableWidth() const { return spanWidth(m_availableGeometry); }
    int availableHeight() const { return spanHeight(m_availableGeometry); }
    int virtualX() const { return m_virtualGeometry.left(); }
    int virtualY() const { return m_virtualGeometry.top(); }
    int virtualWidth() const { return spanWidth(m_virtualGeometry); }
    int virtualHeight() const { return spanHeight(m_virtualGeometry); }
    int availableVirtualX() const { return m_availableVirtualGeometry.left(); }
    int availableVirtualY() const { return m_availableVirtualGeometry.top(); }
    int availableVirtualWidth() const { return spanWidth(m_availableVirtualGeometry); }
    int availableVirtualHeight() const { return spanHeight(m_availableVirtualGeometry); }

public slots:
    void updateCurrentScreen();
    void updateGeomtery();

signals:
    void popupParentChanged();
    void screensChanged();
    void centerWindowPositionHorChanged();
    void currentScreenChanged();
    void geometryChanged();

private:
    static int spanWidth(const QRect &rect) { return rect.right() - rect.left() + 1; }
    static int spanHeight(const QRect &rect) { return rect.bottom() - rect.top() + 1; }
    void onScreenCountChanged();
    bool isOnScreen(int x) const;
    void readGeometry();

    QGuiApplication *m_application = nullptr;
    int m_centerWindowPositionHor = -1;
    // Guarded: a removed screen is deleted by Qt.
    QPointer<QScreen> m_currentScreen;
    QPointer<QObject> m_popupParent;
    QRect m_geometry;
    QRect m_availableGeometry;
    QRect m_virtualGeometry;
    QRect m_availableVirtualGeometry;
};
