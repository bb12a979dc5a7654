/*
 * Checks that the app's user-visible texts follow the language set through the Translator
 * singleton. Each data-driven slot switches to "ru_RU" and looks texts up with
 * QCoreApplication::translate under a context, a source and, for counts, a disambiguation and a
 * number. It compares the Russian result, then switches back to "en_EN" and expects the source
 * text. Two slots instead call FlashImageBuilder::checkImage and RtMidiPort, which shows that
 * their messages are looked up when produced, not when the object is built. cleanup() sets "en_EN"
 * after every row, so a row that fails while Russian is active leaves no Russian behind for the
 * next one.
 */
#include "flashimagebuilder.h"
#include "rtmidiport.h"
#include "translator.h"

#include <QCoreApplication>
#include <QtTest>

// Native texts of several contexts come out in Russian once "ru_RU" is set,
// and in English again after "en_EN".
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Translator::Instance()->setTranslation("en_EN"); }
    void nativeTexts_data();
    void nativeTexts();
    void oneWordingInRussian_data();
    void oneWordingInRussian();
    void countsTakeTheirRussianForm_data();
    void countsTakeTheirRussianForm();
    void imageBuilderInWriterContext();
    void noMidiInterfaceTranslatedWhenReported();
};

void TestTranslations::nativeTexts_data()
{
    // A row names the translation context, the source text and the expected Russian; the lookup
    // matches the source character for character, so each row copies the source exactly as the
    // code writes it, odd spellings included.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("russian");

    QTest::newRow("Midi") << "Midi" << "Device not found" << "Педаль не найдена";
    // The placeholder stays in the Russian text, so a later .arg() still has a place to put its
    // value.
    QTest::newRow("Midi placeholder") << "Midi" << "Error deleting file %1" << "Ошибка удаления файла %1";
    QTest::newRow("ThreadManager") << "ThreadManager" << "Timeout expired" << "Время ожидания истекло";
    QTest::newRow("Updater") << "Updater" << "Download completed" << "Загрузка завершена";
    QTest::newRow("Updater odd spelling") << "Updater" << "URL is emtpy" << "URL пуст";
    QTest::newRow("EffectModel") << "EffectModel" << "Name" << "Название";
    QTest::newRow("EffectsWriter") << "EffectsWriter" << "Total progress: %1 of %2" << "Общий прогресс: %1 из %2";
    QTest::newRow("RegularFile") << "RegularFile" << "%1 is not a regular file" << "%1 не является обычным файлом";
    // The escaped quotes are part of the source text and must come back in the Russian as well.
    QTest::newRow("QObject") << "QObject" << "File \"%1\" not found, reinstall application"
                             << "Файл \"%1\" не найден, переустановите программу";
}

void TestTranslations::nativeTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, russian);
    // Context names are plain ASCII, so Latin-1 gives the same bytes; sources may hold any
    // character, and translate() takes them as UTF-8.
    const QByteArray ctx = context.toLatin1();
    const QByteArray src = source.toUtf8();

    // Switching to Russian and back within one row tests both directions: the Russian entry is
    // installed, then removed again so that the untranslated source returns.
    Translator::Instance()->setTranslation("ru_RU");
    QCOMPARE(QCoreApplication::translate(ctx, src), russian);
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(QCoreApplication::translate(ctx, src), source);
}

// English texts that say the same thing in two spellings read alike in Russian.
void TestTranslations::oneWordingInRussian_data()
{
    // Each row pairs two source texts, possibly from different contexts, whose Russian must be the
    // very same string.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("otherContext");
    QTest::addColumn<QString>("otherSource");

    QTest::newRow("open file, pedal download") << "Midi" << "Error open file %1" << "RegularFile" << "Cannot open file: %1";
    QTest::newRow("open file, writer") << "Midi" << "Error open file %1" << "EffectsWriter" << "Cannot open file: %1";
    QTest::newRow("open file, upload") << "Midi" << "Error open file %1" << "Experimental" << "Cannot open file: %1";
    QTest::newRow("restart, reboot") << "Midi" << "Completed, restart your device" << "Midi" << "Completed, reboot your device";
}

void TestTranslations::oneWordingInRussian()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, otherContext);
    QFETCH(QString, otherSource);

    // No switch back follows here; cleanup() restores "en_EN" after the row.
    Translator::Instance()->setTranslation("ru_RU");
    const QString russian = QCoreApplication::translate(context.toLatin1(), source.toUtf8());
    // Without a Russian entry, translate() returns the source unchanged, so this fails first
    // rather than comparing two untranslated texts.
    QVERIFY(russian != source);
    QCOMPARE(QCoreApplication::translate(otherContext.toLatin1(), otherSource.toUtf8()), russian);
}

