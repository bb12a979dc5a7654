#include "appglobalvaribles.h"
#include "uitest.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

// The effects frame's file dialogs in the real window. With a platform theme
// that has file dialogs (GTK's, as on a GTK desktop) the desktop's own window
// opens, for Open and for Save as; with none (a plain window manager) Open is
// Qt Quick's own dialog at a size one can work in, and Save as is the
// program's own, with a field for the file's name.
class UiFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    // Each in a process of its own (see CMakeLists.txt).
    void fallbackOpensAtAUsableSizeAndOpensByItsPathField();
    void saveAsSavesTheTypedNameInTheFolderShown();
    void existingNameAsksBeforeReplacing_data();
    void existingNameAsksBeforeReplacing();
    void gtkThemeOpensTheDesktopsOwnDialog();
};

namespace {

// The program's own top-level window with that title, shown.
QQuickWindow *qtDialogWindow(const QString &title)
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window != UiTest::window() && window->isVisible() && window->title() == title)
            return qobject_cast<QQuickWindow *>(window);
    return nullptr;
}

QString run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xwininfo"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Shown top-level windows on the X server with that title that are not
// windows of Qt's in this process: the desktop's own dialogs.
int foreignWindowsShown(const QString &title)
{
    QSet<QString> ours;
    for (QWindow *window : QGuiApplication::allWindows())
        ours << QStringLiteral("0x%1").arg(window->winId(), 0, 16);
    int shown = 0;
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"(.*)\":"));
    for (const QString &text : run({"-root", "-children"}).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || match.captured(2) != title || ours.contains(match.captured(1)))
            continue;
        if (run({"-id", match.captured(1)}).contains(QLatin1String("Map State: IsViewable")))
            ++shown;
    }
    return shown;
}

// Every visible item under an item, children first in their order.
void descendants(QQuickItem *item, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        found << child;
        descendants(child, found);
    }
}

} // namespace

void UiFileDialogs::cleanup()
{
    if (UiTest::isStarted())
        for (const char *name : {"effectsOpenDialog", "effectsSaveAsDialog"})
            if (UiTest::find(name)->property("isOpen").toBool())
                QVERIFY(UiTest::rejectFileDialog(name));
}

namespace {

// The program's documents folder, where the dialogs open at a first start.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
}

// The current (empty) list saved as that file, the dialog answered as a test does.
bool saveListAs(const QString &path)
{
    if (!UiTest::click("effectsSaveAsButton")
            || !UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl::fromLocalFile(path)))
        return false;
    return QTest::qWaitFor([&path]() {
        return AppGlobalVaribles::Instance()->currentEffectListFile() == QUrl::fromLocalFile(path).toString();
    }, 10000);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Save as by its shortcut, up to the program's own save dialog with its name field focused.
QQuickItem *openSaveDialog()
{
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The first dialog compiles its QML: on a loaded machine that takes a while.
    QQuickItem *field = UiTest::waitForItem("saveDialogName", 30000);
    if (field && !QTest::qWaitFor([field]() { return field->hasActiveFocus(); }, 5000))
        return nullptr;
    return field;
}

// The names the save dialog's list shows.
QStringList listedNames()
{
    QStringList names;
    QList<QQuickItem *> items;
    descendants(UiTest::item("saveDialogList"), items);
    for (QQuickItem *item : items)
        if (item->objectName().startsWith("saveDialogEntry_"))
            names << item->objectName().mid(int(strlen("saveDialogEntry_")));
    names.sort();
    return names;
}

} // namespace

