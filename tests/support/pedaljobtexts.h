#pragma once

#include <QString>

// What the pedal jobs end with, as the user reads it. Tests compare with these
// words, not with the program's own functions, so that a changed text shows.
namespace PedalJobTexts {

inline const QString ok = QStringLiteral("ok");
inline const QString timeout = QStringLiteral("The response time from the device has expired");
inline const QString tooShort = QStringLiteral("The reply from the device is too short");
// The first lines of a job cut short once it had begun to change the pedal.
inline const QString readCut = QStringLiteral("The import was cut short: the effect list may show only part of what "
                                              "the pedal holds. Import again once the pedal answers.\n");
inline const QString writeCut = QStringLiteral("The write was cut short: the pedal's effect list may name effects "
                                               "that it does not hold, or leave out effects that it holds. The next "
                                               "write puts it right.\n");
// The sentence that tells the pedal link's words of a pedal gone silent;
// those words follow it after "Details: ".
inline const QString stoppedAnswering = QStringLiteral("The pedal stopped answering. Check that it is switched on "
                                                       "and its USB cable is plugged in, then try again.");
// An import whose pedal never said it is the model shown as connected.
inline QString importNotFoundFor(const QString &model)
{
    return QStringLiteral("The pedal shown as the connected %1 did not answer as that model when the import asked "
                          "which pedal it is, so nothing was imported. Import its effects again once it answers.")
        .arg(model);
}
inline const QString importNotFound = importNotFoundFor(QStringLiteral("G1 Four"));
inline const QString restoreLater = QStringLiteral("The pedal could not be put back as it was: its own patch and "
                                                   "program will be restored when it is connected again.");

} // namespace PedalJobTexts
