// A pedal job's failure as the user reads it: the pedal link's terse words
// come after a sentence of what happened and what to do, in English and in
// Russian; the program's own sentences and the file texts that name a path
// pass as they are.
#include "jobfailuretext.h"
#include "pedaljobtexts.h"
#include "translator.h"

#include <QtTest>

namespace {

const QString noAnswer = PedalJobTexts::stoppedAnswering;
const QString pedalError = QStringLiteral("The pedal reported an error or sent a reply that cannot be read. Switch "
                                          "the pedal off and on again, then try again.");
const QString noConnection = QStringLiteral("The pedal could not be reached. Check that it is connected and that no "
                                            "other program uses its MIDI ports, then try again.");

} // namespace

class TestJobFailureText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Translator::Instance()->setTranslation("en_EN"); }
    void toldWithASentence_data();
    void toldWithASentence();
    void russianRunTellsInRussian();
};

void TestJobFailureText::toldWithASentence_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");

    const QString damaged = QStringLiteral("The pedal's file list is damaged: it names the file A.ZD2 twice. "
                                           "The pedal was left as it is.");
    QTest::newRow("listing without an answer") << "No answer Get File List"
                                               << noAnswer + "\nDetails: No answer Get File List";
    QTest::newRow("reply waited for in vain") << PedalJobTexts::timeout
                                              << noAnswer + "\nDetails: " + PedalJobTexts::timeout;
    QTest::newRow("watchdog") << "Timeout expired" << noAnswer + "\nDetails: Timeout expired";
    QTest::newRow("import cut short")
        << PedalJobTexts::readCut + "No answer Get File List"
        << PedalJobTexts::readCut + noAnswer + "\nDetails: No answer Get File List";
    QTest::newRow("write cut short by a bad packet")
        << PedalJobTexts::writeCut + "Writing error, bad packet"
        << PedalJobTexts::writeCut + pedalError + "\nDetails: Writing error, bad packet";
    QTest::newRow("pedal file not deleted") << "Error deleting file BIGMUFF.ZD2"
                                            << pedalError + "\nDetails: Error deleting file BIGMUFF.ZD2";
    QTest::newRow("reply too short") << PedalJobTexts::tooShort << pedalError + "\nDetails: " + PedalJobTexts::tooShort;
    QTest::newRow("no pedal") << "Device not found" << noConnection + "\nDetails: Device not found";
    QTest::newRow("pedal out of its normal mode")
        << "Device is not in normal mode, end write"
        << "The pedal is not in its normal mode, so nothing was written to it. Switch the pedal off and on again so "
           "that it starts in its normal mode, then write again.\nDetails: Device is not in normal mode, end write";
    // The program's own sentences and texts about the user's files.
    QTest::newRow("own sentence") << damaged << damaged;
    QTest::newRow("own sentence and a cut") << PedalJobTexts::readCut + damaged << PedalJobTexts::readCut + damaged;
    QTest::newRow("a file of the user") << "File /home/user/fs.bin not found" << "File /home/user/fs.bin not found";
    QTest::newRow("ok") << "ok" << "ok";
}

void TestJobFailureText::toldWithASentence()
{
    QFETCH(QString, result);
    QFETCH(QString, shown);
    QCOMPARE(JobFailureText::forUser(result), shown);
}

// The pedal link's words come in the run's language; so does the sentence.
void TestJobFailureText::russianRunTellsInRussian()
{
    Translator::Instance()->setTranslation("ru_RU");
    const QString raw = QCoreApplication::translate("Midi", "No answer from device - Get File List");
    QVERIFY(raw != QStringLiteral("No answer from device - Get File List"));
    QCOMPARE(JobFailureText::forUser(raw),
             QStringLiteral("Педаль перестала отвечать. Проверьте, что она включена и её USB-кабель подключён, "
                            "затем повторите попытку.\nПодробности: ")
                 + raw);
    // The untranslated words of the listing are told in Russian all the same.
    QVERIFY(JobFailureText::forUser("No answer Get File List").startsWith(QStringLiteral("Педаль перестала отвечать.")));
}

QTEST_GUILESS_MAIN(TestJobFailureText)
#include "tst_jobfailuretext.moc"
