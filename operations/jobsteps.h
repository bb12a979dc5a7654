#pragma once

#include <QString>

#include <QVector>

#include <functional>

// The step chain the pedal jobs share: each step returns "ok" or the text of
// its failure; the first failure ends the chain, and every success is followed
// by a short pause so the pedal can settle before the next command.
class JobSteps
{
public:
    using Step = std::function<QString()>;

    static constexpr unsigned long startPauseMs = 200;
    static constexpr unsigned long stepPauseMs = 100;

    // ok when every step returned ok, else the first other text.
    static QString run(const QString &ok, const QVector<Step> &steps);
    // A failure that cut the job short once it had begun to change the pedal
    // (or the list): what was cut and what to do, then the cause. Any other
    // result is returned as it is.
    static QString explainCut(const QString &ok, const QString &result, bool cut, const QString &whatToDo);
};
