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
// opens; with none (a plain window manager) Qt Quick's own dialog opens at a
// size one can work in, and saves by the path typed into its path field.
class UiFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    // Each in a process of its own (see CMakeLists.txt).
    void fallbackOpensAtAUsableSizeAndSavesByItsPathField();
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

void UiFileDialogs::fallbackOpensAtAUsableSizeAndSavesByItsPathField()
{
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"));
    QVERIFY(UiTest::start());
    // A list in the folder the dialog opens in: once it shows, the dialog has read the folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
    QVERIFY(QDir().mkpath(folder));
    QFile earlier(folder + "/an earlier list.kvx");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QQuickWindow *dialog = nullptr;
    // The dialogs' module loads at the first opening: on a loaded machine that takes a while.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = qtDialogWindow("Save as")), 30000);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QRect screen = dialog->screen()->availableGeometry();
    QTRY_VERIFY2(dialog->width() >= 720 && dialog->height() >= 480,
                 qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
    QVERIFY(dialog->width() <= screen.width() && dialog->height() <= screen.height());

    QCOMPARE(QDir(UiTest::find("effectsSaveAsDialog")->property("folder").toUrl().toLocalFile()).path(),
             QDir(folder).path());
    // It reads the folder after it shows, and then sets its path field once more.
    const auto shows = [dialog](const QString &text) {
        QList<QQuickItem *> items;
        descendants(dialog->contentItem(), items);
        return std::any_of(items.begin(), items.end(), [&text](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString() == text;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows("an earlier list.kvx"), 30000);

    // Its path field shows the folder, wide enough to type a name into.
    QList<QQuickItem *> items;
    descendants(dialog->contentItem(), items);
    QQuickItem *field = nullptr;
    for (QQuickItem *item : items)
        if (item->inherits("QQuickTextInput") && QDir(item->property("text").toString()).path() == QDir(folder).path())
            field = item;
    QVERIFY2(field, qPrintable(folder));
    const QRectF shown = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    QVERIFY(QRectF(0, 0, dialog->width(), dialog->height()).contains(shown));
    QVERIFY2(shown.width() >= 400, qPrintable(QString::number(shown.width())));

    // The user types the list's path there and saves with Enter.
    const QString path = UiTest::temporaryFolder() + "/typed in the fallback.kvx";
    QFile::remove(path);
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, shown.center().toPoint());
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : path)
        QTest::keyClick(dialog, c.toLatin1());
    QCOMPARE(field->property("text").toString(), path);
    QTest::keyClick(dialog, Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(AppGlobalVaribles::Instance()->currentEffectListFile(), QUrl::fromLocalFile(path).toString());
    QTRY_VERIFY(!dialog->isVisible());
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
}

PV_UI_TEST_MAIN(UiFileDialogs)
#include "ui_filedialogs.moc"
