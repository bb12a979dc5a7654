/*
 * Checks RegularFile against every kind of path it can be handed. A helper builds each path in a
 * temporary folder: regular, empty, at or over the size limit, FIFO, folder, symbolic links, a
 * device or missing. Each case compares the status reported by inspecting, opening for reading,
 * reading whole and opening for writing. Reading cases also check the size and content returned on
 * success, and that outputs stay untouched otherwise. Writing cases check that a link is refused
 * rather than followed, and errorText and logText are checked for the messages they build from a
 * status.
 */
#include "regularfile.h"
#include "specialfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using SpecialFiles::Kind;
// Registers the status enum so it can serve as a QTest data column and in QFETCH.
Q_DECLARE_METATYPE(RegularFile::Status)

namespace {

// Size limit in bytes used throughout; a file of exactly this size still reads as Ok.
constexpr qint64 limit = 4096;

bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, indistinguishable here from an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The one way the program opens a file that the user names or keeps in a
// folder: what each kind of path gives, and that nothing ever waits.
class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void resourceFiles();
    void writing_data();
    void writing();
    void errorTexts();

private:
    QString makePath(const QString &kind, const QTemporaryDir &dir);
};

// Each kind of path, made in dir; the path that is then opened.
QString TestRegularFile::makePath(const QString &kind, const QTemporaryDir &dir)
{
    const QString path = dir.filePath("file");
    if (kind == "regular" || kind == "at the limit")
        return write(path, QByteArray(kind == "regular" ? 10 : int(limit), 'r')) ? path : QString();
    if (kind == "empty")
        return write(path, QByteArray()) ? path : QString();
    if (kind == "fifo")
        return SpecialFiles::make(SpecialFiles::Fifo, path) ? path : QString();
    if (kind == "folder")
        return SpecialFiles::make(SpecialFiles::Folder, path) ? path : QString();
    if (kind == "oversized")
        return SpecialFiles::make(SpecialFiles::Oversized, path, limit) ? path : QString();
    if (kind == "link to a regular file")
        return write(dir.filePath("target"), "linked") && QFile::link(dir.filePath("target"), path) ? path : QString();
    if (kind == "link to a fifo")
        return SpecialFiles::make(SpecialFiles::Fifo, dir.filePath("pipe")) && QFile::link(dir.filePath("pipe"), path)
                   ? path : QString();
    if (kind == "device")
        return QStringLiteral("/dev/zero");
    if (kind == "missing")
        return dir.filePath("none");
    if (kind == "in a missing folder")
        return dir.filePath("none/file");
    // An unknown kind gives an empty path, which the callers' QVERIFY turns into a failure.
    return QString();
}

void TestRegularFile::reading_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RegularFile::Status>("status");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("regular") << "regular" << RegularFile::Ok << QByteArray(10, 'r');
    QTest::newRow("at the limit") << "at the limit" << RegularFile::Ok << QByteArray(int(limit), 'r');
    QTest::newRow("empty") << "empty" << RegularFile::Ok << QByteArray();
    QTest::newRow("link to a regular file") << "link to a regular file" << RegularFile::Ok << QByteArray("linked");
    QTest::newRow("fifo") << "fifo" << RegularFile::NotRegular << QByteArray();
    QTest::newRow("link to a fifo") << "link to a fifo" << RegularFile::NotRegular << QByteArray();
    QTest::newRow("folder") << "folder" << RegularFile::NotRegular << QByteArray();
    QTest::newRow("device") << "device" << RegularFile::NotRegular << QByteArray();
    QTest::newRow("one byte over the limit") << "oversized" << RegularFile::TooLarge << QByteArray();
    QTest::newRow("missing") << "missing" << RegularFile::Missing << QByteArray();
    QTest::newRow("in a missing folder") << "in a missing folder" << RegularFile::Missing << QByteArray();
}