void UiFileDialogs::fallbackOpensAtAUsableSizeAndOpensByItsPathField()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"));
    QVERIFY(UiTest::start());
    // A list in the folder the dialog opens in: once it shows, the dialog has read the folder.
    const QString folder = documentsFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString earlier = folder + "/an earlier list.kvx";
    QVERIFY(saveListAs(earlier));
    const QString other = UiTest::temporaryFolder() + "/another list.kvx";
    QVERIFY(saveListAs(other));

    QVERIFY(UiTest::click("effectsOpenButton"));
    QQuickWindow *dialog = nullptr;
    // The dialogs' module loads at the first opening: on a loaded machine that takes a while.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = qtDialogWindow("Open")), 30000);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QRect screen = dialog->screen()->availableGeometry();
    QTRY_VERIFY2(dialog->width() >= 720 && dialog->height() >= 480,
                 qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
    QVERIFY(dialog->width() <= screen.width() && dialog->height() <= screen.height());

    QCOMPARE(QDir(UiTest::find("effectsOpenDialog")->property("folder").toUrl().toLocalFile()).path(),
             QDir(UiTest::temporaryFolder()).path());
    // It reads the folder after it shows, and then sets its path field once more.
    const auto shows = [dialog](const QString &text) {
        QList<QQuickItem *> items;
        descendants(dialog->contentItem(), items);
        return std::any_of(items.begin(), items.end(), [&text](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString() == text;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows("another list.kvx"), 30000);

    // Its path field shows the folder, wide enough to type a path into.
    QList<QQuickItem *> items;
    descendants(dialog->contentItem(), items);
    QQuickItem *field = nullptr;
    for (QQuickItem *item : items)
        if (item->inherits("QQuickTextInput")
                && QDir(item->property("text").toString()).path() == QDir(UiTest::temporaryFolder()).path())
            field = item;
    QVERIFY(field);
    const QRectF shown = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    QVERIFY(QRectF(0, 0, dialog->width(), dialog->height()).contains(shown));
    QVERIFY2(shown.width() >= 400, qPrintable(QString::number(shown.width())));

    // The user types the earlier list's path there and opens it with Enter.
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, shown.center().toPoint());
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : earlier)
        QTest::keyClick(dialog, c.toLatin1());
    QCOMPARE(field->property("text").toString(), earlier);
    QTest::keyClick(dialog, Qt::Key_Return);
    QTRY_COMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), QUrl::fromLocalFile(earlier).toString());
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

void UiFileDialogs::saveAsSavesTheTypedNameInTheFolderShown()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"));
    QVERIFY(UiTest::start());
    const QString folder = documentsFolder();
    QVERIFY(QDir().mkpath(folder + "/a folder"));
    QVERIFY(writeFile(folder + "/an earlier list.kvx", "{}"));
    QVERIFY(writeFile(folder + "/notes.txt", "not a list"));
    // The test's home outlives the run.
    QFile::remove(folder + "/my list.kvx");
    QFile::remove(folder + "/a folder/second.kvx");

    QQuickItem *field = openSaveDialog();
    QVERIFY(field);
    // Not Qt Quick's dialog, which has no field for the name.
    QVERIFY(!qtDialogWindow("Save as"));
    QCOMPARE(UiTest::item("saveDialogTitle")->property("text").toString(), QString("Save as"));
    QCOMPARE(UiTest::item("saveDialogFolder")->property("text").toString(), QDir::toNativeSeparators(folder));
    // The folder's subfolders and lists, not its other files.
    QStringList expected = QDir(folder).entryList({"*.kvx"}, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    expected.sort();
    QVERIFY(expected.contains("a folder") && expected.contains("an earlier list.kvx"));
    QTRY_COMPARE(listedNames(), expected);
    QCOMPARE(UiTest::item("saveDialogFilter")->property("currentText").toString(),
             QString("Pedalvault, effects list (*.kvx)"));
    // The untitled list's name is offered, typed over from the first key.
    QCOMPARE(field->property("text").toString(), QString("untitled.kvx"));
    QCOMPARE(field->property("selectedText").toString(), QString("untitled"));

    UiTest::keyClicks("my list");
    QCOMPARE(field->property("text").toString(), QString("my list.kvx"));
    UiTest::keyClick(Qt::Key_Return);
    const QString saved = folder + "/my list.kvx";
    QTRY_VERIFY(QFile::exists(saved));
    QTRY_VERIFY(!UiTest::find("effectsSaveAsDialog")->property("isOpen").toBool());
    QCOMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), QUrl::fromLocalFile(saved).toString());

    // A name without the suffix, in a subfolder entered with a double click: the list's own name is offered now.
    field = openSaveDialog();
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QString("my list.kvx"));
    QQuickItem *subfolder = nullptr;
    QTRY_VERIFY((subfolder = UiTest::item("saveDialogEntry_a folder")));
    QVERIFY(UiTest::doubleClick(subfolder));
    QTRY_COMPARE(UiTest::item("saveDialogFolder")->property("text").toString(),
                 QDir::toNativeSeparators(folder + "/a folder"));
    QVERIFY(UiTest::replaceText("saveDialogName", "second"));
    UiTest::keyClick(Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(folder + "/a folder/second.kvx"));
    QTRY_COMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(),
                 QUrl::fromLocalFile(folder + "/a folder/second.kvx").toString());
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

