#pragma once

#include "midiport.h"

#include <QCoreApplication>

#include <rtmidi/RtMidi.h>

#include <memory>
#include <vector>

// MidiPort over RtMidi. The library's default interface comes first; when it
// cannot be opened (its constructors throw, e.g. without an ALSA sequencer, or
// it is made without its connection, e.g. without a JACK server) the other
// compiled back ends are tried in turn. With none, the port lists are empty,
// every other call reports the library's last error text, and the interfaces
// are tried again at every fourth input listing. The library's and the
// interfaces' own messages go to the log, each text once.
class RtMidiPort : public MidiPort
{
    Q_DECLARE_TR_FUNCTIONS(RtMidiPort)

public:
    RtMidiPort();
    // Tries only the given interfaces, in order (tests use it to leave none).
    explicit RtMidiPort(std::vector<RtMidi::Api> candidates);
    ~RtMidiPort() override;

    void ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error) override;

    QStringList inputPortNames(QString *error) override;
    QStringList outputPortNames(QString *error) override;

    bool openInput(unsigned index, const QString &portName, QString *error) override;
    bool openOutput(unsigned index, const QString &portName, QString *error) override;
    bool isInputOpen() const override;
    bool isOutputOpen() const override;
    void closeInput(QString *error) override;
    void closeOutput(QString *error) override;

    void send(const std::vector<unsigned char> &message, QString *error) override;
    void poll(std::vector<unsigned char> *message, QString *error) override;

    bool hasBackend() const;
    // Name of the interface in use ("alsa", "jack", ...); empty without one.
    QString apiName() const;

    static std::vector<RtMidi::Api> defaultCandidates();

private:
    bool ensureBackend(QString *error);
    // After a while with nothing found and nothing open, the interface is made
    // afresh: a JACK client the server dropped lists nothing for good.
    void reselectBackendIfIdle();
    // Without an interface, the failed ones are tried again now and then: a
    // JACK server or an ALSA sequencer may come later.
    void retryBackendIfDue();

    std::vector<RtMidi::Api> m_candidates;
    std::vector<bool> m_failed; // candidates that failed: not tried again until the next retry
    std::unique_ptr<RtMidiIn> m_input;
    std::unique_ptr<RtMidiOut> m_output;
    QString m_backendError; // the library's last text; empty when no interface said why
    QString m_pendingError; // an error the library reported through its callback, not yet passed on
    bool m_ignoreSysex = true;
    bool m_ignoreTiming = true;
    bool m_ignoreActiveSense = true;
    // Input listings in a row that found nothing. Not every such listing makes
    // the interface anew: over JACK a client closed and opened at every scan
    // while no pedal is plugged in can outlast a busy server's wait for it, and
    // the server may then pass the next new client no messages at all.
    static constexpr int emptyListingsBeforeReselect = 8;
    int m_emptyListings = 0;
    // A retry, every interface failing once more, takes about 0.7 ms of CPU;
    // at the search's 1.5 s interval one comes every 6 s (about 7 ms a
    // minute), and a JACK server started later is found within about 6 s.
    static constexpr int listingsBetweenRetries = 4;
    int m_listingsWithoutBackend = 0;
};
