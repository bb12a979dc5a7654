#include "appglobalvaribles.h"
#include "https_testserver.h"
#include "uitest.h"
#include "updater.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

// The update check at start against an update server of the test's own
// (HTTPS on 127.0.0.1), the offer it makes and what the answers do. With a
// web site named, the links and buttons made from it show and open its pages.
class UiUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void newerVersionIsOfferedAtStart();
    void skipStoresTheBuild();
    void updateButtonOpensTheDownloadPage();
    void donateOpensTheDonationPage();
    void updateAnswerOpensTheDownloadPage();
    void escapeEndsTheDownload();
    void feedMarkupIsShownAsText();

private:
    QByteArray feed() const;
    static QByteArray setup() { return QByteArrayLiteral("#!/bin/sh\n"); }
    static QString credential() { return QStringLiteral("shell-test:s3cret-Word"); }

    QTemporaryDir m_dir;
    HttpsTestServer *m_server = nullptr;
    // Plain http: where the markup of a hostile feed points its images.
    HttpsTestServer *m_images = nullptr;
};

namespace {

// The links found anywhere on a text item (a point every 2 pixels): none
// where the item shows its text as it is.
QStringList linksOn(QQuickItem *text)
{
    QStringList links;
    for (qreal y = 1; y < text->height(); y += 2) {
        for (qreal x = 1; x < text->width(); x += 2) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (!link.isEmpty() && !links.contains(link))
                links << link;
        }
    }
    return links;
}

} // namespace

QByteArray UiUpdate::feed() const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const QVariantMap feed{{"url", m_server->origin() + "/setup.bin"},
                           {"versionFull", "2.3.4"},
                           {"os", globals->os()},
                           {"architecture", globals->appArchitecture()},
                           {"versionLabel", globals->appVersionLabel()},
                           {"versionBuild", globals->appVersionBuild() + 1},
                           {"hashSha256", QString(QCryptographicHash::hash(setup(), QCryptographicHash::Sha256).toHex())},
                           {"releaseNotesUrlRu", m_server->origin() + "/notes"},
                           {"releaseNotesUrlCn", m_server->origin() + "/notes"},
                           {"releaseNotesUrlEn", m_server->origin() + "/notes"}};
    return QJsonDocument(QJsonObject::fromVariantMap(feed)).toJson();
}

void UiUpdate::initTestCase()
{
    QString error;
    m_server = HttpsTestServer::startTrusted(m_dir.path(), this, &error);
    QVERIFY2(m_server, qPrintable(error));
    m_server->setExpectedAuthorization("Basic " + credential().toUtf8().toBase64());

    auto guarded = [](const QByteArray &body) {
        HttpsTestServer::Route route = HttpsTestServer::ok(body);
        route.needsAuthorization = true;
        return route;
    };
    // The store first: the state object reads the site when it is created.
    UiTest::clearStore();
    UiTest::writeStore({{"main/webSiteUrl", m_server->origin()}, {"main/updateCredential", credential()}});
    // The server is ready before the check at start asks it.
    const QByteArray feedPath = QUrl(AppGlobalVaribles::Instance()->urlDistInfo()).path(QUrl::FullyEncoded).toUtf8();
    m_server->setRoute(feedPath, guarded(feed()));
    m_server->setRoute("/notes", guarded("- faster writes\n- a new pedal"));
    m_server->setRoute("/setup.bin", guarded(setup()));
    // A download that stops after 2000 of its 200000 bytes and stays open.
    HttpsTestServer::Route stall = guarded(QByteArray(200000, 'x'));
    stall.sendBytes = 1000;
    m_server->setRoute("/setup-stall", stall);
    m_images = new HttpsTestServer(QSslCertificate(), QSslKey(), this);
    QVERIFY(m_images->listenOn(QHostAddress(QStringLiteral("127.0.0.1"))));
    UiTest::StartOptions options;
    options.keepStore = true;
    QVERIFY(UiTest::start(options));
}

void UiUpdate::cleanup()
{
    UiTest::closeAllPopups();
    UiTest::clearOpenedUrls();
}

