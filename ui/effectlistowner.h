#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class EffectManager;

// The one owner of the two generations' effect lists: which file the list on
// screen belongs to (none, or one it was opened from, saved to or autosaved
// to in this run), what the program last read from or wrote to each list
// file, and whether the user has changed the list since. It decides where a
// save or an autosave writes, and whether Save must ask first.
//
// An autosave never writes over a file that holds another list: a list with
// a file of its own goes there while that file is as the program left it;
// otherwise it goes to autosave_gen<N>.kvx in the documents folder when that
// is free, else to the first free autosave_gen<N>_<k>.kvx. A file on that way
// that already holds exactly this list is taken as it is, and nothing is
// written. Where it went is logged.
//
// A file holds one generation's list: a list whose file comes to hold the
// other generation's list belongs to no file after, and shows as edited.
//
// Only the user's changes mark a list edited: what an import, an open or a
// clearing does to the rows does not. An import that fails or is cut short
// leaves a list that belongs to no file, unless it changed nothing.
//
// The files and marks are kept in AppGlobalVaribles (effectListFileGen<N>,
// effectListEditedGen<N> and the current generation's mirror), which the QML
// binds to; the QML asks this class and carries out the dialogs. Lives on the
// GUI thread.
class EffectListOwner : public QObject
{
    Q_OBJECT
    // Set by the window from "Effect list changes:": an end that asks nothing
    // (SIGTERM, SIGINT) autosaves the changed lists first, as a close does.
    Q_PROPERTY(bool autosaveAtEnd READ autosavesAtEnd WRITE setAutosaveAtEnd NOTIFY autosaveAtEndChanged)

public:
    // What Save (the button) does with the current list.
    enum SaveStep {
        NothingToSave, // not edited
        AskForName,    // no file: Save as
        AskToReplace,  // its file changed on disk since: ask first
        WriteFile,     // its file as the program left it
    };
    Q_ENUM(SaveStep)

    static EffectListOwner *Instance();
    explicit EffectListOwner(EffectManager *effects, QObject *parent = nullptr);

    Q_INVOKABLE QString fileOf(int generation) const;
    Q_INVOKABLE bool isEdited(int generation) const;
    Q_INVOKABLE int saveStep(int generation) const;
    // The file a save of the list writes holds what the program did not
    // read or write there (another program changed it, or it is not the
    // list's own file, as old.lst.kvx for a list read from old.lst).
    Q_INVOKABLE bool changedOnDisk(int generation) const;
    Q_INVOKABLE QString replaceQuestion(int generation) const;
    // The first generation from `fromGeneration` on, of those `onlyGeneration`
    // covers (0: both), whose list is edited; 0 when none is.
    Q_INVOKABLE int nextEdited(int fromGeneration, int onlyGeneration) const;

    // The user's save into fileUrl (".kvx" added where it lacks it): the list
    // belongs to it after. "Ok" or why not.
    Q_INVOKABLE QString save(int generation, const QString &fileUrl);
    // A save the user did not ask for: {"answer": "Ok" or why not, "file":
    // the URL it went to or tried}.
    Q_INVOKABLE QVariantMap autosave(int generation);
    // Opens the file as the generation's list; on failure nothing changes.
    Q_INVOKABLE QString open(int generation, const QString &fileUrl);
    // A new empty list of no file.
    Q_INVOKABLE void clear(int generation);
    // The user has given up the changes of the covered lists (0: both).
    Q_INVOKABLE void dropEdits(int onlyGeneration);

    // An import of the pedal's effects into the generation's list is about to
    // run, and has run (`ok`: it read the pedal whole).
    Q_INVOKABLE void importStarting(int generation);
    Q_INVOKABLE void importEnded(int generation, bool ok);

    // Runs work that changes none of the user's choices (a read, a clear,
    // marks put back as they were) without counting it as an edit.
    void withoutEdits(const std::function<void()> &work);

    // The URL a save of fileUrl writes: with ".kvx" where it lacks it.
    Q_INVOKABLE static QString savedUrl(const QString &fileUrl);

    bool autosavesAtEnd() const { return m_autosaveAtEnd; }
    void setAutosaveAtEnd(bool autosave);

signals:
    void autosaveAtEndChanged();

private:
    static int normalized(int generation) { return generation == 1 ? 1 : 2; }
    void setList(int generation, const QString &fileUrl, bool edited);
    void claimFile(int generation);
    void userChanged(int generation);
    void showCurrent();
    bool isChanged(const QString &path) const;
    bool holds(const QString &path, const QByteArray &content) const;
    QString autosavePath(int generation, const QByteArray &content) const;
    void noteContent(const QString &path, const QByteArray &content);
    void autosaveBeforeTheEnd();

    static EffectListOwner *m_instance;
    EffectManager *m_effects;
    // SHA-256 of what the program last read from or wrote to each list file
    // in this run, by absolute path.
    QHash<QString, QByteArray> m_known;
    // Row changes that are the program's own, not the user's.
    int m_quiet = 0;
    bool m_autosaveAtEnd = false;
    bool m_importing[2] = {false, false};
    QByteArray m_beforeImport[2];
};
