#include "appglobalvaribles.h"
#include "logger.h"

#include <QDir>
#include <QFile>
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

private:
    static void setEnabled(const QVariant &value);
    static QStringList readLines();
    QString m_logsRoot;
};

void TestLogger::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("HOME").contains(QLatin1String("testhome")),
             "tests must run with the isolated HOME of the harness");
    m_logsRoot = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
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
    if (content.contains('\r'))
        return {QStringLiteral("carriage return found")};
    return QString::fromLocal8Bit(content).split('\n');
}

void TestLogger::offUnlessEnabled_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("garbage") << QVariant("yes please");
}

void TestLogger::offUnlessEnabled()
{
    QFETCH(QVariant, setting);
    setEnabled(setting);
    Logger logger;
    logger.writeDebugLog("nothing to see");
    QVERIFY(!QFile::exists(Logger::logFilePath()));
    QVERIFY(!QDir(m_logsRoot).exists());
}

void TestLogger::headerAndFoldersOnFirstRun()
{
    setEnabled(true);
    Logger logger;
    logger.writeDebugLog("first message");
    logger.writeDebugLog("two\nlines");

    const QStringList lines = readLines();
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
    QCOMPARE(lines.size(), 7);
    QVERIFY(!lines.join('\n').contains("old run"));
}

void TestLogger::turnedOnDuringRunLogsNothing()
{
    setEnabled(false);
    Logger logger;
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
    QCOMPARE(lines.size(), 2 * perThread + 1);
    const QRegularExpression whole("^\\d\\d:\\d\\d:\\d\\d - (a{300}|b{300})$");
    int countA = 0;
    for (int i = 0; i < 2 * perThread; ++i) {
        QVERIFY2(whole.match(lines[i]).hasMatch(), qPrintable(QString("line %1 mixed").arg(i)));
        countA += lines[i].endsWith('a') ? 1 : 0;
    }
    QCOMPARE(countA, perThread);
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
