/*
 * Checks the start-up steps that mount data bundles, register fonts and load the root QML
 * document. Bundles are built by running rcc on a generated .qrc holding one marker file, so a
 * mounted bundle shows as an existing ':/<tag>/<name>.txt' resource. A counter gives each case a
 * fresh tag, so resources mounted earlier never answer for later cases. Cases leave bundles
 * missing, broken, damaged or replaced by special files, then compare failed bundles, the shared
 * fatal-error flag and text, and which markers exist.
 */
#include "appglobalvaribles.h"
#include "specialfiles.h"
#include "bundleguard.h"
#include "resourcebundle.h"
#include "startupresources.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

// Bundle registration, fonts and the root document.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bundles_data();
    void bundles();
    void specialBundles_data();
    void specialBundles();
    void damagedBundlesRejected_data();
    void damagedBundlesRejected();
    void damagedBlocksFoundAtFirstRead();
    void generatedBundlesProvideCatalogFolders();
    void fonts();
    void rootDocument_data();
    void rootDocument();

private:
    // Makes a valid bundle holding one marker file ":/<tag>/<name>.txt".
    bool makeBundle(const QString &path, const QString &tag, const QString &name);
    static QString marker(const QString &tag, const QString &name);

    // Holds every generated source, bundle and document for the whole run.
    QTemporaryDir m_dir;
    QString m_rcc;
    // Working folder at start, restored after each case.
    QString m_startDir;
    // Makes tags and file names unique across cases and data rows.
    int m_case = 0;
};

void TestStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startDir = QDir::currentPath();
    // Looks for rcc in Qt's binaries folder first, then on the PATH.
    m_rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc";
    if (!QFile::exists(m_rcc))
        m_rcc = QStandardPaths::findExecutable("rcc");
    QVERIFY2(!m_rcc.isEmpty(), "rcc not found");
}

void TestStartup::init()
{
    // The fatal-error flag and text live in the shared globals and registration sets them, so each
    // case starts from a clean state.
    AppGlobalVaribles::Instance()->setIsFatalError(false);
    AppGlobalVaribles::Instance()->setFatalErrorText(QString());
}

void TestStartup::cleanup()
{
    // The working-folder rows change the current folder, and later cases expect the original.
    QDir::setCurrent(m_startDir);
}

QString TestStartup::marker(const QString &tag, const QString &name)
{
    return QStringLiteral(":/%1/%2.txt").arg(tag, name);
}

bool TestStartup::makeBundle(const QString &path, const QString &tag, const QString &name)
{
    const QString src = m_dir.filePath("src/" + tag);
    QDir().mkpath(src);
    QFile content(src + "/" + name + ".txt");
    if (!content.open(QIODevice::WriteOnly))
        return false;
    // The marker holds its own file name, so reading it back shows which bundle it came from.
    content.write(name.toUtf8());
    content.close();
    QFile qrc(src + "/" + name + ".qrc");
    if (!qrc.open(QIODevice::WriteOnly))
        return false;
    qrc.write(QStringLiteral("<RCC><qresource prefix=\"/%1\"><file>%2.txt</file></qresource></RCC>")
                  .arg(tag, name).toUtf8());
    qrc.close();
    // -binary makes a standalone bundle file loadable at run time; success is a zero exit code.
    return QProcess::execute(m_rcc, {"-binary", qrc.fileName(), "-o", path}) == 0;
}

void TestStartup::bundles_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("broken");
    QTest::addColumn<bool>("fromWorkingDir");
    QTest::addColumn<QString>("named");

    const QStringList all = StartupResources::bundleFileNames();
    QTest::newRow("all present") << QStringList() << QStringList() << false << QString();
    QTest::newRow("effects_zdl missing") << QStringList{"effects_zdl.dat"} << QStringList() << false << "effects_zdl.dat";
    // The fatal text names only the last failing bundle in the order bundleFileNames lists them.
    QTest::newRow("two missing, last named") << QStringList{"zic.dat", "drums.dat"} << QStringList() << false << "drums.dat";
    QTest::newRow("all missing") << all << QStringList() << false << "icons_devices.dat";
    QTest::newRow("not a bundle") << QStringList() << QStringList{"firmware.dat"} << false << "firmware.dat";
    // Opened for writing with nothing written, so the file exists but is empty.
    QTest::newRow("empty file") << QStringList() << QStringList{"icons_zdl.dat"} << false << "icons_zdl.dat";
    QTest::newRow("cut bundle") << QStringList() << QStringList{"zic.dat"} << false << "zic.dat";
    // With no folder given, registration looks in data under the current working folder.
    QTest::newRow("other working dir, present") << QStringList() << QStringList() << true << QString();
    QTest::newRow("other working dir, no data") << all << QStringList() << true << "icons_devices.dat";
}

