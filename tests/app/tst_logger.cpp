/*
 * Exercises the debug logger against a real log file under the user's documents folder. Each case
 * deletes the logs folder, sets or removes the enabling setting, builds a Logger and reads the
 * file back line by line. The setting is read when a Logger is constructed. An enabled Logger
 * writes a six-line header (rule, name and version, rule, blank, start stamp, blank) before any
 * message. Later cases give the logger a byte bound and check that older lines are dropped behind
 * a note, while whole lines and their order survive, also with two writer threads.
 */
#include "appglobalvaribles.h"
#include "logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <memory>

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void offUnlessEnabled_data();
    void offUnlessEnabled();
    void headerAndFoldersOnFirstRun();
    void secondStartTruncates();
    void turnedOnDuringRunLogsNothing();
    void twoThreadsNeverMixLines();
    void boundKeepsTheNewestLines_data();
    void boundKeepsTheNewestLines();
    void twoThreadsPastTheBoundKeepWholeLines();

private:
    static void setEnabled(const QVariant &value);
    static QStringList readLines();
    static qint64 logSize() { return QFileInfo(Logger::logFilePath()).size(); }
    // The lines after the header, checked to begin with the note of dropped lines.
    static QStringList linesAfterDropNote(qint64 bound);
    // Root of the program's folder in the documents location; init deletes it whole before every
    // case.
    QString m_logsRoot;
};

void TestLogger::initTestCase()
{
    // init deletes the logs root recursively, so the suite refuses to run unless HOME points at
    // the harness's isolated home, which keeps a real user's files out of reach.
    QVERIFY2(qEnvironmentVariable("HOME").contains(QLatin1String("testhome")),
             "tests must run with the isolated HOME of the harness");
    m_logsRoot = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
    // The log path must lie in the logs folder under that root, so deleting the root also removes
    // the log.
    QVERIFY(Logger::logFilePath().startsWith(m_logsRoot + "/logs/"));
    QVERIFY(Logger::logFilePath().endsWith("/Pedalvault/logs/debug.log"));
}

void TestLogger::init()
{
    QDir(m_logsRoot).removeRecursively();
}

void TestLogger::setEnabled(const QVariant &value)
{
    QSettings *settings = AppGlobalVaribles::Instance()->settings();
    // An invalid QVariant stands for an absent setting, so the key is removed rather than stored
    // with an empty value.
    if (value.isValid())
        settings->setValue("main/enableDebugLog", value);
    else
        settings->remove("main/enableDebugLog");
}

QStringList TestLogger::readLines()
{
    QFile file(Logger::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    // A carriage return means line endings were translated; returning one sentinel line makes
    // every later line comparison fail with a readable value.
    if (content.contains('\r'))
        return {QStringLiteral("carriage return found")};
    // Splitting on line feeds leaves an empty last element when the file ends with one, and the
    // line counts below rely on it.
    return QString::fromLocal8Bit(content).split('\n');
}

void TestLogger::offUnlessEnabled_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("false") << QVariant(false);
    // A value that is not a boolean must leave logging off, just as false or an absent key does.
    QTest::newRow("garbage") << QVariant("yes please");
}

void TestLogger::offUnlessEnabled()
{
    QFETCH(QVariant, setting);
    setEnabled(setting);
    Logger logger;
    logger.writeDebugLog("nothing to see");
    QVERIFY(!QFile::exists(Logger::logFilePath()));
    // Not even the folder may be created while logging is off.
    QVERIFY(!QDir(m_logsRoot).exists());
}

