#include "appglobalvaribles.h"
#include "https_testserver.h"
#include "shots.h"
#include "uitest.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>

// Starts the program as the user-interface tests do and writes one picture
// per entry of shots.cpp, in both themes and once in Russian, into a folder,
// with manifest.json naming each picture, the window's size and the tinted
// icon it shows.
// Run it on a display (tests/qml/run_ui_test.sh 1600x900 pedalvault-screenshots --out DIR).
// The pictures of a debug build (the developer frames) come from a second
// run of the tool, started by the first with --debug-build.

void Shots::showFrame(const QString &sideButton, int frameIndex)
{
    QQuickItem *button = UiTest::item(sideButton);
    if (button && button->isVisible())
        UiTest::click(button);
    else
        UiTest::window()->setProperty("layoutMainFrameCurrentIndex", frameIndex);
    // Away from the button, so the picture shows it without the hover shade.
    QTest::mouseMove(UiTest::window(), QPoint(UiTest::window()->width() / 2, UiTest::window()->height() / 2));
}

void Shots::openPopup(const QString &singleton, const QVariantMap &fields)
{
    QObject *popup = UiTest::singleton(singleton);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        popup->setProperty(it.key().toLatin1().constData(), it.value());
    QMetaObject::invokeMethod(popup, "open");
    UiTest::waitOpened(popup);
}

void Shots::setGlobal(const char *name, const QVariant &value)
{
    AppGlobalVaribles::Instance()->setProperty(name, value);
}

void Shots::chooseModel(int model)
{
    UiTest::chooseModel(DeviceManager::DeviceNumber(model));
}

void Shots::click(const QStringList &objectNames)
{
    for (const QString &name : objectNames)
        UiTest::click(name);
}

void Shots::type(const QString &objectName, const QString &text)
{
    UiTest::replaceText(objectName, text);
}

namespace {
int connectedHandle = -1;
}

void Shots::connectPedal(int model)
{
    static bool plugged = false;
    if (!plugged)
        plugged = UiTest::plugPedal(DeviceManager::DeviceNumber(model), true, &connectedHandle) != nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!AppGlobalVaribles::Instance()->isDeviceConnected() && clock.elapsed() < 10000)
        QTest::qWait(50);
    // Its import follows the connection.
    UiTest::waitImportEnded();
}

int Shots::connectedPedalHandle()
{
    return connectedHandle;
}

namespace {
QImage keptPicture;
}

void Shots::keepPicture(const QImage &picture)
{
    keptPicture = picture;
}

QImage Shots::takeKeptPicture()
{
    QImage picture = keptPicture;
    keptPicture = QImage();
    return picture;
}

void Shots::setProperties(const QString &singletonOrObjectName, const QVariantMap &values)
{
    QObject *object = UiTest::singleton(singletonOrObjectName);
    if (object == nullptr)
        object = UiTest::find(singletonOrObjectName);
    if (object == nullptr)
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object->setProperty(it.key().toLatin1().constData(), it.value());
}

void Shots::scrollTo(const QString &objectName)
{
    UiTest::scrollIntoView(UiTest::item(objectName));
}

void Shots::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(50);
}

namespace {

// The update window downloads as it opens: a server that never answers keeps it at 0 %.
bool startSilentUpdateServer(const QString &folder, QObject *parent)
{
    QString error;
    HttpsTestServer *server = HttpsTestServer::startTrusted(folder, parent, &error);
    if (server == nullptr)
        return false;
    HttpsTestServer::Route hold;
    hold.hold = true;
    server->setRoute("/setup.bin", hold);
    AppGlobalVaribles::Instance()->setAppUpdateUrl(server->origin() + "/setup.bin");
    return true;
}

// As the user picks a language in the settings frame: 0 English, 1 Russian.
void chooseLanguage(int row)
{
    QMetaObject::invokeMethod(UiTest::find("settingsFrame"), "chooseLanguage", Q_ARG(QVariant, row));
}

QJsonObject probeOf(const Shot &shot)
{
    QQuickItem *item = shot.probeItem.isEmpty() ? nullptr : UiTest::item(shot.probeItem);
    if (item == nullptr)
        return QJsonObject();
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QColor color = UiTest::singleton("AppColors")->property(shot.probeRole.toLatin1().constData()).value<QColor>();
    return QJsonObject{{"item", shot.probeItem}, {"role", shot.probeRole}, {"color", color.name()},
                       {"x", int(rect.x())}, {"y", int(rect.y())},
                       {"width", int(rect.width())}, {"height", int(rect.height())}};
}

// The debug build's pictures: the tool once more, started as such a build,
// into the same folder; its pictures join the list.
bool takeDebugBuildPictures(const QCoreApplication &app, const QCommandLineParser &parser, const QString &out,
                            QJsonArray &pictures)
{
    QStringList arguments{"--out", out, "--debug-build"};
    if (parser.isSet("only"))
        arguments << "--only" << parser.value("only");
    if (parser.isSet("frameless"))
        arguments << "--frameless";
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(app.applicationFilePath(), arguments);
    if (!tool.waitForFinished(240000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::fprintf(stderr, "screenshots: the debug build's pictures failed\n");
        return false;
    }
    QFile manifest(out + "/manifest-debug-build.json");
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    for (const QJsonValue &picture : QJsonDocument::fromJson(manifest.readAll()).object().value("pictures").toArray())
        pictures.append(picture);
    manifest.remove();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    UiTest::prepareApplication();
    QGuiApplication app(argc, argv);
    AppStartup::setApplicationNames();

    QCommandLineParser parser;
    parser.setApplicationDescription("Pictures of every frame and shared popup, in both themes and once in Russian.");
    parser.addHelpOption();
    parser.addOption({"out", "Folder for the pictures.", "folder"});
    parser.addOption({"only", "Only the pictures whose name contains this text.", "text"});
    parser.addOption({"frameless", "The frameless window (as on Windows)."});
    parser.addOption({"debug-build", "Only the pictures of a debug build (the tool runs itself so for them)."});
    parser.process(app);
    const QString out = parser.value("out");
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "screenshots: --out names no usable folder\n");
        return 2;
    }