void TestStartup::bundles()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, broken);
    QFETCH(bool, fromWorkingDir);
    QFETCH(QString, named);

    const QString tag = QStringLiteral("case%1").arg(++m_case);
    const QString root = m_dir.filePath(tag);
    QVERIFY(QDir().mkpath(root + "/data"));
    const QStringList names = StartupResources::bundleFileNames();
    QCOMPARE(names.size(), 10);
    for (const QString &name : names) {
        const QString path = root + "/data/" + name;
        if (missing.contains(name))
            continue;
        if (broken.contains(name)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (name == "firmware.dat")
                file.write("this is not a resource file");
            // A valid bundle is built over the file and its last three bytes are cut off, so it
            // starts right but ends short.
            if (name == "zic.dat") {
                file.close();
                QVERIFY(makeBundle(path, tag, name));
                QVERIFY(file.resize(file.size() - 3));
            }
            continue;
        }
        QVERIFY(makeBundle(path, tag, name));
    }

    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QStringList failed;
    if (fromWorkingDir) {
        QVERIFY(QDir::setCurrent(root));
        failed = StartupResources::registerDataBundles(g);
    } else {
        failed = StartupResources::registerDataBundles(g, root + "/data/");
    }

    QCOMPARE(g->isFatalError(), !named.isEmpty());
    // The text names the bundle and, on a line of its own, the folder in full.
    const QString folder = fromWorkingDir ? QDir::current().absoluteFilePath("data") : root + "/data";
    QCOMPARE(g->fatalErrorText(),
             named.isEmpty() ? QString() : QStringLiteral("File \"%1\" not found, reinstall application\n"
                                                          "Looked for it in the folder \"%2\"").arg(named, folder));
    // Exactly the missing and broken bundles are reported as failed.
    QCOMPARE(failed, missing + broken);
    for (const QString &name : names)
        QCOMPARE(QFile::exists(marker(tag, name)), !missing.contains(name) && !broken.contains(name));
}

void TestStartup::specialBundles_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("fifo") << int(SpecialFiles::Fifo);
    QTest::newRow("folder") << int(SpecialFiles::Folder);
    QTest::newRow("oversized") << int(SpecialFiles::Oversized);
    QTest::newRow("link to /dev/zero") << int(SpecialFiles::Device);
}

// A FIFO, a folder or a file too big to be a bundle under a bundle's name is
// refused unread (start-up neither hangs nor reads without end); the other
// bundles are mounted.
void TestStartup::specialBundles()
{
    QFETCH(int, kind);
    const QString tag = QStringLiteral("case%1").arg(++m_case);
    const QString root = m_dir.filePath(tag);
    QVERIFY(QDir().mkpath(root + "/data"));
    for (const QString &name : StartupResources::bundleFileNames()) {
        const QString path = root + "/data/" + name;
        // Only drums.dat becomes the special kind; the oversized kind is made against
        // maxBundleSize.
        QVERIFY(name == "drums.dat" ? SpecialFiles::make(SpecialFiles::Kind(kind), path, StartupResources::maxBundleSize)
                                    : makeBundle(path, tag, name));
    }
    SpecialFiles::Watchdog watchdog;
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    // Only the special file fails; the other nine bundles are still mounted, as the
    // icons_devices.dat marker confirms.
    QCOMPARE(StartupResources::registerDataBundles(g, root + "/data/"), QStringList{"drums.dat"});
    QVERIFY(g->fatalErrorText().startsWith(QStringLiteral("File \"drums.dat\" not found, reinstall application\n")));
    QVERIFY(!QFile::exists(marker(tag, "drums.dat")));
    QVERIFY(QFile::exists(marker(tag, "icons_devices.dat")));
}

