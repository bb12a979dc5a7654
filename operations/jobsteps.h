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
};
