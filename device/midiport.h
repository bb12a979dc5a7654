#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One MIDI input and one MIDI output as Midi uses them. The program always runs
// over RtMidi; tests may install a factory that hands out in-process ports.
// Failures are reported through the error text (empty on success), never thrown.
class MidiPort
{
public:
    using Factory = std::function<std::unique_ptr<MidiPort>()>;

    virtual ~MidiPort();

    // Passes System Exclusive, timing and active-sensing messages through when false.
    virtual void ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error) = 0;

    virtual QStringList inputPortNames(QString *error) = 0;
    virtual QStringList outputPortNames(QString *error) = 0;

    virtual bool openInput(unsigned index, const QString &portName, QString *error) = 0;
    virtual bool openOutput(unsigned index, const QString &portName, QString *error) = 0;
    virtual bool isInputOpen() const = 0;
    virtual bool isOutputOpen() const = 0;
    virtual void closeInput(QString *error) = 0;
    virtual void closeOutput(QString *error) = 0;

    virtual void send(const std::vector<unsigned char> &message, QString *error) = 0;
    // Takes the oldest waiting message into `message`; leaves it empty when none waits.
    virtual void poll(std::vector<unsigned char> *message, QString *error) = 0;

    // A new port pair from the installed factory (RtMidi unless a test installed another).
    static std::unique_ptr<MidiPort> create();
    static void setFactory(Factory factory);
    static void resetFactory();
};