void TestStartup::damagedBundlesRejected_data()
{
    QTest::addColumn<int>("cutBytes");   // removed from the end
    QTest::addColumn<int>("patchAt");    // header field overwritten with 0x7fffffff, or -1
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<bool>("indexWellFormed"); // what the start reads
    QTest::newRow("intact") << 0 << -1 << true << true;
    QTest::newRow("last byte cut") << 1 << -1 << false << false;
    QTest::newRow("tree cut") << 30 << -1 << false << false;
    QTest::newRow("cut into the data") << 600 << -1 << false << false;
    // A negative cut keeps only the first 20 bytes of the file.
    QTest::newRow("header only") << -20 << -1 << false << false;
    QTest::newRow("data offset out of range") << 0 << 12 << false << false;
    QTest::newRow("name offset out of range") << 0 << 16 << false << false;
    QTest::newRow("tree offset out of range") << 0 << 8 << false << false;
    QTest::newRow("unknown version") << 0 << 4 << false << false;
    // -2: the length at the start of the first data block.
    QTest::newRow("block length out of range") << 0 << -2 << false << true;
}

// A cut or damaged bundle is refused before Qt reads through its offsets.
void TestStartup::damagedBundlesRejected()
{
    QFETCH(int, cutBytes);
    QFETCH(int, patchAt);
    QFETCH(bool, wellFormed);
    QFETCH(bool, indexWellFormed);

    const QString src = m_dir.filePath("damaged");
    QDir().mkpath(src + "/d/e");
    const QStringList files{"a.txt", "d/b.bin", "d/e/c.txt"};
    for (int i = 0; i < files.size(); ++i) {
        QFile f(src + "/" + files[i]);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Files of 400, 700 and 1000 bytes of 'a', 'b' and 'c' make the bundle larger than the
        // 1200 bytes checked below.
        f.write(QByteArray(400 + 300 * i, char('a' + i)));
    }
    QFile qrc(src + "/damaged.qrc");
    QVERIFY(qrc.open(QIODevice::WriteOnly));
    qrc.write("<RCC><qresource prefix=\"/damaged\"><file>a.txt</file><file>d/b.bin</file>"
              "<file>d/e/c.txt</file></qresource></RCC>");
    qrc.close();
    const QString bundle = m_dir.filePath(QStringLiteral("damaged%1.dat").arg(++m_case));
    // -no-compress stores the file bytes as written, keeping sizes and offsets predictable.
    QCOMPARE(QProcess::execute(m_rcc, {"-binary", "-no-compress", qrc.fileName(), "-o", bundle}), 0);

    QFile file(bundle);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 1200);
    if (cutBytes > 0)
        bytes.chop(cutBytes);
    if (cutBytes < 0)
        bytes.truncate(-cutBytes);
    if (patchAt >= 0)
        bytes.replace(patchAt, 4, QByteArray::fromHex("7fffffff"));
    if (patchAt == -2)
        bytes.replace(int(qFromBigEndian<quint32>(bytes.constData() + 12)), 4, QByteArray::fromHex("7fffffff"));
    // Emptying the file before writing makes it hold exactly the edited bytes, also when they are
    // shorter.
    QVERIFY(file.resize(0));
    file.write(bytes);
    file.close();

    // The file check and the in-memory check must agree.
    QCOMPARE(StartupResources::isWellFormedBundle(bundle), wellFormed);
    QCOMPARE(StartupResources::isWellFormedBundle(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()),
             wellFormed);
    // The index check alone still accepts a bad block length, which only the full check rejects.
    QCOMPARE(ResourceBundle::isWellFormedIndex(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()),
             indexWellFormed);
}