void UiUpdate::newerVersionIsOfferedAtStart()
{
    QObject *dialog = UiTest::singleton("UpdateMessageDialog");
    QVERIFY(UiTest::waitOpened(dialog, 15000));
    QCOMPARE(UiTest::find("updateMessageDialogMessage")->property("text").toString(),
             QStringLiteral("New version 2.3.4 available"));
    QCOMPARE(UiTest::find("updateMessageDialogNotes")->property("text").toString(),
             QStringLiteral("- faster writes\n- a new pedal"));
    QCOMPARE(UiTest::find("updateMessageDialogLink")->property("url").toString(), m_server->origin() + "/en/download/");
    QVERIFY(UiTest::item("updateMessageDialogLink")->isVisible());
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(globals->appUpdateAvailable());
    QCOMPARE(globals->appUpdateUrl(), m_server->origin() + "/setup.bin");
    QVERIFY(UiTest::item("sideButtonUpdate")->isVisible());
    QVERIFY(UiTest::item("donateButton")->isVisible());
}

void UiUpdate::skipStoresTheBuild()
{
    // The start's offer was closed after the case before: the same offer again.
    QObject *dialog = UiTest::singleton("UpdateMessageDialog");
    std::unique_ptr<QObject> offer;
    if (!dialog->property("visible").toBool()) {
        offer.reset(UiTest::createQml("import QtQml 2.15\nimport \"Common/functions.js\" as Functions\n"
                                      "QtObject { Component.onCompleted: Functions.offerUpdate(\"New version 2.3.4 available\", null) }"));
        QVERIFY(offer);
    }
    QVERIFY(UiTest::waitOpened(dialog));
    QVERIFY(UiTest::click("updateMessageDialogSkip"));
    QVERIFY(UiTest::waitStored("main/skipUpdateBuildNumber", AppGlobalVaribles::Instance()->appVersionBuild() + 1));
}

void UiUpdate::updateButtonOpensTheDownloadPage()
{
    QVERIFY(UiTest::click("sideButtonUpdate"));
    QTRY_COMPARE(UiTest::openedUrls(), QList<QUrl>{QUrl(m_server->origin() + "/en/download/")});
}

void UiUpdate::donateOpensTheDonationPage()
{
    QVERIFY(UiTest::click("donateButton"));
    QTRY_COMPARE(UiTest::openedUrls(), QList<QUrl>{QUrl(m_server->origin() + "/en/donate")});
}

// "Update" goes through the unsaved-list check; its action is the download page.
void UiUpdate::updateAnswerOpensTheDownloadPage()
{
    AppGlobalVaribles::Instance()->setEffectListEditedGen1(true);
    // A check of the about frame offers the update again.
    QVERIFY(UiTest::click("sideButtonAbout"));
    QVERIFY(UiTest::click(UiTest::waitForItem("aboutUpdateButton")));
    QObject *dialog = UiTest::singleton("UpdateMessageDialog");
    QVERIFY(UiTest::waitOpened(dialog, 15000));
    QVERIFY(UiTest::click("updateMessageDialogUpdate"));
    QObject *question = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(question));
    QVERIFY(UiTest::find("appDialogMessage")->property("text").toString().startsWith(
        "Save effect list before update program?\n"));
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    QTRY_COMPARE(UiTest::openedUrls(), QList<QUrl>{QUrl(m_server->origin() + "/en/download/")});
    QVERIFY(!AppGlobalVaribles::Instance()->effectListEditedGen1());
}

// The update window (the one Windows shows): Escape while it downloads ends
// the download, so that opening the window again downloads the setup afresh,
// never into the file of the first download, and its digest holds.
void UiUpdate::escapeEndsTheDownload()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The check at start has ended: its offer stands.
    QTRY_VERIFY_WITH_TIMEOUT(globals->appUpdateAvailable(), 15000);
    UiTest::closeAllPopups();
    globals->setFileHash(QString(QCryptographicHash::hash(setup(), QCryptographicHash::Sha256).toHex()));
    globals->setAppUpdateUrl(m_server->origin() + "/setup-stall");
    QObject *window = UiTest::singleton("UpdateProgramWindow");
    QMetaObject::invokeMethod(window, "open");
    QVERIFY(UiTest::waitOpened(window));
    QTRY_COMPARE(UiTest::find("updateProgramWindowMessage")->property("text").toString(),
                 QStringLiteral("Download: 1%"));
    UiTest::keyClick(Qt::Key_Escape);
    QVERIFY(UiTest::waitClosed(window));

    globals->setAppUpdateUrl(m_server->origin() + "/setup.bin");
    QMetaObject::invokeMethod(window, "open");
    QVERIFY(UiTest::waitOpened(window));
    // The setup is complete and checked; this system cannot start it.
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog, 10000));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Update error"));
    QCOMPARE(UiTest::find("appDialogMessage")->property("text").toString(),
             QStringLiteral("Download error: setup could not be started"));
    QVERIFY(UiTest::waitClosed(window));
    QFile downloaded(Updater::fileInstallationPath);
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), setup());
    QVERIFY(UiTest::click("appDialogButtonOk"));
}

