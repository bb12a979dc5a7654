/*
 * Drives the running program's about frame through UiTest against a local HTTPS server that serves
 * the update feed and the release notes, both requiring Basic authorization. initTestCase starts
 * the server, sets the expected credential and writes the installation's store (web site = server
 * origin, credential, contacts) before any start; init then resets the feed to a newer build and
 * clears the request log before each case. Cases call startProgram, which starts the program once
 * and returns at once afterwards, so the earlier cases share one program and its state. setFeed's
 * hold flag keeps a check running until answerHeld, and feedRequests counts how often the program
 * fetched the feed.
 */
#include "appglobalvaribles.h"
#include "https_testserver.h"
#include "threadmanager.h"
#include "uitest.h"

#include <rtmidi/RtMidi.h>

#include <QJsonDocument>
#include <QQuickWindow>
#include <QJsonObject>
#include <QQuickItem>
#include <QSslSocket>
#include <QTemporaryDir>

namespace {

// The user:password pair stored as main/updateCredential; the server is told to expect its Base64
// form after "Basic ".
const QString credential = QStringLiteral("about-user:Ab0ut-pa55");
// The maker's contacts as an installation gives them.
const QVariantMap contacts{{"main/emailAddress", "help@pedalvault.test"},
                           {"main/chatUrl", "https://chat.pedalvault.test/room"},
                           {"main/socialPageUrl", "https://social.pedalvault.test/pedalvault"}};

// A missing object yields a marker that names it, so a failed QCOMPARE shows which name was not
// found rather than a bare empty string.
QString text(const QString &objectName)
{
    QObject *object = UiTest::find(objectName);
    return object ? object->property("text").toString() : QStringLiteral("<none: %1>").arg(objectName);
}

} // namespace

// The about frame in the running program against a local update feed: what
// it shows, the update button's states, the manual check and the answers to
// the update question.
class UiAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheProgramContactsAndLibraries();
    void checkRunsOnWhenTheFrameIsEnteredAgain();
    void checkWithoutANewerRelease_data();
    void checkWithoutANewerRelease();
    void newerReleaseIsOfferedAndSkipped();
    void manualCheckOffersASkippedBuild();
    void updateAnswerAndButtonAskAboutUnsavedLists();
    void linksAreReachedByKeys();

    // Each in a process of its own.
    void updateOfferedAtStartIsCheckedAgain();
    void secondPressWhileCheckingWaits();
    void manualCheckDuringTheStartUpCheckAsksOnce();
    void rowWithoutAnAddressIsHidden_data();
    void rowWithoutAnAddressIsHidden();
    void noUpdateServerChecksNothing_data();
    void noUpdateServerChecksNothing();

private:
    void startProgram(bool checkAtStart);
    // Replaces the feed route with a newer-build feed, overrides applied key by key, answered with
    // the given status; hold keeps requests open until answerHeld.
    void setFeed(const QVariantMap &overrides, int status = 200, bool hold = false);
    // Counts the requests the server logged for the feed path since the last clearRequests.
    int feedRequests() const { return m_server->requestsFor(m_feedPath).size(); }
    static void enterAbout();
    static void leaveAbout();
    static QQuickItem *updateButton() { return UiTest::item("aboutUpdateButton"); }
    static bool busy() { return UiTest::item("aboutBusyIndicator")->property("running").toBool(); }
    static void answerUpdateQuestion(const char *button);

    QTemporaryDir m_dir;
    HttpsTestServer *m_server = nullptr;
    // Percent-encoded path of the feed URL: the key under which setFeed registers the route and
    // feedRequests looks up requests.
    QByteArray m_feedPath;
};