// A bundle whose index is sound is mounted; a damaged data block is found
// when a file of that bundle is first opened, and then none of its files is
// read. The other bundles stay readable.
void TestStartup::damagedBlocksFoundAtFirstRead()
{
    const QString tag = QStringLiteral("late%1").arg(++m_case);
    const QString root = m_dir.filePath(tag);
    QVERIFY(QDir().mkpath(root + "/data"));
    for (const QString &name : StartupResources::bundleFileNames())
        QVERIFY(makeBundle(root + "/data/" + name, tag + "_" + name.section('.', 0, 0), name));
    // The one file of drums.dat claims more bytes than the bundle holds.
    QFile drums(root + "/data/drums.dat");
    QVERIFY(drums.open(QIODevice::ReadWrite));
    QByteArray bytes = drums.readAll();
    // Sets the first data block's length beyond the bundle's size, leaving the index intact.
    bytes.replace(int(qFromBigEndian<quint32>(bytes.constData() + 12)), 4, QByteArray::fromHex("00ffffff"));
    QVERIFY(drums.seek(0));
    QCOMPARE(drums.write(bytes), qint64(bytes.size()));
    drums.close();

    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    // Registration passes because the index is sound, so no fatal error is raised.
    QCOMPARE(StartupResources::registerDataBundles(g, root + "/data/"), QStringList());
    QVERIFY(!g->isFatalError());

    QFile damaged(marker(tag + "_drums", "drums.dat"));
    // The damaged file can neither be opened nor seen as existing, and the guard refuses it.
    QVERIFY(!damaged.open(QIODevice::ReadOnly));
    QVERIFY(!QFile::exists(damaged.fileName()));
    QVERIFY(!BundleGuard::checkBeforeReading(damaged.fileName()));
    QFile sound(marker(tag + "_zic", "zic.dat"));
    QVERIFY(sound.open(QIODevice::ReadOnly));
    // Another bundle stays readable and yields its marker content.
    QCOMPARE(sound.readAll(), QByteArray("zic.dat"));
    QVERIFY(BundleGuard::checkBeforeReading(sound.fileName()));
}

void TestStartup::generatedBundlesProvideCatalogFolders()
{
    // Folder of generated bundles, set at build time; the case is skipped if any bundle is absent.
    const QString data = QStringLiteral(PV_DATA_DIR) + "/";
    for (const QString &name : StartupResources::bundleFileNames())
        if (!QFile::exists(data + name))
            QSKIP("demonstration bundles not generated");
    QVERIFY(StartupResources::registerDataBundles(AppGlobalVaribles::Instance(), data).isEmpty());
    QVERIFY(!AppGlobalVaribles::Instance()->isFatalError());
    const QStringList folders{"effects_zdl/original_effects", "effects_zdl/icons", "effects_zdl/dependencies",
                              "effects_zd2/original_effects", "effects_zd2/icons", "effects_zd2/zic",
                              "effects_zd2/common", "drums/samples", "devices/firmware", "devices/icons"};
    for (const QString &folder : folders)
        QVERIFY2(!QDir(":/" + folder).entryList().isEmpty(), qPrintable(folder));
}

void TestStartup::fonts()
{
    // Six font files are expected, ending with the bold face.
    QCOMPARE(StartupResources::fontFiles().size(), 6);
    QVERIFY(StartupResources::fontFiles().last().endsWith("/OpenSans-Bold.ttf"));
    for (const QString &file : StartupResources::fontFiles())
        QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(StartupResources::registerFonts(), QStringLiteral("Open Sans"));
}

void TestStartup::rootDocument_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("loads") << QByteArray("import QtQuick 2.15\nItem { }\n") << 0;
    QTest::newRow("broken") << QByteArray("import QtQuick 2.15\nItem { width: }\n") << -1;
    QTest::newRow("unknown type") << QByteArray("import QtQuick 2.15\nNoSuchThing { }\n") << -1;
    // An empty document means no file is written, so the path does not exist.
    QTest::newRow("missing file") << QByteArray() << -1;
}

// The exit code the event loop ends with for a root document.
void TestStartup::rootDocument()
{
    QFETCH(QByteArray, document);
    QFETCH(int, exitCode);
    const QString path = m_dir.filePath(QStringLiteral("root%1.qml").arg(++m_case));
    if (!document.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    QQmlApplicationEngine engine;
    StartupResources::loadRootDocument(&engine, QUrl::fromLocalFile(path));
    QTimer quit; // local, so it cannot end a later case's loop
    quit.setSingleShot(true);
    // If nothing ends the loop within 300 ms it exits with 0; failing documents are expected to
    // end it with -1 first.
    connect(&quit, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    quit.start(300);
    QCOMPARE(QCoreApplication::exec(), exitCode);
}

// Creates a GUI application, which font registration and the QML engine need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