void TestLogger::headerAndFoldersOnFirstRun()
{
    setEnabled(true);
    Logger logger;
    logger.writeDebugLog("first message");
    logger.writeDebugLog("two\nlines");

    const QStringList lines = readLines();
    // Six header lines, three message lines (the second message carries its own line feed) and the
    // empty element after the final line feed: 6 + 3 + 1 = 10.
    QCOMPARE(lines.size(), 10);
    const QString rule(53, '=');
    QCOMPARE(lines[0], rule);
    QCOMPARE(lines[1], "Pedalvault " + AppGlobalVaribles::Instance()->appVersionLong());
    QCOMPARE(lines[2], rule);
    QCOMPARE(lines[3], QString());
    QVERIFY2(QRegularExpression("^Start - \\d\\d\\.\\d\\d\\.\\d{4} - \\d\\d:\\d\\d:\\d\\d$").match(lines[4]).hasMatch(),
             qPrintable(lines[4]));
    QCOMPARE(lines[5], QString());
    QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d - first message$").match(lines[6]).hasMatch(), qPrintable(lines[6]));
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d - two$").match(lines[7]).hasMatch());
    // The text after an embedded line feed gets no time stamp of its own.
    QCOMPARE(lines[8], QStringLiteral("lines"));
    QCOMPARE(lines[9], QString()); // file ends with a line feed
}

void TestLogger::secondStartTruncates()
{
    setEnabled(true);
    {
        Logger first;
        for (int i = 0; i < 50; ++i)
            first.writeDebugLog("old run");
    }
    Logger second;
    const QStringList lines = readLines();
    // Constructing the second Logger alone writes a fresh header: six lines plus the trailing
    // empty element make 7, so the fifty old lines were truncated away.
    QCOMPARE(lines.size(), 7);
    QVERIFY(!lines.join('\n').contains("old run"));
}

void TestLogger::turnedOnDuringRunLogsNothing()
{
    setEnabled(false);
    Logger logger;
    // The setting changes after construction, and the logger is expected to ignore it.
    setEnabled(true);
    logger.writeDebugLog("too late");
    QVERIFY(!QFile::exists(Logger::logFilePath()));
}

void TestLogger::twoThreadsNeverMixLines()
{
    setEnabled(true);
    Logger logger;
    const int perThread = 400;
    const QString a(300, 'a');
    const QString b(300, 'b');
    auto writer = [&](const QString &text) {
        // Each thread captures the logger by reference, alive until both threads are joined below,
        // and its own text by value.
        return QThread::create([&logger, text] {
            for (int i = 0; i < perThread; ++i)
                logger.writeDebugLog(text);
        });
    };
    std::unique_ptr<QThread> t1(writer(a));
    std::unique_ptr<QThread> t2(writer(b));
    t1->start();
    t2->start();
    QVERIFY(t1->wait(20000));
    QVERIFY(t2->wait(20000));

    const QStringList lines = readLines().mid(6);
    // After skipping the six header lines: 400 lines from each thread plus the trailing empty
    // element, 2 × 400 + 1 = 801.
    QCOMPARE(lines.size(), 2 * perThread + 1);
    const QRegularExpression whole("^\\d\\d:\\d\\d:\\d\\d - (a{300}|b{300})$");
    int countA = 0;
    for (int i = 0; i < 2 * perThread; ++i) {
        // A line that is not exactly a stamp and 300 of one letter means two writes interleaved.
        QVERIFY2(whole.match(lines[i]).hasMatch(), qPrintable(QString("line %1 mixed").arg(i)));
        countA += lines[i].endsWith('a') ? 1 : 0;
    }
    QCOMPARE(countA, perThread);
}

QStringList TestLogger::linesAfterDropNote(qint64 bound)
{
    const QStringList lines = readLines();
    if (lines.size() < 8 || lines[0] != QString(53, '=') || !lines[4].startsWith("Start - ") || !lines[5].isEmpty())
        return {QStringLiteral("header lost")};
    const QString note = QStringLiteral(" - (older lines dropped: the log keeps its newest lines, at most %1 bytes)")
                             .arg(bound);
    // The note is the seventh line, with its own time stamp and the bound in bytes; escape keeps
    // its parentheses literal.
    if (!QRegularExpression("^\\d\\d:\\d\\d:\\d\\d" + QRegularExpression::escape(note) + "$").match(lines[6]).hasMatch())
        return {QStringLiteral("no note: ") + lines[6]};
    if (!lines.last().isEmpty())
        return {QStringLiteral("last line cut")};
    // Drops the six header lines, the note and the trailing empty element, leaving only the kept
    // messages.
    return lines.mid(7, lines.size() - 8);
}