void UiAbout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS back end");
    QString error;
    // startTrusted returns null on failure and fills error, which QVERIFY2 then prints.
    m_server = HttpsTestServer::startTrusted(m_dir.path(), this, &error);
    QVERIFY2(m_server, qPrintable(error));
    m_server->setExpectedAuthorization("Basic " + credential.toLocal8Bit().toBase64());
    // The notes route also requires authorization; its body is the text the update dialog shows as
    // release notes.
    HttpsTestServer::Route notes = HttpsTestServer::ok("Notes of 2.3.4");
    notes.needsAuthorization = true;
    m_server->setRoute("/notes-en", notes);
    // Built through QUrl so the path comes out percent-encoded, in the form setRoute and
    // requestsFor key on.
    m_feedPath = QUrl(m_server->origin() + AppGlobalVaribles::distInfoPath()).path(QUrl::FullyEncoded).toUtf8();

    // The state object reads the feed's address once, when it is made (the
    // feed below needs it before the start): the installation's keys go first.
    UiTest::clearStore();
    QVariantMap installation = contacts;
    // The server's https origin serves as the web site; noUpdateServerChecksNothing shows that
    // without an https site no check runs.
    installation.insert("main/webSiteUrl", m_server->origin());
    installation.insert("main/updateCredential", credential);
    UiTest::writeStore(installation);
}

// The program starts in the test function: one case starts with the
// start-up check, another without a web site.
void UiAbout::startProgram(bool checkAtStart)
{
    // Later calls return at once, so cases sharing a process reuse the first start together with
    // its checkUpdatesOnStartup setting.
    if (UiTest::isStarted())
        return;
    UiTest::StartOptions options;
    // keepStore keeps the installation keys written in initTestCase; only the start-up switch is
    // added through settings.
    options.keepStore = true;
    options.settings = {{"main/checkUpdatesOnStartup", checkAtStart}};
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::checkScreen());
}

void UiAbout::init()
{
    // That case makes the state object itself, after its own store.
    if (QTest::currentTestFunction() == QLatin1String("noUpdateServerChecksNothing"))
        return;
    // A newer build than the program's, unless a test says otherwise.
    setFeed({});
    // Clears the request log so that feedRequests counts only this case's requests.
    m_server->clearRequests();
}

void UiAbout::cleanup()
{
    // Popups are closed before the warning check so a dialog left open by one case does not reach
    // the next; any QML warning logged during the case fails it.
    UiTest::closeAllPopups();
    const QStringList warnings = UiTest::qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void UiAbout::setFeed(const QVariantMap &overrides, int status, bool hold)
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The default feed names the program's own os, architecture and label with a build one higher,
    // which the cases expect to be offered as newer: with appVersionBuild 100 the feed offers 101,
    // and the "same build" row puts it back to 100.
    QVariantMap feed{{"url", m_server->origin() + "/setup.bin"},
                     {"versionFull", "2.3.4"},
                     {"os", globals->os()},
                     {"architecture", globals->appArchitecture()},
                     {"versionLabel", globals->appVersionLabel()},
                     {"versionBuild", globals->appVersionBuild() + 1},
                     {"hashSha256", QString(64, QLatin1Char('0'))},
                     {"releaseNotesUrlRu", m_server->origin() + "/notes-en"},
                     {"releaseNotesUrlCn", m_server->origin() + "/notes-en"},
                     {"releaseNotesUrlEn", m_server->origin() + "/notes-en"}};
    // Each override replaces one default and leaves the rest, so {"os", "Elsewhere"} changes only
    // the system.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        feed.insert(it.key(), it.value());
    HttpsTestServer::Route route = HttpsTestServer::ok(QJsonDocument(QJsonObject::fromVariantMap(feed)).toJson());
    route.status = status;
    route.hold = hold;
    // Set on every call, because the route is built afresh from HttpsTestServer::ok each time.
    route.needsAuthorization = true;
    m_server->setRoute(m_feedPath, route);
}

void UiAbout::enterAbout()
{
    QVERIFY(UiTest::click("sideButtonAbout"));
    // The side button switches the frames stack; QTRY waits until its current index reaches 5.
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 5);
}

void UiAbout::leaveAbout()
{
    // Leaving for settings and entering again is how the cases bring the about frame back to its
    // idle "Check for updates" state.
    QVERIFY(UiTest::click("sideButtonSettings"));
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 4);
}

void UiAbout::answerUpdateQuestion(const char *button)
{
    // Every answer has to close the update dialog before the case goes on.
    QVERIFY(UiTest::click(button));
    QVERIFY(UiTest::waitClosed("UpdateMessageDialog"));
}

