// pedal-emulator: one emulated pedal on real MIDI ports (RtMidi virtual ports:
// JACK here, ALSA on a desktop), so the program finds it as it finds a pedal.

#include "demoeffects.h"
#include "emulatedpedal.h"
#include "pedalprofile.h"
#include "pedalstatestore.h"
#include "rtmidiport.h"
#include "statesaver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<bool> g_quit{false}; // lock-free: set by a signal handler and by the starter's watch
volatile std::sig_atomic_t g_restart = 0; // 1 normal, 2 firmware-update

void onSignal(int signal)
{
    if (signal == SIGUSR1)
        g_restart = 1;
    else if (signal == SIGUSR2)
        g_restart = 2;
    else
        g_quit = true;
}

void installSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2})
        sigaction(s, &action, nullptr);
}

// An emulator lives no longer than its starter (a test killed at its time
// limit, a script killed with SIGKILL): once its parent process has gone the
// main loop ends, saving. Watched rather than asked for as a parent-death
// signal, which comes when the starting thread ends, not the process.
// A JACK server that answers nobody (stopped, or going away) holds any call on
// the ports, opening and closing them included, so an emulator told to end,
// by its starter's end or by a signal, leaves without its ports when the
// main thread has not ended half a minute later (time enough to save).
// A starter that ends before main() runs is not seen: the parent is then the
// process that adopted the emulator. The killed-run test waits for this
// watch, the first thread started, before it kills.
class StarterWatch
{
public:
    StarterWatch()
        : m_thread([this] { run(); })
    {
    }
    ~StarterWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_ended && !g_quit && getppid() == m_pid)
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
        g_quit = true;
        if (m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_ended; }))
            return;
        static const char text[] = "the MIDI ports did not answer; leaving without closing them\n";
        (void)!write(STDERR_FILENO, text, sizeof text - 1);
        _exit(3);
    }

    const pid_t m_pid = getppid();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::thread m_thread; // last: it reads the members above
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The pedal's two ports, on the first back end that opens (the program's own rule).
class Ports
{
public:
    QString open(const QString &name, const QString &apiName)
    {
        if (m_input && m_output)
            return plugAgain();
        QString lastError = QStringLiteral("no MIDI back end compiled in");
        for (RtMidi::Api api : RtMidiPort::defaultCandidates()) {
            if (!apiName.isEmpty() && QString::fromStdString(RtMidi::getApiName(api)) != apiName)
                continue;
            try {
                auto input = std::make_unique<RtMidiIn>(api, name.toStdString(), 100);
                const RtMidi::Api settled = input->getCurrentApi();
                auto output = std::make_unique<RtMidiOut>(settled, name.toStdString());
                input->ignoreTypes(false, false, false);
                input->openVirtualPort("in");
                output->openVirtualPort("out");
                m_input = std::move(input);
                m_output = std::move(output);
                m_api = QString::fromStdString(RtMidi::getApiName(settled));
                m_plugged = true;
                return QStringLiteral("ok");
            } catch (const RtMidiError &e) {
                lastError = QString::fromStdString(e.getMessage());
            }
        }
        return lastError;
    }
    // The ports go away. Over JACK the clients stay and only their ports go:
    // a client closed while the machine is busy can outlast the server's wait
    // for it, and the server may then pass no messages to the next client it
    // opens. An ALSA virtual port goes only with its client.
    void unplug()
    {
        if (m_input && m_input->getCurrentApi() == RtMidi::UNIX_JACK) {
            try {
                m_input->closePort();
                m_output->closePort();
            } catch (const RtMidiError &) {
            }
            m_plugged = false;
            return;
        }
        close();
    }
    void close()
    {
        m_plugged = false;
        try {
            m_input.reset();
            m_output.reset();
        } catch (const RtMidiError &) {
        }
    }
    bool isOpen() const { return m_input && m_output && m_plugged; }
    QString api() const { return m_api; }
    std::vector<unsigned char> take()
    {
        std::vector<unsigned char> message;
        try {
            m_input->getMessage(&message);
        } catch (const RtMidiError &) {
            message.clear();
        }
        return message;
    }
    void send(const std::vector<unsigned char> &message)
    {
        try {
            m_output->sendMessage(&message);
        } catch (const RtMidiError &e) {
            err() << "send failed: " << QString::fromStdString(e.getMessage()) << Qt::endl;
        }
    }

private:
    std::unique_ptr<RtMidiIn> m_input;
    std::unique_ptr<RtMidiOut> m_output;
    QString m_api;
    bool m_plugged = false;

    QString plugAgain()
    {
        try {
            // Whatever was queued meanwhile was sent to a pedal that was away.
            std::vector<unsigned char> stale;
            do
                m_input->getMessage(&stale);
            while (!stale.empty());
            m_input->openVirtualPort("in");
            m_output->openVirtualPort("out");
        } catch (const RtMidiError &e) {
            return QString::fromStdString(e.getMessage());
        }
        m_plugged = true;
        return QStringLiteral("ok");
    }
};

