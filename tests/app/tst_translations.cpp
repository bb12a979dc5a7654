#include "flashimagebuilder.h"
#include "rtmidiport.h"
#include "translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

// Native texts of several contexts come out in Russian once "ru_RU" is set,
// and in English again after "en_EN"; every Russian entry keeps what the code
// fills in or relies on.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Translator::Instance()->setTranslation("en_EN"); }
    void nativeTexts_data();
    void nativeTexts();
    void imageBuilderInWriterContext();
    void noMidiInterfaceTranslatedWhenReported();
    void entriesKeepPlaceholdersAndLayout();
};

void TestTranslations::nativeTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("russian");

    QTest::newRow("Midi") << "Midi" << "Device not found" << "Педаль не найдена";
    QTest::newRow("Midi placeholder") << "Midi" << "Error deleting file %1" << "Ошибка удаления файла %1";
    QTest::newRow("ThreadManager") << "ThreadManager" << "Timeout expired" << "Время ожидания истекло";
    QTest::newRow("Updater") << "Updater" << "Download completed" << "Загрузка завершена";
    QTest::newRow("Updater odd spelling") << "Updater" << "URL is emtpy" << "URL пуст";
    QTest::newRow("EffectModel") << "EffectModel" << "Name" << "Название";
    QTest::newRow("EffectsWriter") << "EffectsWriter" << "Total progress: %1 of %2" << "Общий прогресс: %1 из %2";
    QTest::newRow("RegularFile") << "RegularFile" << "%1 is not a regular file" << "%1 не является обычным файлом";
    QTest::newRow("QObject") << "QObject" << "File \"%1\" not found, reinstall application"
                             << "Файл \"%1\" не найден, переустановите программу";
}

void TestTranslations::nativeTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, russian);
    const QByteArray ctx = context.toLatin1();
    const QByteArray src = source.toUtf8();

    Translator::Instance()->setTranslation("ru_RU");
    QCOMPARE(QCoreApplication::translate(ctx, src), russian);
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(QCoreApplication::translate(ctx, src), source);
}

// The image builder's refusals reach the user as the writer's result and are
// kept in the writer's context.
void TestTranslations::imageBuilderInWriterContext()
{
    const QByteArray oddSize(int(FlashImageBuilder::pageByteSize) + 1, '\0');
    Translator::Instance()->setTranslation("ru_RU");
    QCOMPARE(FlashImageBuilder::checkImage(oddSize, 10), QStringLiteral("Неверный размер FS.bin"));
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(FlashImageBuilder::checkImage(oddSize, 10), QStringLiteral("FS.bin size mismatch"));
}

// The port is made before any language is chosen; its text follows the
// language of the moment it is reported.
void TestTranslations::noMidiInterfaceTranslatedWhenReported()
{
    RtMidiPort port{std::vector<RtMidi::Api>()};
    QString error;
    QVERIFY(!port.openInput(0, QStringLiteral("in"), &error));
    QCOMPARE(error, QStringLiteral("No MIDI interface available"));
    Translator::Instance()->setTranslation("ru_RU");
    error.clear();
    QVERIFY(!port.openOutput(0, QStringLiteral("out"), &error));
    QCOMPARE(error, QStringLiteral("Нет доступного MIDI-интерфейса"));
}

// A lost %1 drops a name from the message, a lost line break or edge blank
// runs two texts together where the code joins them.
void TestTranslations::entriesKeepPlaceholdersAndLayout()
{
    QFile file(QStringLiteral(PV_SOURCE_DIR "/resources/translations/ru_RU.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QRegularExpression placeholder(QStringLiteral("%L?\\d+"));
    auto placeholders = [&placeholder](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured().remove(QLatin1Char('L'));
        found.sort();
        return found;
    };
    auto edges = [](const QString &text) {
        const int lead = int(text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^\\s+"))).size());
        const int trail = int(text.size() - QString(text).remove(QRegularExpression(QStringLiteral("\\s+$"))).size());
        return qMakePair(text.left(lead), text.right(trail));
    };
    QString context;
    QString source;
    QStringList faults;
    int entries = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            ++entries;
            const QString where = context + QStringLiteral(": \"") + source + QStringLiteral("\"");
            if (translation.isEmpty())
                faults << where + QStringLiteral(" has no translation");
            else if (placeholders(translation) != placeholders(source))
                faults << where + QStringLiteral(" changes its placeholders");
            else if (translation.count(QLatin1Char('\n')) != source.count(QLatin1Char('\n')))
                faults << where + QStringLiteral(" changes its line breaks");
            else if (edges(translation) != edges(source))
                faults << where + QStringLiteral(" changes its leading or trailing blanks");
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(entries > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
