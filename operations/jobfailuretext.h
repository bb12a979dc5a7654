#pragma once

#include <QCoreApplication>
#include <QString>

// What the user reads when a pedal job fails. The pedal link names a failure
// of the protocol in a few terse words ("No answer Get File List", "Checksum
// error"); such a line is told by a sentence of what happened and what to do,
// and follows it as its detail. The program's own sentences pass as they are.
class JobFailureText
{
    Q_DECLARE_TR_FUNCTIONS(JobFailureText)

public:
    enum Cause { NotProtocol, NoAnswer, PedalError, NoConnection, NotNormalMode };

    // The cause a line of a job's result names, in the language of the run or in English.
    static Cause causeOf(const QString &line);
    static QString forUser(const QString &result);

private:
    static QString sentence(Cause cause);
};