void UiAbout::showsTheProgramContactsAndLibraries()
{
    startProgram(false);
    enterAbout();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(text("aboutAppName"), QStringLiteral("Pedalvault"));
    // The program name is drawn at a 32 pixel font size.
    QCOMPARE(UiTest::item("aboutAppName")->property("font").value<QFont>().pixelSize(), 32);
    QCOMPARE(text("aboutVersion"), QStringLiteral("Version: ") + globals->appVersionLong());
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(updateButton()->isEnabled());
    QVERIFY(!busy());
    // The no-server notice stays hidden because the installation names an https web site.
    QVERIFY(!UiTest::item("aboutNoUpdateServer")->isVisible());
    QCOMPARE(text("aboutDescription"),
             QStringLiteral("Program for managing the list of effects in pedals and effects processors for guitars and basses:\n"
                            "Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,\n"
                            "G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n.\n"
                            "\n"
                            "You can record any effect from these pedals to any of them. In this case, only the effects are recorded,\n"
                            "the firmware is not changed, which makes the recording safe (the device will work if the recording is interrupted)."));
    // The frame lays out after it is entered; a loaded machine may show it first.
    QTRY_COMPARE(UiTest::item("aboutDescription")->width(), UiTest::item("aboutFrame")->width() - 100);

    // The web site and the further contacts are the installation's.
    QVERIFY(UiTest::item("aboutWebSiteLabel")->isVisible());
    QCOMPARE(text("aboutWebSiteLabel"), QStringLiteral("Web-site:"));
    QVERIFY(UiTest::item("aboutWebSiteLink")->isVisible());
    // The web site link points at the address the installation stored, the server's origin.
    QCOMPARE(UiTest::find("aboutWebSiteLink")->property("url").toString(), m_server->origin());
    // Each row holds the name suffix, the label text, the expected url and the shown text; the
    // mail row's url gains a mailto: scheme while its text stays the bare address.
    const QList<QStringList> rows{{"Mail", "E-mail:", "mailto:help@pedalvault.test", "help@pedalvault.test"},
                                  {"Chat", "Chat:", "https://chat.pedalvault.test/room", "https://chat.pedalvault.test/room"},
                                  {"Social", "Social page:", "https://social.pedalvault.test/pedalvault",
                                   "https://social.pedalvault.test/pedalvault"}};
    for (const QStringList &row : rows) {
        QQuickItem *label = UiTest::item("aboutContactLabel" + row[0]);
        QQuickItem *link = UiTest::item("aboutContactLink" + row[0]);
        QVERIFY2(label->isVisible() && link->isVisible(), qPrintable(row[0]));
        QCOMPARE(text("aboutContactLabel" + row[0]), row[1]);
        QCOMPARE(link->property("url").toString(), row[2]);
        QCOMPARE(text("aboutContactLink" + row[0]), row[3]);
    }
    // A click opens the address.
    UiTest::clearOpenedUrls();
    // Scrolled into view first, because the mail link may lie below the visible part of the scroll
    // view in the default window.
    QVERIFY(UiTest::scrollIntoView(UiTest::item("aboutContactLinkMail")));
    QVERIFY(UiTest::click("aboutContactLinkMail"));
    // The click must lead to exactly this one URL being opened, nothing more.
    QTRY_COMPARE(UiTest::openedUrls(), QList<QUrl>{QUrl("mailto:help@pedalvault.test")});

    // The libraries as the program runs with them.
    QCOMPARE(text("aboutLibraryName0"), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
    // The TLS row names the library that Qt actually loaded at run time, and it must be an OpenSSL
    // 3 release.
    QCOMPARE(text("aboutLibraryName1"), QSslSocket::sslLibraryVersionString());
    QVERIFY(text("aboutLibraryName1").startsWith(QLatin1String("OpenSSL 3.")));
    QCOMPARE(text("aboutLibraryLicence1"), QStringLiteral("Licensed under the Apache License 2.0"));
    QCOMPARE(text("aboutLibraryName2"), QStringLiteral("RtMidi ") + QString::fromStdString(RtMidi::getVersion()));
    QCOMPARE(text("aboutLibraryName3"), QStringLiteral("QML RadialBar"));
    QCOMPARE(text("aboutLibraryLicence3"), QStringLiteral("Licensed under the MIT License"));
    // Four library rows, numbered 0 to 3: each name is italic and each link is an https address.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(UiTest::item(QStringLiteral("aboutLibraryName%1").arg(i))->property("font").value<QFont>().italic());
        QVERIFY(UiTest::find(QStringLiteral("aboutLibraryLink%1").arg(i))->property("url").toString().startsWith(
            QLatin1String("https://")));
    }
}