// A feed whose version and notes are markup, with images on a plain http
// server and links to local files: the offer, the notes, the about frame's
// button and a tool tip show the text as it is, link nothing and fetch nothing.
void UiUpdate::feedMarkupIsShownAsText()
{
    const QString version = QStringLiteral("<b>X</b><img src=\"%1/v.png\"> <a href=\"file:///etc/passwd\">p</a>")
                                .arg(m_images->origin());
    const QString notes = QStringLiteral("<h1>Notes</h1><img src=\"%1/n.png\"><a href=\"file:///etc/passwd\">all</a>")
                              .arg(m_images->origin());
    QJsonObject feedObject = QJsonDocument::fromJson(feed()).object();
    feedObject.insert(QStringLiteral("versionFull"), version);
    HttpsTestServer::Route feedRoute = HttpsTestServer::ok(QJsonDocument(feedObject).toJson());
    feedRoute.needsAuthorization = true;
    HttpsTestServer::Route notesRoute = HttpsTestServer::ok(notes.toUtf8());
    notesRoute.needsAuthorization = true;
    // The check at start has ended, on the feed as it was then.
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalVaribles::Instance()->appUpdateAvailable(), 15000);
    UiTest::closeAllPopups();
    QObject *dialog = UiTest::singleton("UpdateMessageDialog");
    m_server->setRoute(QUrl(AppGlobalVaribles::Instance()->urlDistInfo()).path(QUrl::FullyEncoded).toUtf8(), feedRoute);
    m_server->setRoute("/notes", notesRoute);
    m_images->clearRequests();

    QVERIFY(UiTest::click("sideButtonAbout"));
    QVERIFY(UiTest::click(UiTest::waitForItem("aboutUpdateButton")));
    QVERIFY(UiTest::waitOpened(dialog, 15000));
    QQuickItem *message = UiTest::item("updateMessageDialogMessage");
    QQuickItem *notesArea = UiTest::item("updateMessageDialogNotes");
    QCOMPARE(message->property("text").toString(), QStringLiteral("New version %1 available").arg(version));
    QCOMPARE(notesArea->property("text").toString(), notes);
    auto *button = qobject_cast<QQuickItem *>(UiTest::item("aboutUpdateButton")->property("contentItem").value<QObject *>());
    QVERIFY(button);
    QCOMPARE(button->property("text").toString(), QStringLiteral("Install new version: %1").arg(version));
    QObject *probe = UiTest::createQml("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                                       "Item { readonly property var tip: ToolTip.toolTip }");
    QVERIFY(probe);
    QObject *tip = probe->property("tip").value<QObject *>();
    QVERIFY(tip);
    tip->setProperty("text", version);
    auto *tipText = qobject_cast<QQuickItem *>(tip->property("contentItem").value<QObject *>());
    QVERIFY(tipText);
    // Laid out at their size: a rich text would have asked for its images by now.
    QTRY_VERIFY(message->width() > 0 && notesArea->width() > 0 && button->width() > 0);
    for (QQuickItem *text : {message, notesArea, button, tipText}) {
        QTRY_VERIFY(text->property("contentWidth").toReal() > 0);
        QCOMPARE(linksOn(text), QStringList());
    }

    // An image asked for after all of them reaches the server: one of theirs
    // would have come before it.
    QObject *sentinel = UiTest::createQml(QStringLiteral("import QtQuick 2.15\nImage { source: \"%1/sentinel.png\" }")
                                              .arg(m_images->origin())
                                              .toUtf8());
    QVERIFY(sentinel);
    QTRY_VERIFY_WITH_TIMEOUT(!m_images->requestsFor("/sentinel.png").isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(sentinel->property("status").toInt(), 3, 10000); // Image.Error: the server has none
    QList<QByteArray> asked;
    for (const HttpsTestServer::Request &request : m_images->requests())
        asked << request.path;
    QCOMPARE(asked, QList<QByteArray>{"/sentinel.png"});
    delete sentinel;
    delete probe;
    UiTest::closeAllPopups();
}

PV_UI_TEST_MAIN(UiUpdate)
#include "ui_update.moc"