// Past the bound the log drops its older lines: after every write it is
// within the bound, and what it keeps is the header, a note and the newest
// whole lines in their order.
void TestLogger::boundKeepsTheNewestLines_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("length"); // of each message
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("newestKept"); // at least this many of the newest lines stay
    // With 5000-byte lines over a 4096-byte bound no message line can fit, so the last row
    // requires zero kept lines.
    QTest::newRow("many short lines") << 4096 << 20 << 3000 << 50;
    QTest::newRow("lines of a third of the bound") << 6000 << 1990 << 40 << 1;
    QTest::newRow("lines longer than half of it") << 4096 << 2500 << 9 << 1;
    QTest::newRow("a line longer than the bound") << 4096 << 5000 << 3 << 0;
}

void TestLogger::boundKeepsTheNewestLines()
{
    QFETCH(int, bound);
    QFETCH(int, length);
    QFETCH(int, messages);
    QFETCH(int, newestKept);
    setEnabled(true);
    Logger logger;
    logger.setMaxBytes(bound);
    for (int i = 0; i < messages; ++i) {
        // Each message begins with its index padded to five digits, so message 7 reads 00007, a
        // space and the filler.
        logger.writeDebugLog(QStringLiteral("%1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(length, 'm'));
        // The bound must hold after every single write, not only at the end.
        QVERIFY2(logSize() <= bound, qPrintable(QString("%1 bytes after message %2").arg(logSize()).arg(i)));
    }
    const QStringList kept = linesAfterDropNote(bound);
    QVERIFY2(kept.size() >= newestKept, qPrintable(kept.join('\n').left(200)));
    const QRegularExpression whole(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - (\\d{5}) m{%1}$").arg(length));
    for (int i = 0; i < kept.size(); ++i) {
        const QRegularExpressionMatch match = whole.match(kept[i]);
        QVERIFY2(match.hasMatch(), qPrintable(kept[i].left(100)));
        // Kept lines must be the newest consecutive indices: with 3000 messages and 100 kept lines
        // the first kept is 2900 and the last 2999.
        QCOMPARE(match.captured(1).toInt(), messages - kept.size() + i);
    }
    // The newer half stays, not less.
    if (length < bound / 4)
        QVERIFY(logSize() >= bound / 2 - length);
}

// Threads writing past the bound meanwhile: each line stays whole, and each
// thread's lines stay in their order.
void TestLogger::twoThreadsPastTheBoundKeepWholeLines()
{
    setEnabled(true);
    Logger logger;
    // A 16 KiB bound against 2000 lines of just over 100 bytes per thread, so dropping happens
    // while both threads write.
    const int bound = 16 * 1024;
    logger.setMaxBytes(bound);
    const int perThread = 2000;
    auto writer = [&](QChar letter) {
        return QThread::create([&logger, letter] {
            for (int i = 0; i < perThread; ++i)
                logger.writeDebugLog(QStringLiteral("%1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(100, letter));
        });
    };
    std::unique_ptr<QThread> t1(writer('a'));
    std::unique_ptr<QThread> t2(writer('b'));
    t1->start();
    t2->start();
    QVERIFY(t1->wait(60000));
    QVERIFY(t2->wait(60000));

    QVERIFY(logSize() <= bound);
    const QStringList kept = linesAfterDropNote(bound);
    QVERIFY2(kept.size() > 20, qPrintable(kept.join('\n').left(200)));
    const QRegularExpression whole("^\\d\\d:\\d\\d:\\d\\d - (\\d{5}) (a{100}|b{100})$");
    // Starting at -1 lets each thread's first kept index, even 00000, pass the strictly increasing
    // check.
    QHash<QChar, int> last{{'a', -1}, {'b', -1}};
    for (const QString &line : kept) {
        const QRegularExpressionMatch match = whole.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line.left(100)));
        const QChar letter = match.captured(2).at(0);
        QVERIFY2(match.captured(1).toInt() > last[letter], qPrintable(line.left(20)));
        last[letter] = match.captured(1).toInt();
    }
    // The newest line of the last thread to write is among them.
    QVERIFY(last['a'] == perThread - 1 || last['b'] == perThread - 1);
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