// A check keeps the button while it runs, whatever the user does with the
// frames: entering the frame again offers no second check, and the check's
// own result still shows when it comes.
void UiAbout::checkRunsOnWhenTheFrameIsEnteredAgain()
{
    startProgram(false);
    // hold keeps the feed request unanswered, so the check stays running across the frame changes
    // below.
    setFeed({}, 200, true);
    enterAbout();
    QVERIFY(UiTest::click(updateButton()));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Checking for updates..."));
    QVERIFY(busy());
    // Waits until the request has reached the server, so the check is known to be in flight.
    QTRY_COMPARE(feedRequests(), 1);
    leaveAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Checking for updates..."));
    enterAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Checking for updates..."));
    QVERIFY(!updateButton()->isEnabled());
    QVERIFY(busy());
    // A press on the disabled button must not start a second request; waitForFrame gives it a
    // frame to take effect before the count.
    QVERIFY(UiTest::click(updateButton()));
    UiTest::waitForFrame();
    QCOMPARE(feedRequests(), 1);

    setFeed({});
    // Releasing the held request lets the check finish with a newer build, which opens the update
    // dialog.
    m_server->answerHeld();
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    QVERIFY(updateButton()->isEnabled());
    QVERIFY(!busy());
    answerUpdateQuestion("updateMessageDialogCancel");
    // The button installs what this check found.
    UiTest::clearOpenedUrls();
    // The install state opens one URL without a new feed request, so it acts on the result this
    // check already has.
    QVERIFY(UiTest::click(updateButton()));
    QTRY_COMPARE(UiTest::openedUrls().size(), 1);
    QCOMPARE(feedRequests(), 1);
}

void UiAbout::checkWithoutANewerRelease_data()
{
    const int build = AppGlobalVaribles::Instance()->appVersionBuild();
    QTest::addColumn<QVariantMap>("feed");
    QTest::addColumn<int>("status");
    // One row for each way a feed brings no update: a build equal to or below the program's,
    // another system, or a 500 answer; all must end the same way.
    QTest::newRow("same build") << QVariantMap{{"versionBuild", build}} << 200;
    QTest::newRow("older build") << QVariantMap{{"versionBuild", build - 1}} << 200;
    QTest::newRow("other system") << QVariantMap{{"os", "Elsewhere"}} << 200;
    QTest::newRow("feed fails") << QVariantMap{} << 500;
}

void UiAbout::checkWithoutANewerRelease()
{
    QFETCH(QVariantMap, feed);
    QFETCH(int, status);
    startProgram(false);
    setFeed(feed, status);
    enterAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(UiTest::click(updateButton()));
    // QTRY because the answer arrives asynchronously after the click.
    QTRY_COMPARE(text("aboutUpdateButton"), QStringLiteral("No updates available"));
    QCOMPARE(feedRequests(), 1);
    // After "No updates available" the button stays disabled until the frame is left.
    QVERIFY(!updateButton()->isEnabled());
    QVERIFY(!busy());
    QVERIFY(!AppGlobalVaribles::Instance()->appUpdateAvailable());
    QVERIFY(!UiTest::item("sideButtonUpdate")->isVisible());
    // waitQuiet lets any late dialog appear before the check that none did.
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!UiTest::singleton("UpdateMessageDialog")->property("visible").toBool());

    // Leaving the frame and coming back offers the check again.
    leaveAbout();
    enterAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(updateButton()->isEnabled());
}

void UiAbout::newerReleaseIsOfferedAndSkipped()
{
    startProgram(false);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    enterAbout();
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    QVERIFY(updateButton()->isEnabled());
    QVERIFY(!busy());
    QCOMPARE(text("updateMessageDialogMessage"), QStringLiteral("New version 2.3.4 available"));
    QCOMPARE(text("updateMessageDialogNotes"), QStringLiteral("Notes of 2.3.4"));
    QVERIFY(globals->appUpdateAvailable());
    // The globals hold the feed's download url and build, the build being appVersionBuild + 1 from
    // setFeed's default.
    QCOMPARE(globals->appUpdateUrl(), m_server->origin() + "/setup.bin");
    QCOMPARE(globals->newAppVersionBuild(), globals->appVersionBuild() + 1);
    QVERIFY(UiTest::item("sideButtonUpdate")->isVisible());

    // Skip stores the offered build number, yet the button keeps its install offer for this
    // session.
    answerUpdateQuestion("updateMessageDialogSkip");
    QVERIFY(UiTest::waitStored("main/skipUpdateBuildNumber", globals->appVersionBuild() + 1));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
}

