/*
 * Tests the Translator singleton directly. It checks that the .qm files are in the resources and
 * that setTranslation swaps the active translation and emits translatorChanged on every call. It
 * checks that the read-only emptyString property notifies on that signal and how locale names map
 * to translation codes. It also checks that the .ts sources are finished and keep each source's
 * placeholders, line breaks and edge blanks. One QObject text with a known Russian entry serves as
 * the probe of which translation is active, and main() sets LC_ALL before the application exists
 * so that the system locale is Russian.
 */
#include "translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
const char *const kSource = "File \"%1\" not found, reinstall application";
const char *const kRussian = "Файл \"%1\" не найден, переустановите программу";

// Looks the probe up in the "QObject" context; the result is kRussian only while the Russian
// translation is installed.
QString translated()
{
    return QCoreApplication::translate("QObject", kSource);
}
} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void russianFileIsCompiledIn();
    void switching_data();
    void switching();
    void emptyStringNotifiesOnSwitch();
    void localeCode_data();
    void localeCode();
    void systemLocaleFromEnvironment();
    void translationSources_data();
    void translationSources();
};

// Resets to English before every test, whatever main's Russian environment or an earlier test
// chose, and confirms that the probe comes back as its source.
void TestTranslator::init()
{
    Translator::Instance()->setTranslation("en_EN");
    QCOMPARE(translated(), QString::fromLatin1(kSource));
}

void TestTranslator::russianFileIsCompiledIn()
{
    // The translations are compiled into the resources under :/translations, so their presence is
    // checked there rather than on disk.
    QVERIFY(QFile::exists(":/translations/ru_RU.qm"));
    QVERIFY(QFile::exists(":/translations/zh_CN.qm"));
}

void TestTranslator::switching_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("russian");

    // Each row applies its codes in order; the bool column says whether the probe reads Russian
    // after the last code.
    QTest::newRow("ru") << QStringList{"ru_RU"} << true;
    QTest::newRow("ru twice") << QStringList{"ru_RU", "ru_RU"} << true;
    QTest::newRow("ru twice then en") << QStringList{"ru_RU", "ru_RU", "en_EN"} << false;
    // Russian followed by zh_CN leaves the probe as its source, so the Russian translation is
    // replaced rather than kept beside the Chinese one.
    QTest::newRow("zh falls back") << QStringList{"ru_RU", "zh_CN"} << false;
    QTest::newRow("en then ru") << QStringList{"en_EN", "ru_RU"} << true;
    // Codes match exactly: "ru_ru" installs nothing Russian, yet the signal still fires for it.
    QTest::newRow("code is case-sensitive") << QStringList{"ru_ru"} << false;
}

void TestTranslator::switching()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, russian);
    Translator *translator = Translator::Instance();
    QSignalSpy changed(translator, &Translator::translatorChanged);
    for (const QString &code : codes)
        translator->setTranslation(code);
    // Expects one signal per call, even when the code repeats or names no translation.
    QCOMPARE(changed.count(), codes.size());
    QCOMPARE(translated(), russian ? QString::fromUtf8(kRussian) : QString::fromLatin1(kSource));
}

void TestTranslator::emptyStringNotifiesOnSwitch()
{
    Translator *translator = Translator::Instance();
    // The property is looked up by name through the meta-object system.
    const QMetaProperty p = translator->metaObject()->property(translator->metaObject()->indexOfProperty("emptyString"));
    QVERIFY(!p.isWritable());
    QCOMPARE(p.notifySignal().name(), QByteArray("translatorChanged"));
    // Its value is empty in either language; what counts is that it is read-only and tied to
    // translatorChanged, so anything bound to it is evaluated again on each switch.
    QCOMPARE(p.read(translator).toString(), QString());
    translator->setTranslation("ru_RU");
    QCOMPARE(p.read(translator).toString(), QString());
}

void TestTranslator::localeCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("ru_RU") << "ru_RU" << "ru_RU";
    // Among these rows only the exact name "ru_RU" keeps its own code; another region, a bare
    // language or "C" all give "en_EN".
    QTest::newRow("other region") << "ru_UA" << "en_EN";
    QTest::newRow("language only") << "ru" << "en_EN";
    QTest::newRow("english") << "en_US" << "en_EN";
    QTest::newRow("C") << "C" << "en_EN";
}

