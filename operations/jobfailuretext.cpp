/*
 * Turns a job's result into what the user reads. Each line is compared with the pedal link's
 * failure texts, in English and in the running translation. Lines that match none stay where they
 * are. When any line matches, the first matched cause's advice sentence follows those lines, and
 * every matched line comes last as a detail.
 */
#include "jobfailuretext.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>

namespace {

struct ProtocolText {
    // Without a context, only the English source is compared.
    const char *context; // nullptr: never translated
    const char *source;
    JobFailureText::Cause cause;
};

// The pedal link's failure texts. A "%1" stands for a file name in the
// pedal, which has no folders: the program's own file texts of the same
// words name a path.
const ProtocolText protocolTexts[] = {
    {"Midi", "Check device: response time from the device has expired", JobFailureText::NoAnswer},
    {"Midi", "The response time from the device has expired", JobFailureText::NoAnswer},
    {"Midi", "No answer from device - close File 1", JobFailureText::NoAnswer},
    {"Midi", "No answer from device - close File 2", JobFailureText::NoAnswer},
    {"Midi", "Delete file, no answer from device", JobFailureText::NoAnswer},
    {"Midi", "No answer from device - Get File List", JobFailureText::NoAnswer},
    {"Midi", "Write file, set file name. The response time from the device has expired", JobFailureText::NoAnswer},
    {"Midi", "Erase Flash: response time from the device has expired", JobFailureText::NoAnswer},
    {"Midi", "Data transmit: response time from the device has expired", JobFailureText::NoAnswer},
    {nullptr, "No answer getFsUsage()", JobFailureText::NoAnswer},
    {nullptr, "No answer Get File List", JobFailureText::NoAnswer},
    {"ThreadManager", "Timeout expired", JobFailureText::NoAnswer},
    {"Midi", "The reply from the device is too short", JobFailureText::PedalError},
    {"Midi", "Error deleting file %1", JobFailureText::PedalError},
    {"Midi", "File %1 not found", JobFailureText::PedalError},
    {"Midi", "Error reading file %1", JobFailureText::PedalError},
    {"Midi", "Checksum error", JobFailureText::PedalError},
    {"Midi", "Error writing file %1, bad file name or file exist", JobFailureText::PedalError},
    {"Midi", "Error writing file %1", JobFailureText::PedalError},
    {"Midi", "Writing error, bad packet", JobFailureText::PedalError},
    {"Midi", "Erase flash memory error", JobFailureText::PedalError},
    {"Midi", "Write error", JobFailureText::PedalError},
    {"Midi", "Exit firmware update mode error", JobFailureText::PedalError},
    {"Midi", "Exit fs write error", JobFailureText::PedalError},
    {"Midi", "Exit fw write error", JobFailureText::PedalError},
    {"Midi", "Error request current patch number", JobFailureText::PedalError},
    {"Midi", "Error open device port", JobFailureText::NoConnection},
    {"Midi", "Device not found", JobFailureText::NoConnection},
    {"RtMidiPort", "No MIDI interface available", JobFailureText::NoConnection},
    {"EffectsWriter", "Device is not in normal mode, end write", JobFailureText::NotNormalMode},
};

bool matches(const QString &line, const QString &text)
{
    // Texts without a placeholder must equal the trimmed line exactly.
    if (!text.contains(QLatin1String("%1")))
        return line == text;
    QString pattern = QRegularExpression::escape(text);
    // After escaping, %1 reads \%1 and is replaced by a run of characters other than slash or
    // backslash. So "File %1 not found" matches "File preset1 not found" but not "File a/b not
    // found".
    pattern.replace(QLatin1String("\\%1"), QLatin1String("[^/\\\\]+"));
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(line).hasMatch();
}

} // namespace

JobFailureText::Cause JobFailureText::causeOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    // Entries are tried in table order, and the first one that matches gives the cause.
    for (const ProtocolText &text : protocolTexts) {
        const QString source = QString::fromLatin1(text.source);
        // The translated form is tried only for entries with a context, so a line in either
        // language is recognised.
        if (matches(trimmed, source)
            || (text.context && matches(trimmed, QCoreApplication::translate(text.context, text.source))))
            return text.cause;
    }
    return NotProtocol;
}

QString JobFailureText::sentence(Cause cause)
{
    switch (cause) {
    case NoAnswer:
        return tr("The pedal stopped answering. Check that it is switched on and its USB cable is plugged in, "
                  "then try again.");
    case PedalError:
        return tr("The pedal reported an error or sent a reply that cannot be read. Switch the pedal off and on "
                  "again, then try again.");
    case NoConnection:
        return tr("The pedal could not be reached. Check that it is connected and that no other program uses its "
                  "MIDI ports, then try again.");
    case NotNormalMode:
        return tr("The pedal is not in its normal mode, so nothing was written to it. Switch the pedal off and on "
                  "again so that it starts in its normal mode, then write again.");
    case NotProtocol:
        break;
    }
    // forUser never asks for NotProtocol's sentence, and it gets an empty string here.
    return QString();
}

QString JobFailureText::forUser(const QString &result)
{
    QStringList told;
    QStringList details;
    // Only the first matched line's cause chooses the sentence; later causes show only among the
    // details.
    Cause first = NotProtocol;
    for (const QString &line : result.split(QLatin1Char('\n'))) {
        const Cause cause = causeOf(line);
        if (cause == NotProtocol) {
            told << line;
            continue;
        }
        if (first == NotProtocol)
            first = cause;
        // The detail shows the trimmed line, while unmatched lines keep their spacing.
        details << tr("Details: %1").arg(line.trimmed());
    }
    // With no protocol line, the result comes back untouched, line breaks and all.
    if (first == NotProtocol)
        return result;
    // For "Writing stopped\nNo answer Get File List", the output is "Writing stopped", then the
    // NoAnswer sentence, then "Details: No answer Get File List".
    return (told + QStringList{sentence(first)} + details).join(QLatin1Char('\n'));
}