void UiAbout::manualCheckOffersASkippedBuild()
{
    startProgram(false);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const int skipped = globals->appVersionBuild() + 1;
    // The skipped build is written through the settings singleton, then awaited in the store so
    // the check below runs with it in place.
    QVERIFY(UiTest::singleton("AppSettings")->setProperty("skipUpdateBuildNumber", skipped));
    QVERIFY(UiTest::waitStored("main/skipUpdateBuildNumber", skipped));
    // Leaving and entering again gives the button its idle state back after the earlier cases.
    leaveAbout();
    enterAbout();
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    answerUpdateQuestion("updateMessageDialogCancel");
    QVERIFY(UiTest::waitQuiet());
    // Cancel leaves the skip setting as it was, and the manual check still offered the skipped
    // build.
    QCOMPARE(UiTest::storedValue("main/skipUpdateBuildNumber").toInt(), skipped);
    // No unsaved-list question shows, since no list is marked edited in this case.
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QVERIFY(globals->appUpdateAvailable());
}

// "Update" and the button's install state both go through the frame's
// unsaved-list check; cancelling it installs nothing.
void UiAbout::updateAnswerAndButtonAskAboutUnsavedLists()
{
    startProgram(false);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Marks the Gen1 effect list as edited, which makes choosing an install ask whether to save
    // first.
    globals->setEffectListEditedGen1(true);
    leaveAbout();
    enterAbout();
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    answerUpdateQuestion("updateMessageDialogUpdate");
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QVERIFY(text("appDialogMessage").startsWith(QLatin1String("Save effect list before update program?\n")));
    QVERIFY(UiTest::click("appDialogButtonCancel"));
    QVERIFY(UiTest::waitClosed("AppDialog"));

    // Request count taken after the first question; the button's install path must not fetch the
    // feed again.
    const int requests = feedRequests();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("AppDialog"));
    QVERIFY(text("appDialogMessage").startsWith(QLatin1String("Save effect list before update program?\n")));
    QVERIFY(UiTest::click("appDialogButtonCancel"));
    QVERIFY(UiTest::waitClosed("AppDialog"));
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(feedRequests(), requests);
    // Cancelling opens no update window and leaves the list marked edited; the flag is then reset
    // so later cases in the shared program start unedited.
    QVERIFY(!UiTest::singleton("UpdateProgramWindow")->property("visible").toBool());
    QVERIFY(globals->effectListEditedGen1());
    globals->setEffectListEditedGen1(false);
}

// Its own process: the side bar's start-up check offers the update first.
void UiAbout::updateOfferedAtStartIsCheckedAgain()
{
    startProgram(true);
    // The start-up check is given up to 10 seconds to bring its dialog.
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog", 10000));
    answerUpdateQuestion("updateMessageDialogCancel");
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(globals->appUpdateAvailable());
    // The one request so far is the start-up check's.
    QCOMPARE(feedRequests(), 1);

    // An unsaved list would make an install ask first: no question shows.
    globals->setEffectListEditedGen1(true);
    enterAbout();
    // The start-up offer does not put the about button into its install state; only this frame's
    // own check does.
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    // The second request is the manual check, made even though an update is already known.
    QCOMPARE(feedRequests(), 2);
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    answerUpdateQuestion("updateMessageDialogCancel");
    globals->setEffectListEditedGen1(false);
}