bool addFault(EmulatedPedal &pedal, const QString &spec)
{
    // kind[@message][#n][=param], e.g. no-reply@write-part#2, short-reply@file-info=20
    const QRegularExpression re(QStringLiteral("^([a-z-]+)(?:@([a-z0-9-]+))?(?:#(\\d+))?(?:=(\\d+))?$"));
    const QRegularExpressionMatch m = re.match(spec);
    EmulatedPedal::FaultKind fault;
    EmulatedPedal::MessageKind kind = EmulatedPedal::MessageKind::Any;
    if (!m.hasMatch() || !EmulatedPedal::faultFromName(m.captured(1), &fault))
        return false;
    if (!m.captured(2).isEmpty() && !EmulatedPedal::kindFromName(m.captured(2), &kind))
        return false;
    if (fault == EmulatedPedal::FaultKind::WrongIdentity && m.captured(2).isEmpty())
        kind = EmulatedPedal::MessageKind::Identity;
    const int nth = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    pedal.injectFault(fault, kind, nth, m.captured(4).toInt());
    return true;
}

bool savesState(EmulatedPedal::MessageKind kind)
{
    switch (kind) {
    case EmulatedPedal::MessageKind::CloseFile1:
    case EmulatedPedal::MessageKind::CloseFile2:
    case EmulatedPedal::MessageKind::DeleteFile:
    case EmulatedPedal::MessageKind::WriteCompleted:
    case EmulatedPedal::MessageKind::PatchWrite:
    case EmulatedPedal::MessageKind::ProgramChange:
        return true;
    default:
        return false;
    }
}

PedalProfile profileFrom(const QCommandLineParser &args, QString *error)
{
    PedalProfile profile;
    if (args.isSet("ms-plus")) {
        profile = PedalProfile::msPlus(args.value("ms-plus").toInt());
    } else if (args.isSet("id")) {
        profile = PedalProfile::custom(args.value("name"), static_cast<unsigned char>(args.value("id").toUInt()),
                                       static_cast<unsigned char>(args.value("sub-id").toUInt()),
                                       args.value("generation").toInt());
    } else {
        profile = PedalProfile::fromCatalogName(args.value("model"));
        if (!profile.isValid())
            *error = QStringLiteral("Unknown model \"%1\"; --list-models lists them").arg(args.value("model"));
    }
    if (args.isSet("revision"))
        profile.revision = args.value("revision").toLatin1().leftJustified(4, ' ', true);
    return profile;
}

// A new pedal as it comes from the factory, with the demonstration effects where asked.
QString seed(EmulatedPedal &pedal, const QCommandLineParser &args)
{
    pedal.seedFactoryFiles();
    if (!args.isSet("demo-effects"))
        return QStringLiteral("ok");
    const QString mounted = DemoEffects::mountBundles(args.value("data"));
    return mounted == QLatin1String("ok") ? DemoEffects::install(pedal) : mounted;
}

} // namespace