void UiFileDialogs::existingNameAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("answer"); // the button of the question, or "Escape"
    QTest::newRow("replace") << "saveDialogReplaceButton";
    QTest::newRow("cancel") << "saveDialogKeepButton";
    QTest::newRow("escape") << "Escape";
}

void UiFileDialogs::existingNameAsksBeforeReplacing()
{
    QFETCH(QString, answer);
    if (!UiTest::isStarted())
        QVERIFY(UiTest::start());
    const QString folder = documentsFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString existing = folder + "/kept.kvx";
    QVERIFY(writeFile(existing, "the user's bytes"));
    const QString before = AppGlobalVaribles::Instance()->currentEffectListFile();
    const QString other = folder + "/other " + QTest::currentDataTag() + ".kvx";
    QFile::remove(other);

    QQuickItem *field = openSaveDialog();
    QVERIFY(field);
    UiTest::keyClicks("kept");
    UiTest::keyClick(Qt::Key_Return);
    QObject *question = UiTest::find("saveDialogReplaceQuestion");
    QVERIFY(UiTest::waitOpened(question));
    QCOMPARE(UiTest::item("saveDialogReplaceMessage")->property("text").toString(),
             QString("A file named \"kept.kvx\" already exists. Replace it?"));
    // Nothing is written while it asks.
    QCOMPARE(contentOf(existing), QByteArray("the user's bytes"));

    if (answer == "Escape")
        UiTest::keyClick(Qt::Key_Escape);
    else
        QVERIFY(UiTest::click(answer));
    QVERIFY(UiTest::waitClosed(question));
    if (answer == "saveDialogReplaceButton") {
        QTRY_VERIFY(!UiTest::find("effectsSaveAsDialog")->property("isOpen").toBool());
        QVERIFY(contentOf(existing) != QByteArray("the user's bytes"));
        QCOMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), QUrl::fromLocalFile(existing).toString());
        return;
    }
    // Back at the name, which the user may type over; nothing changed meanwhile.
    QVERIFY(UiTest::find("effectsSaveAsDialog")->property("isOpen").toBool());
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), QString("kept.kvx"));
    QCOMPARE(field->property("selectedText").toString(), QString("kept"));
    QCOMPARE(contentOf(existing), QByteArray("the user's bytes"));
    QCOMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), before);
    UiTest::keyClicks(QString("other ") + QTest::currentDataTag());
    UiTest::keyClick(Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(other));
    QTRY_VERIFY(!UiTest::find("effectsSaveAsDialog")->property("isOpen").toBool());
    QCOMPARE(contentOf(existing), QByteArray("the user's bytes"));
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

void UiFileDialogs::gtkThemeOpensTheDesktopsOwnDialog()
{
    QCOMPARE(qgetenv("QT_QPA_PLATFORMTHEME"), QByteArray("gtk3"));
    QVERIFY2(QFile::exists(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so"),
             "the GTK platform theme is missing: scripts/install-deps.sh installs qt5-gtk-platformtheme");
    QVERIFY(UiTest::start());
    QCOMPARE(foreignWindowsShown("Open"), 0);
    QVERIFY(UiTest::click("effectsOpenButton"));
    // GTK starts at the first opening: on a loaded machine that takes a while.
    QTRY_COMPARE_WITH_TIMEOUT(foreignWindowsShown("Open"), 1, 30000);
    // Not Qt Quick's own dialog.
    QVERIFY(!qtDialogWindow("Open"));
    QVERIFY(UiTest::find("effectsOpenDialog")->property("isOpen").toBool());
    QVERIFY(UiTest::rejectFileDialog("effectsOpenDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(foreignWindowsShown("Open"), 0, 30000);

    // Save as too: the desktop's dialog, not the program's own.
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QTRY_COMPARE_WITH_TIMEOUT(foreignWindowsShown("Save as"), 1, 30000);
    QVERIFY(UiTest::find("effectsSaveAsDialog")->property("isOpen").toBool());
    QObject *own = UiTest::find("saveDialogName");
    QVERIFY(!own || !own->property("visible").toBool());
    QVERIFY(UiTest::rejectFileDialog("effectsSaveAsDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(foreignWindowsShown("Save as"), 0, 30000);
}

PV_UI_TEST_MAIN(UiFileDialogs)
#include "ui_filedialogs.moc"