// With the start-up offer standing, the button does nothing while its own
// check runs: a second press must not take the start-up offer for the
// check's result and install.
void UiAbout::secondPressWhileCheckingWaits()
{
    startProgram(true);
    // Waits for the start-up result instead of the dialog, which may already be open or still
    // opening; the dialog is dismissed only if it shows.
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->appUpdateAvailable(), 10000);
    if (UiTest::singleton("UpdateMessageDialog")->property("visible").toBool())
        answerUpdateQuestion("updateMessageDialogCancel");
    // From here the feed is held and the log cleared, so the count below covers only the manual
    // check.
    setFeed({}, 200, true);
    m_server->clearRequests();
    leaveAbout();
    enterAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(UiTest::click(updateButton()));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Checking for updates..."));
    QTRY_COMPARE(feedRequests(), 1);
    QVERIFY(!updateButton()->isEnabled());

    UiTest::clearOpenedUrls();
    // With the button disabled, this press must open no URL, show no dialog and send no request.
    QVERIFY(UiTest::click(updateButton()));
    UiTest::waitForFrame();
    QVERIFY(UiTest::openedUrls().isEmpty());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QVERIFY(!UiTest::singleton("UpdateMessageDialog")->property("visible").toBool());
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Checking for updates..."));
    QVERIFY(busy());
    QCOMPARE(feedRequests(), 1);

    // The check's own result ends the wait; the press made meanwhile installed nothing.
    setFeed({});
    m_server->answerHeld();
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    QVERIFY(UiTest::openedUrls().isEmpty());
    answerUpdateQuestion("updateMessageDialogCancel");
}

// Its own process: the start-up check never answers, so the side bar still
// listens when the user checks from the about frame. The one result asks
// once, and "Update" opens the download page once.
void UiAbout::manualCheckDuringTheStartUpCheckAsksOnce()
{
    // Held before the start, so the start-up request stays pending; this replaces the plain feed
    // init set up.
    setFeed({}, 200, true);
    startProgram(true);
    QTRY_COMPARE(feedRequests(), 1);
    // With the route replaced, the manual check's request can be answered while the start-up
    // request is still held.
    setFeed({});
    enterAbout();
    UiTest::clearOpenedUrls();
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitOpened("UpdateMessageDialog"));
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Install new version: 2.3.4"));
    answerUpdateQuestion("updateMessageDialogUpdate");
    QVERIFY(UiTest::waitQuiet());
    // Exactly one URL: the single result is acted on once, not once for each listener.
    QCOMPARE(UiTest::openedUrls().size(), 1);
    QVERIFY(!UiTest::singleton("UpdateMessageDialog")->property("visible").toBool());
}

// Its own process: an installation without a web site.
void UiAbout::rowWithoutAnAddressIsHidden_data()
{
    QTest::addColumn<QVariantMap>("installation");
    QTest::addColumn<QStringList>("shown");
    // No keys at all, so every row is hidden.
    QTest::newRow("nothing") << QVariantMap() << QStringList();
    // No web site; an address that is no e-mail address and links that are no web pages count as none.
    QTest::newRow("partly") << QVariantMap{{"main/emailAddress", "help at pedalvault"},
                                           {"main/chatUrl", " https://chat.pedalvault.test/room "},
                                           {"main/socialPageUrl", "javascript:alert(1)"}}
                            << QStringList{"Chat"};
    // An ftp link is no web page, so only the mail row shows.
    QTest::newRow("mail-only") << QVariantMap{{"main/emailAddress", "help@pedalvault.test"},
                                              {"main/chatUrl", "ftp://chat.pedalvault.test"}}
                               << QStringList{"Mail"};
}

// Each in a start of its own: the installation gives some addresses or none.
void UiAbout::rowWithoutAnAddressIsHidden()
{
    QFETCH(QVariantMap, installation);
    QFETCH(QStringList, shown);
    // The start-up check is switched off so that no check runs against the missing server.
    installation.insert("main/checkUpdatesOnStartup", false);
    QVERIFY(UiTest::start({installation}));
    enterAbout();
    QVERIFY(!UiTest::item("aboutWebSiteLabel")->isVisible());
    QVERIFY(!UiTest::item("aboutWebSiteLink")->isVisible());
    // Each row's label and link are visible exactly when its name is listed in shown.
    for (const QString name : {"Mail", "Chat", "Social"}) {
        QCOMPARE(UiTest::item("aboutContactLabel" + name)->isVisible(), shown.contains(name));
        QCOMPARE(UiTest::item("aboutContactLink" + name)->isVisible(), shown.contains(name));
    }
    // The chat address given with surrounding spaces is shown without them.
    if (shown.contains("Chat"))
        QCOMPARE(UiTest::item("aboutContactLinkChat")->property("url").toString(),
                 QStringLiteral("https://chat.pedalvault.test/room"));
    // The hidden rows take no room.
    const qreal rowHeight = UiTest::item("aboutContactLabelMail")->implicitHeight() + 5;
    QTRY_VERIFY(UiTest::item("aboutContacts")->height() <= shown.size() * rowHeight + 0.5);
}