// A count's noun takes the Russian form of that count: one (1, 21, 101),
// few (2 to 4, 22 to 24, 752) and many (0, 5 to 20, 698).
void TestTranslations::countsTakeTheirRussianForm_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("russian");

    // %1 is left for a later .arg(); translate() fills only %n, from the count, which also picks
    // the plural form. For example, 752 ends in 2 but not in 12, so the few form "страницы" is
    // used, while 11 is in the teens and takes the many form "страниц".
    const QString pages = QStringLiteral("Effects/FS: %1/%n pages");
    QTest::newRow("752 pages") << "BottomToolBar" << pages << "" << 752 << "Эффекты/ФС: %1/752 страницы";
    QTest::newRow("698 pages") << "BottomToolBar" << pages << "" << 698 << "Эффекты/ФС: %1/698 страниц";
    QTest::newRow("1682 pages") << "BottomToolBar" << pages << "" << 1682 << "Эффекты/ФС: %1/1682 страницы";
    QTest::newRow("11 pages") << "BottomToolBar" << pages << "" << 11 << "Эффекты/ФС: %1/11 страниц";
    QTest::newRow("21 pages") << "BottomToolBar" << pages << "" << 21 << "Эффекты/ФС: %1/21 страница";
    QTest::newRow("52 effects") << "EffectsTopToolBar" << "%1 of the catalog's %n effects are chosen" << "" << 52
                                << "Выбрано %1 из 52 эффектов каталога";
    QTest::newRow("101 effects") << "EffectsTopToolBar" << "%1 of the catalog's %n effects are chosen" << "" << 101
                                 << "Выбрано %1 из 101 эффекта каталога";
    QTest::newRow("255 files") << "Midi"
                               << "The pedal's file list is damaged: it goes on past the %n files a pedal's file system "
                                  "can hold. The pedal was left as it is."
                               << "" << 255
                               << "Список файлов педали повреждён: в нём больше 255 файлов — больше, чем может вместить "
                                  "файловая система педали. Педаль оставлена как есть.";
    QTest::newRow("bytes") << "RegularFile" << "File %1 is larger than %n bytes" << "" << 16777216
                           << "Файл %1 больше 16777216 байт";
    // The same source "%n pages" occurs in several contexts; the comment column is passed as the
    // disambiguation and picks an entry whose Russian forms are in another grammatical case, as "1
    // страницы" and "3 страницах" show.
    QTest::newRow("pages of an area") << "Midi" << "%n pages" << "of an area" << 1 << "1 страницы";
    QTest::newRow("in pages") << "EffectsWriter" << "%n pages" << "in how many pages" << 3 << "3 страницах";
}

void TestTranslations::countsTakeTheirRussianForm()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(int, count);
    QFETCH(QString, russian);
    const QByteArray ctx = context.toLatin1();
    const QByteArray src = source.toUtf8();
    const QByteArray disambiguation = comment.toUtf8();
    // note points into the buffer of disambiguation, so disambiguation must stay alive through
    // both translate() calls; an empty comment is passed as nullptr, meaning no disambiguation.
    const char *note = comment.isEmpty() ? nullptr : disambiguation.constData();

    Translator::Instance()->setTranslation("ru_RU");
    QCOMPARE(QCoreApplication::translate(ctx, src, note, count), russian);
    Translator::Instance()->setTranslation("en_EN");
    // With no English translation installed, translate() returns the source with %n replaced by
    // the count. For example, "Effects/FS: %1/%n pages" with 752 gives "Effects/FS: %1/752 pages".
    // QString(source) makes a copy first because replace() changes the string it is called on.
    QCOMPARE(QCoreApplication::translate(ctx, src, note, count), QString(source).replace("%n", QString::number(count)));
}

// The image builder's refusals reach the user as the writer's result and are
// kept in the writer's context.
void TestTranslations::imageBuilderInWriterContext()
{
    // This is one byte past a page, so the size is not what checkImage accepts; both calls get the
    // same input, so only the active language changes the text.
    const QByteArray oddSize(int(FlashImageBuilder::pageByteSize) + 1, '\0');
    Translator::Instance()->setTranslation("ru_RU");
    // The message comes out in Russian only if checkImage looks it up at the moment it is called.
    QCOMPARE(FlashImageBuilder::checkImage(oddSize, 10), QStringLiteral("Неверный размер FS.bin"));
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(FlashImageBuilder::checkImage(oddSize, 10), QStringLiteral("FS.bin size mismatch"));
}

// The port is made before any language is chosen; its text follows the
// language of the moment it is reported.
void TestTranslations::noMidiInterfaceTranslatedWhenReported()
{
    // With an empty list of MIDI APIs the port has no interface, so both opens below fail and
    // report the error text.
    RtMidiPort port{std::vector<RtMidi::Api>()};
    QString error;
    // Slots run in declaration order and cleanup() leaves "en_EN" set, so this first message is in
    // English.
    QVERIFY(!port.openInput(0, QStringLiteral("in"), &error));
    QCOMPARE(error, QStringLiteral("No MIDI interface available"));
    Translator::Instance()->setTranslation("ru_RU");
    // The string is cleared so the comparison below sees only what openOutput wrote.
    error.clear();
    QVERIFY(!port.openOutput(0, QStringLiteral("out"), &error));
    QCOMPARE(error, QStringLiteral("Нет доступного MIDI-интерфейса"));
}

// QTEST_GUILESS_MAIN creates the QCoreApplication that translate() needs and runs the slots in
// declaration order.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
