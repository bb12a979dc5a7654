/*
 * Each case starts the program with stored settings that name the last generation-1 and
 * generation-2 list files, then checks what start made of them. The files are prepared first:
 * writeFile puts raw bytes in the temporary folder, and savedList has EffectManager save a list.
 * Both return the file's URL, which is the form the settings hold. After start, a case waits for
 * the app dialog, reads its title and message, and then compares the stored settings and the
 * globals.
 */
#include "appglobalvaribles.h"
#include "effectmanager.h"
#include "uitest.h"

#include <QFile>
#include <QQuickItem>

// The last effect lists opened at start: a list that opens is recorded, one
// that fails is reported once and forgotten. Each function is a start of its own.
class UiLists : public QObject
{
    Q_OBJECT

private slots:
    void bothListsFailToOpen();
    void secondListFailsToOpen();
    void oldListOfAnotherKindFailsToOpen();
    void listsOpenAtStart();
    void noListOpenedWhenSwitchedOff();

private:
    static QString writeFile(const QString &name, const QByteArray &content)
    {
        // Returns an empty string when the file cannot be opened, so a caller's setting then names
        // no file at all.
        const QString path = UiTest::temporaryFolder() + "/" + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return QUrl::fromLocalFile(path).toString();
    }
    // A list as the program saves it.
    static QString savedList(const QString &name, int generation)
    {
        // The URL is built first, but it is returned only when saveEffectListToFile answers "Ok";
        // on any other answer the result is empty, and the callers' QVERIFY on it fails.
        const QString url = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/" + name).toString();
        return EffectManager::Instance()->saveEffectListToFile(url, uchar(generation)) == "Ok" ? url : QString();
    }
    static QString message() { return UiTest::find("appDialogMessage")->property("text").toString(); }
    static QString title() { return UiTest::find("appDialogTitle")->property("text").toString(); }
};

void UiLists::bothListsFailToOpen()
{
    // The two files are broken in different ways: text that is not JSON, and valid JSON that is an
    // array rather than an object.
    const QString first = writeFile("broken1.kvx", "{ not json");
    const QString second = writeFile("broken2.kvx", "[]");
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen1", first},
                                       {"effectFileSaveSettings/lastUsedEffectListFileGen2", second}}}));
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(title(), QStringLiteral("Error"));
    // The generation-1 file is reported first; the second report waits until this dialog is
    // answered.
    QCOMPARE(message(), QStringLiteral("Error loading effects list file: broken1.kvx\nFile json format error"));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The generation-1 error flag is already false while its message is showing.
    QVERIFY(!globals->startupOpenFileGen1Error());
    // Both are forgotten, so the next start does not try them again.
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", QString()));
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen2", QString()));

    QVERIFY(UiTest::click("appDialogButtonOk"));
    // Ok on the first report opens the same dialog again for broken2; only the file-name line of
    // that message is compared.
    QVERIFY(UiTest::waitOpened(dialog));
    QVERIFY(message().startsWith("Error loading effects list file: broken2.kvx\n"));
    QVERIFY(!globals->startupOpenFileGen2Error());
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog));
    // After the second Ok and a quiet wait, the dialog stays hidden, so no third report follows.
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog->property("visible").toBool());
    QVERIFY(globals->effectListFileGen1().isEmpty());
}

void UiLists::secondListFailsToOpen()
{
    const QString first = savedList("good1.kvx", 1);
    QVERIFY(!first.isEmpty());
    // Only the generation-2 file is broken: that one is forgotten, and the good generation-1 file
    // stays both stored and open.
    const QString second = writeFile("broken2.kvx", "{ not json");
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen1", first},
                                       {"effectFileSaveSettings/lastUsedEffectListFileGen2", second}}}));
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(message(), QStringLiteral("Error loading effects list file: broken2.kvx\nFile json format error"));
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen2", QString()));
    QCOMPARE(UiTest::storedValue("effectFileSaveSettings/lastUsedEffectListFileGen1").toString(), first);
    QCOMPARE(AppGlobalVaribles::Instance()->effectListFileGen1(), first);
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog));
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog->property("visible").toBool());
}

// The message names the file that was read, whatever its suffix and dots.
void UiLists::oldListOfAnotherKindFailsToOpen()
{
    // The explicit length of 20 keeps the leading zero bytes; without a size, QByteArray would
    // stop at the first one and the file would be empty.
    const QString first = writeFile("old.list.lst", QByteArray("\x00\x01\x02[effects]\n2=true\n", 20));
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen1", first}}}));
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(message(), QStringLiteral("Error loading effects list file: old.list.lst\nFile format error: not a text file"));
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", QString()));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // A failed file opens nothing: there is no file name, the list is unedited and no effect is
    // checked.
    QVERIFY(globals->effectListFileGen1().isEmpty());
    QVERIFY(!globals->effectListEditedGen1());
    QVERIFY(UiTest::checkedEffectNames().isEmpty());
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog));
}

void UiLists::listsOpenAtStart()
{
    const QString first = savedList("good1.kvx", 1);
    const QString second = savedList("good2.kvx", 2);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    // Both files were written by savedList, so each generation's list opens at start unedited and
    // no dialog is expected.
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen1", first},
                                       {"effectFileSaveSettings/lastUsedEffectListFileGen2", second},
                                       {"main/checkUpdatesOnStartup", false}}}));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->effectListFileGen1(), first);
    QCOMPARE(globals->effectListFileGen2(), second);
    QVERIFY(!globals->effectListEditedGen1());
    QVERIFY(!globals->effectListEditedGen2());
    // Waiting until things are quiet gives any late report time to show before the dialog is
    // checked.
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
}

void UiLists::noListOpenedWhenSwitchedOff()
{
    const QString first = savedList("good1.kvx", 1);
    // With loading at start switched off, nothing is opened, but the stored entry is kept rather
    // than forgotten.
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen1", first},
                                       {"effectFileSaveSettings/loadLastSevedEffectListFileAtStart", false}}}));
    QVERIFY(AppGlobalVaribles::Instance()->effectListFileGen1().isEmpty());
    QCOMPARE(UiTest::storedValue("effectFileSaveSettings/lastUsedEffectListFileGen1").toString(), first);
}

PV_UI_TEST_MAIN(UiLists)
#include "ui_lists.moc"
