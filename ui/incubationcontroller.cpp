#include "incubationcontroller.h"

IncubationController::IncubationController(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IncubationController::incubateSlice);
}

void IncubationController::incubatingObjectCountChanged(int incubatingObjectCount)
{
    // The first slice as soon as the loop turns; the frame in hand goes first.
    if (incubatingObjectCount > 0 && !m_timer.isActive())
        m_timer.start(0);
}

void IncubationController::incubateSlice()
{
    incubateFor(sliceMs);
    // A pause as long as a slice: input and frames keep their turn.
    if (incubatingObjectCount() > 0)
        m_timer.start(sliceMs);
}