void TestTranslator::localeCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(Translator::localeCode(name), code);
}

// main sets LC_ALL=ru_RU.UTF-8 before the application exists.
void TestTranslator::systemLocaleFromEnvironment()
{
    // Both checks depend on LC_ALL being set before QCoreApplication is constructed, which main()
    // does.
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    QCOMPARE(Translator::Instance()->getSystemLocale(), QStringLiteral("ru_RU"));
}

void TestTranslator::translationSources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pluralForms");
    // The number of forms every numerus message must have: three for Russian, one for Chinese.
    QTest::newRow("ru_RU") << "ru_RU.ts" << 3;
    QTest::newRow("zh_CN") << "zh_CN.ts" << 1;
}

// Every text of a translation source is finished and keeps the placeholders of
// its source text, so no .arg() loses a value in another language, and its line
// breaks and edge blanks, where the code joins texts ("File name: " + name).
void TestTranslator::translationSources()
{
    QFETCH(QString, file);
    // PV_SOURCE_DIR comes from the build, so the .ts sources are read from the source tree, not
    // from the resources.
    QFile ts(QStringLiteral(PV_SOURCE_DIR "/resources/translations/") + file);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QFETCH(int, pluralForms);
    QString context, source;
    // State carried between elements: the context <name> and the <source> seen last, and the
    // numerus attribute of the current <message>, all apply to the <translation> that follows.
    bool numerus = false;
    QStringList faults;
    int messages = 0;
    const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    // Collects the distinct %digits placeholders, sorted, so order and repetition don't matter:
    // "%2 of %1 and %1" gives ["%1", "%2"]. %n doesn't match the digit pattern and is compared
    // separately below.
    auto placeholders = [&](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        found.sort();
        found.removeDuplicates();
        return found;
    };
    // Splits off the leading and trailing whitespace: "  Name: " gives ("  ", " "), since the
    // trimmed "Name:" starts at index 2. An all-blank text counts entirely as leading whitespace.
    auto edges = [](const QString &text) {
        const QString trimmed = text.trimmed();
        const int lead = trimmed.isEmpty() ? text.size() : text.indexOf(trimmed);
        return qMakePair(text.left(lead), text.mid(lead + trimmed.size()));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            numerus = xml.attributes().value("numerus") == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("translation")) {
            // This counts every translation element, finished or not, for the check at the end.
            ++messages;
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            // A count's text has one form per plural form of the language.
            QStringList texts;
            if (numerus) {
                // Reads the numerusform children up to the end of <translation> and skips anything
                // else inside it.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("numerusform"))
                        texts << xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
                if (texts.size() != pluralForms)
                    faults << context + QStringLiteral(": %1 plural forms: ").arg(texts.size()) + source;
            } else {
                texts << xml.readElementText();
            }
            for (const QString &text : qAsConst(texts)) {
                // Checks in a fixed order and keeps only the first problem found: an unfinished or
                // empty text, then a different placeholder set or %n presence, then a different
                // count of line breaks, then different edge whitespace.
                const QString fault = unfinished || text.isEmpty() ? "unfinished"
                    : placeholders(text) != placeholders(source) || text.contains("%n") != source.contains("%n")
                        ? "placeholders differ"
                    : text.count('\n') != source.count('\n') ? "line breaks differ"
                    : edges(text) != edges(source)             ? "leading or trailing blanks differ"
                                                               : QString();
                if (!fault.isEmpty()) {
                    faults << context + ": " + fault + ": " + source;
                    // One entry per translation is enough; the remaining forms of the same message
                    // are not checked.
                    break;
                }
            }
        }
    }
    // A malformed file stops the reader early, so the parse error is checked before the counts.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Guards against a file that parsed but held no translations, which would otherwise pass with
    // an empty list.
    QVERIFY(messages > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

int main(int argc, char *argv[])
{
    // This has to be set before QCoreApplication is constructed, which is why the file has its own
    // main instead of QTEST_GUILESS_MAIN.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QCoreApplication app(argc, argv);
    TestTranslator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translator.moc"
