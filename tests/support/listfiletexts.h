#pragma once

#include <QString>

// What a failed save of an effect list says, as the user reads it; written out
// here, not taken from the program, so that a changed text shows.
namespace ListFileTexts {

inline QString saveError(const QString &path, const QString &reason)
{
    return QStringLiteral("Error: the effect list could not be saved to %1: %2").arg(path, reason);
}

} // namespace ListFileTexts