    QTemporaryDir scratch;
    UiTest::StartOptions options;
    // As an installation: a web site named, so its links and buttons show.
    options.settings = {{"main/checkUpdatesOnStartup", false},
                        {"main/webSiteUrl", "https://pedalvault.example.org"},
                        {"main/emailAddress", "pedalvault@example.org"},
                        {"main/chatUrl", "https://chat.example.org/pedalvault"},
                        {"main/socialPageUrl", "https://social.example.org/pedalvault"}};
    if (parser.isSet("frameless"))
        options.windowVariant = AppStartup::WindowVariant::Frameless;
    const bool debugBuild = parser.isSet("debug-build");
    options.isDebug = debugBuild;
    if (!UiTest::start(options)) {
        std::fprintf(stderr, "screenshots: the window did not show\n");
        return 1;
    }
    startSilentUpdateServer(scratch.path(), &app);

    QObject *settings = UiTest::singleton("AppSettings");
    QJsonArray pictures;
    int failed = 0;
    // English in both themes, then Russian once (in the light theme), where its
    // longer texts would show any layout they break.
    const QList<QPair<QString, QString>> passes{{"en", "light"}, {"en", "dark"}, {"ru", "light"}};
    for (const auto &pass : passes) {
        const QString language = pass.first;
        const QString theme = pass.second;
        settings->setProperty("themeIndex", theme == "light" ? 0 : 1);
        chooseLanguage(language == "ru" ? 1 : 0);
        for (const Shot &shot : Shots::all()) {
            if (shot.debugBuild != debugBuild || (parser.isSet("only") && !shot.name.contains(parser.value("only"))))
                continue;
            shot.show();
            QImage picture = Shots::takeKeptPicture();
            if (picture.isNull())
                picture = UiTest::grabWindow();
            const QString file = language == "en" ? QStringLiteral("%1-%2.png").arg(shot.name, theme)
                                                  : QStringLiteral("%1-%2-%3.png").arg(shot.name, language, theme);
            if (picture.isNull() || !picture.save(out + "/" + file)) {
                std::fprintf(stderr, "screenshots: %s not written\n", qPrintable(file));
                ++failed;
            }
            pictures.append(QJsonObject{{"file", file}, {"name", shot.name}, {"theme", theme},
                                        {"language", language}, {"probe", probeOf(shot)}});
            if (shot.after)
                shot.after();
            UiTest::closeAllPopups();
            Shots::showFrame("sideButtonEffects", 0);
            std::printf("%s\n", qPrintable(file));
        }
    }
    chooseLanguage(0);
    const QSize size = UiTest::window()->size();
    UiTest::finish();
    if (!debugBuild && !takeDebugBuildPictures(app, parser, out, pictures))
        ++failed;
    QFile manifest(out + (debugBuild ? "/manifest-debug-build.json" : "/manifest.json"));
    if (!manifest.open(QIODevice::WriteOnly))
        return 1;
    manifest.write(QJsonDocument(QJsonObject{{"windowWidth", size.width()}, {"windowHeight", size.height()},
                                             {"pictures", pictures}})
                       .toJson());
    manifest.close();
    return failed == 0 ? 0 : 1;
}
