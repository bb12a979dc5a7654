/*
 * Checks the QML tree against the compiled-in resources: every .qml, .js and qmldir file under the
 * source qml/ directory must exist at the same relative path under :/qml/, each singleton and
 * main-window file the start-up code names must exist, and each .qml document must load as a ready
 * component. initTestCase has to run first, because it sets the style and registers the program's
 * QML types and native singletons that the documents import; without them every document would
 * fail to compile.
 */
#include "appstartup.h"
#include "qmltestutil.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtTest>

// The QML tree as the program carries it: every file of qml/ is compiled in,
// and every document compiles with the program's modules registered, so a
// mistake in a frame shows here rather than as an empty frame at run time.
class TestQmlTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySourceFileIsCompiledIn();
    void everyRegisteredFileExists();
    void everyDocumentCompiles_data();
    void everyDocumentCompiles();

private:
    static QStringList sourceFiles();
};

void TestQmlTree::initTestCase()
{
    // The style is set before any engine is made, because QQuickStyle only takes effect for
    // engines created after the call.
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    AppStartup::setApplicationNames();
    AppStartup::registerQmlTypes(AppStartup::platformWindowVariant());
    QmlTest::registerNativeSingletonsForManyEngines();
    QmlTest::registerUiItemsForManyEngines();
}

QStringList TestQmlTree::sourceFiles()
{
    // Found paths are cut to be relative to this root: for example <root>sub/Page.qml becomes
    // sub/Page.qml, which the tests then look up as :/qml/sub/Page.qml.
    const QString root = QStringLiteral(PV_SOURCE_DIR "/qml/");
    QStringList files;
    QDirIterator it(root, {"*.qml", "*.js", "qmldir"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size());
    // Sorting gives the data rows a stable order, whatever order the directory walk returns.
    files.sort();
    return files;
}

void TestQmlTree::everySourceFileIsCompiledIn()
{
    const QStringList files = sourceFiles();
    QVERIFY(files.contains("main.qml"));
    for (const QString &file : files)
        QVERIFY2(QFile::exists(":/qml/" + file), qPrintable(file + " is not listed in qml/qml.qrc"));
}

void TestQmlTree::everyRegisteredFileExists()
{
    for (const QString &name : AppStartup::qmlSingletonNames())
        QVERIFY2(QFile::exists(AppStartup::qmlSingletonFile(name).mid(3)), qPrintable(name));
    for (auto variant : {AppStartup::WindowVariant::Frameless, AppStartup::WindowVariant::Plain})
        QVERIFY(QFile::exists(AppStartup::mainWindowFile(variant).mid(3)));
}

void TestQmlTree::everyDocumentCompiles_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : sourceFiles())
        if (file.endsWith(".qml"))
            QTest::newRow(qPrintable(file)) << file;
}

void TestQmlTree::everyDocumentCompiles()
{
    QFETCH(QString, file);
    // A fresh engine for each row, so one document's imports or errors cannot carry over into the
    // next.
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl("qrc:/qml/" + file));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

QTEST_MAIN(TestQmlTree)
#include "tst_qmltree.moc"
