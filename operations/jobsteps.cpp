/*
 * Runs a job's steps in order and stops at the first result other than ok. A failure that cut the
 * job short is prefixed with what to do.
 */
#include "jobsteps.h"

#include <QThread>

QString JobSteps::run(const QString &ok, const QVector<Step> &steps)
{
    for (const Step &step : steps) {
        const QString result = step();
        if (result != ok)
            return result;
        QThread::msleep(stepPauseMs);
    }
    return ok;
}

QString JobSteps::explainCut(const QString &ok, const QString &result, bool cut, const QString &whatToDo)
{
    if (result == ok || !cut)
        return result;
    return whatToDo + QLatin1Char('\n') + result;
}