int main(int argc, char *argv[])
{
    StarterWatch starter; // first made, last gone: it outlasts the ports and the state's saver
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pedalvault"));
    QCoreApplication::setApplicationName(QStringLiteral("pedal-emulator"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "An emulated pedal on MIDI ports the program finds.\n"
        "Signals: SIGUSR1 restarts it in normal mode, SIGUSR2 in firmware-update mode, SIGTERM ends it."));
    args.addHelpOption();
    args.addOptions({
        {"model", "Catalog model (default \"G1 Four\").", "name", "G1 Four"},
        {"list-models", "Lists the catalog models."},
        {"id", "A pedal the catalog does not know: its model id.", "number"},
        {"sub-id", "... its sub id.", "number", "0"},
        {"generation", "... its generation (1 or 2).", "number", "2"},
        {"name", "... its name.", "text", "Unknown"},
        {"ms-plus", "One of the reserved MS Plus models (0 to 3).", "number"},
        {"mode", "normal or update (firmware-update mode); default: the saved mode, else normal.", "mode"},
        {"state", "Folder that keeps the file system, flash and programs between runs.", "folder"},
        {"blank", "A new state starts with an empty file system."},
        {"demo-effects", "A new state starts with a few demonstration effects of the model installed, some at "
                         "older versions, their files from the data bundles of --data."},
        {"data", "Folder of the data bundles (default ./data).", "folder", "data"},
        {"port-name", "Client name of the ports (default \"ZOOM \" + model name).", "name"},
        {"revision", "Software revision in the identity reply (four characters).", "text"},
        {"delay", "Every reply this many milliseconds late.", "ms", "0"},
        {"fault", "kind[@message][#n][=param]; kinds: no-reply, corrupt-incoming, corrupt-reply, short-reply, "
                  "wrong-identity, delay, disappear, freeze. Repeatable.", "spec"},
        {"replug-after", "After a disappear fault, come back after this many milliseconds.", "ms", "-1"},
        {"restart-gap", "How long the ports stay away when a signal restarts the pedal.", "ms", "300"},
        {"api", "Use only this MIDI back end (as RtMidi names it: alsa, jack).", "name"},
        {"verbose", "Prints every message."},
    });
    args.process(app);

    if (args.isSet("list-models")) {
        for (const QString &name : PedalProfile::catalogNames())
            out() << name << Qt::endl;
        return 0;
    }
    QString error;
    const PedalProfile profile = profileFrom(args, &error);
    if (!error.isEmpty()) {
        err() << error << Qt::endl;
        return 2;
    }

    EmulatedPedal pedal(profile, EmulatedPedal::Mode::Normal);
    std::unique_ptr<PedalStateStore> store;
    if (args.isSet("state"))
        store = std::make_unique<PedalStateStore>(QDir(args.value("state")).absolutePath());
    if (store && store->exists()) {
        const QString loaded = store->load(pedal);
        if (loaded != QLatin1String("ok")) {
            err() << loaded << Qt::endl;
            return 2;
        }
    } else if (!args.isSet("blank")) {
        const QString seeded = seed(pedal, args);
        if (seeded != QLatin1String("ok")) {
            err() << seeded << Qt::endl;
            return 2;
        }
    }
    if (args.isSet("mode")) {
        const QString mode = args.value("mode");
        if (mode != QLatin1String("normal") && mode != QLatin1String("update")) {
            err() << "--mode takes normal or update" << Qt::endl;
            return 2;
        }
        pedal.restart(mode == QLatin1String("normal") ? EmulatedPedal::Mode::Normal
                                                      : EmulatedPedal::Mode::FirmwareUpdate);
    }
    pedal.setReplyDelay(args.value("delay").toInt());
    for (const QString &spec : args.values("fault")) {
        if (!addFault(pedal, spec)) {
            err() << "Bad --fault " << spec << Qt::endl;
            return 2;
        }
    }
    if (store) {
        const QString saved = store->save(pedal, false);
        if (saved != QLatin1String("ok"))
            err() << saved << Qt::endl;
    }
    // Later saves go on beside the replies.
    std::unique_ptr<StateSaver> saver;
    if (store)
        saver = std::make_unique<StateSaver>(QDir(args.value("state")).absolutePath());
    auto save = [&](bool withFlash) {
        if (saver)
            saver->save(pedal, withFlash);
    };

    const QString portName = args.isSet("port-name") ? args.value("port-name") : profile.defaultPortName();
    const QString apiName = args.value("api");
    Ports ports;
    const QString opened = ports.open(portName, apiName);
    if (opened != QLatin1String("ok")) {
        err() << "Cannot open MIDI ports: " << opened << Qt::endl;
        return 1;
    }
    installSignals();
    const bool verbose = args.isSet("verbose");
    const int replugAfter = args.value("replug-after").toInt();
    const int restartGap = qMax(0, args.value("restart-gap").toInt());
    out() << "ready: " << profile.name << " on " << ports.api() << " as \"" << portName << "\" in "
          << (pedal.mode() == EmulatedPedal::Mode::Normal ? "normal" : "firmware-update") << " mode" << Qt::endl;

    while (!g_quit) {
        if (g_restart) {
            const EmulatedPedal::Mode mode = g_restart == 1 ? EmulatedPedal::Mode::Normal
                                                            : EmulatedPedal::Mode::FirmwareUpdate;
            g_restart = 0;
            // A power cycle: the ports go away and come back.
            ports.unplug();
            pedal.restart(mode);
            save(true);
            QThread::msleep(unsigned(restartGap));
            if (ports.open(portName, apiName) != QLatin1String("ok"))
                break;
            out() << "restarted in " << (mode == EmulatedPedal::Mode::Normal ? "normal" : "firmware-update")
                  << " mode" << Qt::endl;
        }
        if (!ports.isOpen()) {
            QThread::msleep(10);
            continue;
        }
        const std::vector<unsigned char> message = ports.take();
        if (message.empty()) {
            QThread::msleep(1);
            continue;
        }
        const EmulatedPedal::Response response = pedal.receive(message);
        if (verbose)
            out() << "in  " << EmulatedPedal::kindName(response.kind) << " (" << message.size() << " bytes)" << Qt::endl;
        if (response.disappear) {
            out() << "gone" << Qt::endl;
            ports.unplug();
            if (replugAfter >= 0) {
                QThread::msleep(unsigned(replugAfter));
                if (ports.open(portName, apiName) != QLatin1String("ok"))
                    break;
                out() << "back" << Qt::endl;
            }
            continue;
        }
        if (response.delayMs > 0)
            QThread::msleep(unsigned(response.delayMs));
        // One reply at a time: a burst of large messages would overflow the port's buffer.
        for (size_t i = 0; i < response.replies.size(); ++i) {
            if (i > 0)
                QThread::msleep(2);
            ports.send(response.replies[i]);
        }
        if (savesState(response.kind))
            save(response.kind == EmulatedPedal::MessageKind::WriteCompleted);
    }
    // The state is on disk before the ports close, which may not return.
    save(true);
    if (saver)
        saver->flush();
    ports.close();
    return 0;
}