void TestRegularFile::reading()
{
    QFETCH(QString, kind);
    QFETCH(RegularFile::Status, status);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = makePath(kind, dir);
    QVERIFY(!path.isEmpty());
    SpecialFiles::Watchdog watchdog;

    QCOMPARE(RegularFile::inspect(path, limit), status);
    // -2 makes an unset size visible; it is compared only when the status is Ok.
    qint64 size = -2;
    RegularFile::inspect(path, limit, &size);
    if (status == RegularFile::Ok)
        QCOMPARE(size, qint64(content.size()));

    QFile file;
    QCOMPARE(RegularFile::openForReading(file, path, limit), status);
    // The file must be left closed for every status except Ok.
    QCOMPARE(file.isOpen(), status == RegularFile::Ok);
    if (file.isOpen())
        QCOMPARE(file.readAll(), content);

    QByteArray data("untouched");
    QCOMPARE(RegularFile::read(path, limit, data), status);
    // On any failure the buffer keeps its earlier content instead of being cleared.
    QCOMPARE(data, status == RegularFile::Ok ? content : QByteArray("untouched"));
}

void TestRegularFile::resourceFiles()
{
    QByteArray data;
    QCOMPARE(RegularFile::read(":/qt/etc/qt.conf", 1000, data), RegularFile::Ok);
    QCOMPARE(data.size(), 46);
    // The resource is 46 bytes: under a limit of 1000 it reads, but a limit of 45 is one byte
    // short, so the limit itself counts as allowed.
    QCOMPARE(RegularFile::read(":/qt/etc/qt.conf", 45, data), RegularFile::TooLarge);
    // A resource folder counts as not regular, like a folder on disk.
    QCOMPARE(RegularFile::inspect(":/qt/etc", 1000), RegularFile::NotRegular);
    QCOMPARE(RegularFile::inspect(":/no/such/file", 1000), RegularFile::Missing);
}

void TestRegularFile::writing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RegularFile::Status>("status");
    QTest::newRow("new file") << "missing" << RegularFile::Ok;
    // The 10-byte file is opened emptied, so after writing it holds exactly the three new bytes.
    QTest::newRow("regular file, emptied") << "regular" << RegularFile::Ok;
    // Writing refuses a link whatever it points at, even an ordinary file.
    QTest::newRow("planted link") << "link to a regular file" << RegularFile::SymbolicLink;
    QTest::newRow("planted link to a fifo") << "link to a fifo" << RegularFile::SymbolicLink;
    QTest::newRow("fifo") << "fifo" << RegularFile::NotRegular;
    QTest::newRow("folder") << "folder" << RegularFile::NotRegular;
    QTest::newRow("in a missing folder") << "in a missing folder" << RegularFile::Missing;
}

void TestRegularFile::writing()
{
    QFETCH(QString, kind);
    QFETCH(RegularFile::Status, status);
    QTemporaryDir dir;
    const QString path = makePath(kind, dir);
    QVERIFY(!path.isEmpty());
    SpecialFiles::Watchdog watchdog;

    QFile file;
    QCOMPARE(RegularFile::openForWriting(file, path), status);
    QCOMPARE(file.isOpen(), status == RegularFile::Ok);
    if (status == RegularFile::Ok) {
        QCOMPARE(file.write("new"), qint64(3));
        file.close();
        QCOMPARE(contentOf(path), QByteArray("new"));
    }
    // Nothing is written through the link, and its target is left whole.
    if (kind == "link to a regular file") {
        QCOMPARE(contentOf(dir.filePath("target")), QByteArray("linked"));
        QVERIFY(QFileInfo(path).isSymLink());
    }
}

void TestRegularFile::errorTexts()
{
    QCOMPARE(RegularFile::errorText(RegularFile::NotRegular, "/x/a.kvx"), QString("/x/a.kvx is not a regular file"));
    // The byte limit is passed only where the message needs it.
    QCOMPARE(RegularFile::errorText(RegularFile::TooLarge, "/x/a.kvx", 16),
             QString("File /x/a.kvx is larger than 16 bytes"));
    QCOMPARE(RegularFile::errorText(RegularFile::SymbolicLink, "/x/a"),
             QString("/x/a is a symbolic link, it is not written through"));
    QVERIFY(RegularFile::errorText(RegularFile::Ok, "/x/a").isEmpty());
    // logText gives the short form, without the path.
    QCOMPARE(RegularFile::logText(RegularFile::NotRegular), QString("not a regular file"));
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
