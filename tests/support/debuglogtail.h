#pragma once

// The debug log in tests: turned on for the test process, and the lines it
// got since a point in the test.

#include "appglobalvaribles.h"
#include "logger.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace DebugLogTest {

// Turns the debug log on for this process; call before anything creates the logger.
inline void enableDebugLog()
{
    AppGlobalVaribles::Instance()->settings()->setValue(QStringLiteral("main/enableDebugLog"), true);
    AppGlobalVaribles::Instance()->settings()->sync();
    Logger::Instance();
}

// The messages written to the debug log since construction, without their time.
class LogTail
{
public:
    LogTail() : m_start(QFileInfo(Logger::logFilePath()).size()) {}

    QStringList lines() const
    {
        QFile file(Logger::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_start);
        QStringList out;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // "hh:mm:ss - text"; continuation lines of a message keep their text.
            if (line.size() >= 11 && line.at(2) == QLatin1Char(':') && line.midRef(8, 3) == QLatin1String(" - "))
                out.append(line.mid(11));
            else
                out.append(line);
        }
        return out;
    }

    bool contains(const QString &message) const { return lines().contains(message); }

private:
    qint64 m_start;
};

} // namespace DebugLogTest