// Each in a process of its own: an installation that names no update server,
// or one over plain http, checks nothing, neither at start nor by the
// button, and says so beside the button and the start-up switch.
void UiAbout::noUpdateServerChecksNothing_data()
{
    QTest::addColumn<bool>("plainSite");
    QTest::newRow("no-site") << false;
    QTest::newRow("plain-http-site") << true;
}

void UiAbout::noUpdateServerChecksNothing()
{
    QFETCH(bool, plainSite);
    // A second server, listening on the loopback address, gives the plain-http row its web site.
    HttpsTestServer plain;
    QVERIFY(plain.listenOn(QHostAddress(QStringLiteral("127.0.0.1"))));
    // The store is built from scratch: the start-up check switched on, and either no web site or
    // the plain server's origin.
    UiTest::clearStore();
    QVariantMap installation{{"main/checkUpdatesOnStartup", true}};
    if (plainSite)
        installation.insert("main/webSiteUrl", plain.origin());
    UiTest::writeStore(installation);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The plain server answers the program's feed path with a newer-build feed, so any request
    // would find an update; the empty request log at the end shows none was made.
    plain.setRoute(QUrl(globals->urlDistInfo()).path(QUrl::FullyEncoded).toUtf8(),
                   HttpsTestServer::ok(QJsonDocument(QJsonObject::fromVariantMap(
                                           {{"url", plain.origin() + "/setup.bin"}, {"versionFull", "2.3.4"},
                                            {"os", globals->os()}, {"architecture", globals->appArchitecture()},
                                            {"versionLabel", globals->appVersionLabel()},
                                            {"versionBuild", globals->appVersionBuild() + 1}}))
                                           .toJson()));
    // Before the start: a check at start would be asked for while it loads.
    QSignalSpy checks(ThreadManager::Instance(), &ThreadManager::startCheckUpdateSignal);
    UiTest::StartOptions options;
    options.keepStore = true;
    QVERIFY(UiTest::start(options));
    // False in both rows: there is no site, or the site is not https.
    QVERIFY(!globals->hasUpdateServer());

    enterAbout();
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    // The button keeps its idle text but is disabled, and the click below must start no check.
    QVERIFY(!updateButton()->isEnabled());
    QVERIFY(UiTest::item("aboutNoUpdateServer")->isVisible());
    QCOMPARE(text("aboutNoUpdateServer"),
             QStringLiteral("No update server is set up for this installation: updates cannot be checked"));
    QVERIFY(UiTest::click(updateButton()));
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(text("aboutUpdateButton"), QStringLiteral("Check for updates"));
    QVERIFY(!busy());
    // No check was requested through the thread manager, neither at start nor by the press.
    QCOMPARE(checks.count(), 0);

    // The start-up switch keeps its setting and says why it does nothing.
    leaveAbout();
    // QTRY because the settings frame may build its content only after it is entered.
    QTRY_VERIFY(UiTest::find("settingsCheckUpdatesSwitch") != nullptr);
    QQuickItem *startSwitch = UiTest::item("settingsCheckUpdatesSwitch");
    QVERIFY(UiTest::scrollIntoView(startSwitch));
    // The switch is disabled yet shows the stored true value.
    QVERIFY(!startSwitch->isEnabled());
    QVERIFY(startSwitch->property("checked").toBool());
    QVERIFY(UiTest::item("settingsNoUpdateServer")->isVisible());
    QCOMPARE(text("settingsNoUpdateServer"), QStringLiteral("No update server is set up for this installation"));
    // A click on the disabled switch changes neither its state nor the stored setting.
    QVERIFY(UiTest::click(startSwitch));
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(startSwitch->property("checked").toBool());
    QCOMPARE(UiTest::storedValue("main/checkUpdatesOnStartup").toBool(), true);

    QCOMPARE(checks.count(), 0);
    QVERIFY(plain.requests().isEmpty());
    QVERIFY(!globals->appUpdateAvailable());
    QVERIFY(!UiTest::item("sideButtonUpdate")->isVisible());
}

