/*
 * Checks AutosaveRecord against a settings file inside a fresh temporary folder. Each test writes
 * files with write(), records them with note(path, content), then asks isOwn, forget or target,
 * and reads the stored list straight from QSettings where the exact entries matter. init runs
 * before every test and replaces both the folder and the settings, so no entry carries over from
 * one test to the next.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "autosaverecord.h"

namespace {

// True only when the file opened and every byte was written; a short write counts as failure.
bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// The record of the list files the program autosaved, on a settings file of
// the test's own.
class TstAutosaveRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ownFileIsTheOneWrittenUnchanged();
    void keepsTheNewestEntries();
    void dropsFilesThatAreGone();
    void targetSkipsTakenNames();

private:
    // Absolute path of name inside the current test's temporary folder.
    QString file(const QString &name) const { return m_dir->filePath(name); }

    // Replaced in init before each test; unique_ptr deletes the previous folder object, which
    // removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

void TstAutosaveRecord::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // INI format on an explicit path keeps every entry inside the temporary folder.
    m_settings.reset(new QSettings(file("settings.ini"), QSettings::IniFormat));
}

void TstAutosaveRecord::ownFileIsTheOneWrittenUnchanged()
{
    AutosaveRecord record(m_settings.get());
    QVERIFY(write(file("a.kvx"), "list"));
    // Writing a file alone does not make it own; only note does.
    QVERIFY(!record.isOwn(file("a.kvx")));
    record.note(file("a.kvx"), "list");
    QVERIFY(record.isOwn(file("a.kvx")));
    // The same file under another spelling of its path.
    QVERIFY(record.isOwn(m_dir->path() + "/./sub/../a.kvx"));
    // Read back from the settings by another record.
    QVERIFY(AutosaveRecord(m_settings.get()).isOwn(file("a.kvx")));
    // New content on the same path is no longer own, so the record is tied to what was written and
    // not just to the path.
    QVERIFY(write(file("a.kvx"), "list!"));
    QVERIFY(!record.isOwn(file("a.kvx")));
    record.note(file("a.kvx"), "list!");
    // Forgetting a path that was never noted leaves the other entries in place.
    record.forget(file("b.kvx"));
    QVERIFY(record.isOwn(file("a.kvx")));
    record.forget(file("a.kvx"));
    QVERIFY(!record.isOwn(file("a.kvx")));
    // Forgetting the last entry removes the key altogether rather than leaving an empty list.
    QVERIFY(!m_settings->contains(AutosaveRecord::settingsKey));
}

void TstAutosaveRecord::keepsTheNewestEntries()
{
    AutosaveRecord record(m_settings.get());
    // Three notes more than the limit, so the first three entries must be dropped.
    const int count = AutosaveRecord::maxEntries + 3;
    for (int i = 0; i < count; ++i) {
        const QString name = file(QString("list%1.kvx").arg(i));
        QVERIFY(write(name, "x"));
        record.note(name, "x");
    }
    QCOMPARE(m_settings->value(AutosaveRecord::settingsKey).toStringList().size(), AutosaveRecord::maxEntries);
    // list0 to list2 fell out; list3 is the oldest entry kept.
    QVERIFY(!record.isOwn(file("list2.kvx")));
    QVERIFY(record.isOwn(file("list3.kvx")));
    QVERIFY(record.isOwn(file(QString("list%1.kvx").arg(count - 1))));
}

void TstAutosaveRecord::dropsFilesThatAreGone()
{
    AutosaveRecord record(m_settings.get());
    for (const char *name : {"gone.kvx", "kept.kvx"}) {
        QVERIFY(write(file(name), "x"));
        record.note(file(name), "x");
    }
    // Once a recorded file is deleted, the next note drops its entry, leaving kept and new, oldest
    // first.
    QVERIFY(QFile::remove(file("gone.kvx")));
    QVERIFY(write(file("new.kvx"), "y"));
    record.note(file("new.kvx"), "y");
    const QStringList entries = m_settings->value(AutosaveRecord::settingsKey).toStringList();
    QCOMPARE(entries.size(), 2);
    // Each stored entry ends with a space and the absolute path; the part before it is not checked
    // here.
    QVERIFY(entries.at(0).endsWith(" " + file("kept.kvx")));
    QVERIFY(entries.at(1).endsWith(" " + file("new.kvx")));
}

// A name that any entry of the folder takes, a dangling link included, is
// passed over; the program's own file is taken again.
void TstAutosaveRecord::targetSkipsTakenNames()
{
    AutosaveRecord record(m_settings.get());
    const QString folder = m_dir->path();
    QCOMPARE(record.target(folder, "auto"), file("auto.kvx"));
    // A symbolic link to a file that does not exist still takes the name.
    QVERIFY(QFile::link(file("nowhere"), file("auto.kvx")));
    QCOMPARE(record.target(folder, "auto"), file("auto_1.kvx"));
    // A directory takes a name as well, so the counter moves on to 2.
    QVERIFY(QDir().mkdir(file("auto_1.kvx")));
    QCOMPARE(record.target(folder, "auto"), file("auto_2.kvx"));
    QVERIFY(write(file("auto_2.kvx"), "mine"));
    record.note(file("auto_2.kvx"), "mine");
    // auto_2.kvx was noted as own, so it is returned again instead of auto_3.kvx.
    QCOMPARE(record.target(folder, "auto"), file("auto_2.kvx"));
}

QTEST_GUILESS_MAIN(TstAutosaveRecord)
#include "tst_autosaverecord.moc"
