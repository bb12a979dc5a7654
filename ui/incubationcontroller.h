#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// Lets the engine make the objects a view creates ahead of the part on screen
// (the cells of its cache) in short slices between the window's frames. The
// controller a window brings works for two thirds of a frame at a time, so a
// row of effect cards made ahead of a scroll delayed the frame after it.
class IncubationController : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    // The longest stretch of creation between two turns of the event loop.
    static constexpr int sliceMs = 3;

    explicit IncubationController(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int incubatingObjectCount) override;

private:
    void incubateSlice();

    QTimer m_timer;
};