// A link's frame lies around its text, clear of the letters, and not along
// the rest of the row the link is laid out in.
static bool aroundTheText(QQuickItem *link, QQuickItem *frame)
{
    // The text's box in the link's own coordinates, from its padding and content size; the frame's
    // x and y are compared with it directly, which holds because the caller requires the frame's
    // parent to be the link.
    const QRectF text(link->property("leftPadding").toDouble(), link->property("topPadding").toDouble(),
                      link->property("contentWidth").toDouble(), link->property("contentHeight").toDouble());
    const QRectF around(frame->x(), frame->y(), frame->width(), frame->height());
    // The frame must enclose the text strictly on all four sides and be less than 20 wider: text
    // 100 wide allows a frame just under 120 wide, so a frame stretched across the whole row
    // fails.
    return around.left() < text.left() && around.top() < text.top() && around.right() > text.right()
           && around.bottom() > text.bottom() && around.width() < text.width() + 20;
}

// Tab reaches every link of the frame, each framed and scrolled into sight
// in a small window; Enter and Space open the one with the focus.
void UiAbout::linksAreReachedByKeys()
{
    startProgram(false);
    QQuickWindow *window = UiTest::window();
    const QSize size = window->size();
    // A window 500 high makes the about frame scroll, so reaching a lower link must scroll it into
    // view.
    window->resize(1024, 500);
    UiTest::waitGeometrySettled();
    enterAbout();
    // The expected tab order: web site, the three contacts, then the four library links.
    QStringList links{"aboutWebSiteLink", "aboutContactLinkMail", "aboutContactLinkChat", "aboutContactLinkSocial"};
    for (int i = 0; i < 4; ++i)
        links << QStringLiteral("aboutLibraryLink%1").arg(i);
    QQuickItem *scrollView = UiTest::item("aboutScrollView");
    // The scroll view's visible area in scene coordinates; a frame counts as in sight only inside
    // it.
    const QRectF shown = scrollView->mapRectToScene(QRectF(0, 0, scrollView->width(), scrollView->height()));
    QStringList reached;
    QStringList faults;
    UiTest::clearOpenedUrls();
    // At most 80 tabs, stopping once every link is reached; focus on any other item is skipped.
    for (int stop = 0; stop < 80 && reached.size() < links.size(); ++stop) {
        UiTest::keyClick(Qt::Key_Tab);
        UiTest::waitForFrame();
        QQuickItem *focus = window->activeFocusItem();
        if (!focus || !links.contains(focus->objectName()))
            continue;
        reached << focus->objectName();
        QQuickItem *frame = nullptr;
        // Once the frame has scrolled the link into sight.
        QTest::qWaitFor([&] {
            // findChild searches recursively, so the check below also requires the frame's parent
            // to be the link itself.
            frame = focus->findChild<QQuickItem *>("hyperLinkFocusFrame");
            return frame && frame->isVisible()
                   && shown.contains(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())));
        });
        if (!frame || !frame->isVisible() || frame->parentItem() != focus)
            faults << focus->objectName() + ": no focus frame";
        else if (!shown.contains(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()))))
            faults << focus->objectName() + ": out of sight";
        else if (!aroundTheText(focus, frame))
            faults << QStringLiteral("%1: frame at %2,%3 %4x%5, not around its text")
                          .arg(focus->objectName())
                          .arg(frame->x())
                          .arg(frame->y())
                          .arg(frame->width())
                          .arg(frame->height());
        const QUrl url(focus->property("url").toString());
        // Alternates by the count reached so both keys are tested: the first link gets Return, the
        // second Space, and so on.
        UiTest::keyClick(reached.size() % 2 ? Qt::Key_Return : Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return UiTest::openedUrls().contains(url); }))
            faults << focus->objectName() + ": not opened";
    }
    // The size is restored before the comparisons, so a failure does not leave the shared window
    // small.
    window->resize(size);
    UiTest::waitGeometrySettled();
    // Order matters: reached must equal links exactly, so a link skipped or reached out of order
    // fails.
    QCOMPARE(reached, links);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

PV_UI_TEST_MAIN(UiAbout)
#include "ui_about.moc"
