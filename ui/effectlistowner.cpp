#include "effectlistowner.h"

#include "appglobalvaribles.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "filtermodel.h"
#include "logger.h"
#include "quitguard.h"
#include "regularfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QByteArray digestOf(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

QString absolute(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString localPath(const QString &fileUrl)
{
    return absolute(QUrl(fileUrl).toLocalFile());
}

// A dangling link takes its name as a file does.
bool isFree(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

void log(const QString &line)
{
    Logger::Instance()->writeDebugLog(line);
}

} // namespace

EffectListOwner *EffectListOwner::m_instance = nullptr;

EffectListOwner *EffectListOwner::Instance()
{
    if (m_instance == nullptr)
        m_instance = new EffectListOwner(EffectManager::Instance());
    return m_instance;
}

EffectListOwner::EffectListOwner(EffectManager *effects, QObject *parent)
    : QObject(parent)
    , m_effects(effects)
{
    connect(effects, &EffectManager::listFileKnown, this, &EffectListOwner::noteContent);
    for (int generation : {1, 2}) {
        EffectManager::ModelSet &set = effects->modelSet(uchar(generation));
        connect(&set.effectModel, &EffectModel::dataChanged, this,
                [this, generation](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                    if (m_effects->isCkeckedOrLockedRoles(roles))
                        userChanged(generation);
                });
        for (FilterModel *filters : {&set.deviceFilters, &set.typeFilters})
            connect(filters, &FilterModel::dataChanged, this, [this, generation]() { userChanged(generation); });
    }
    connect(effects, &EffectManager::effectModelChanged, this, &EffectListOwner::showCurrent);
    connect(AppGlobalVaribles::Instance(), &AppGlobalVaribles::currentEffectGenerationChanged, this,
            &EffectListOwner::showCurrent);
    connect(QuitGuard::Instance(), &QuitGuard::endingChanged, this, &EffectListOwner::autosaveBeforeTheEnd);
    showCurrent();
}

// ---------------------------------------------------------------------------
// The state, kept where the QML binds to it

QString EffectListOwner::fileOf(int generation) const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return normalized(generation) == 1 ? globals->effectListFileGen1() : globals->effectListFileGen2();
}

bool EffectListOwner::isEdited(int generation) const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    return normalized(generation) == 1 ? globals->effectListEditedGen1() : globals->effectListEditedGen2();
}

void EffectListOwner::setList(int generation, const QString &fileUrl, bool edited)
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    if (normalized(generation) == 1) {
        globals->setEffectListFileGen1(fileUrl);
        globals->setEffectListEditedGen1(edited);
    } else {
        globals->setEffectListFileGen2(fileUrl);
        globals->setEffectListEditedGen2(edited);
    }
    if (!fileUrl.isEmpty())
        claimFile(generation);
    showCurrent();
}

// A file holds the list of one generation. Where the other generation's list
// would be saved to the file this one was just read from or written to, that
// file no longer holds the other list: it belongs to no file, and its choice
// is in none.
void EffectListOwner::claimFile(int generation)
{
    const int other = normalized(generation) == 1 ? 2 : 1;
    const QString theirs = fileOf(other);
    const QString path = localPath(fileOf(generation));
    if (theirs.isEmpty() || localPath(savedUrl(theirs)) != path)
        return;
    log(QStringLiteral("The generation %1 list no longer belongs to %2, which holds the generation %3 list now")
            .arg(other)
            .arg(path)
            .arg(normalized(generation)));
    setList(other, QString(), true);
}

void EffectListOwner::showCurrent()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const int current = globals->currentEffectGeneration();
    if (current != 1 && current != 2)
        return;
    globals->setCurrentEffectListFile(fileOf(current));
    globals->setCurrentEffectListEdited(isEdited(current));
}

void EffectListOwner::userChanged(int generation)
{
    if (m_quiet > 0 || m_importing[generation - 1] || isEdited(generation))
        return;
    setList(generation, fileOf(generation), true);
}

// ---------------------------------------------------------------------------
// What the files hold

void EffectListOwner::noteContent(const QString &path, const QByteArray &content)
{
    m_known.insert(absolute(path), digestOf(content));
}

// A file that is not there has lost nothing, and what is no file at all (a
// folder under its name) no save can replace; one the program cannot read,
// or never read or wrote, holds what it does not know.
bool EffectListOwner::isChanged(const QString &path) const
{
    QByteArray content;
    const RegularFile::Status status = RegularFile::read(path, EffectManager::maxListFileSize, content);
    if ((status == RegularFile::Missing && isFree(path)) || status == RegularFile::NotRegular)
        return false;
    if (status != RegularFile::Ok)
        return true;
    const auto known = m_known.constFind(absolute(path));
    return known == m_known.constEnd() || *known != digestOf(content);
}

bool EffectListOwner::holds(const QString &path, const QByteArray &content) const
{
    QByteArray onDisk;
    return RegularFile::read(path, EffectManager::maxListFileSize, onDisk) == RegularFile::Ok && onDisk == content;
}

QString EffectListOwner::savedUrl(const QString &fileUrl)
{
    return fileUrl.endsWith(QLatin1String(".kvx")) ? fileUrl : fileUrl + QStringLiteral(".kvx");
}

bool EffectListOwner::changedOnDisk(int generation) const
{
    const QString file = fileOf(generation);
    return !file.isEmpty() && isChanged(localPath(savedUrl(file)));
}

int EffectListOwner::saveStep(int generation) const
{
    if (!isEdited(generation))
        return NothingToSave;
    if (fileOf(generation).isEmpty())
        return AskForName;
    return changedOnDisk(generation) ? AskToReplace : WriteFile;
}

QString EffectListOwner::replaceQuestion(int generation) const
{
    const QString name = QFileInfo(localPath(savedUrl(fileOf(generation)))).fileName();
    return tr("The file %1 has been changed by another program since it was opened. Replace it with this list?")
        .arg(name);
}

int EffectListOwner::nextEdited(int fromGeneration, int onlyGeneration) const
{
    for (int generation = qMax(1, fromGeneration); generation <= 2; ++generation)
        if ((onlyGeneration == 0 || onlyGeneration == generation) && isEdited(generation))
            return generation;
    return 0;
}

// ---------------------------------------------------------------------------
// Saving and opening

QString EffectListOwner::save(int generation, const QString &fileUrl)
{
    const QString url = savedUrl(fileUrl);
    const QString answer = m_effects->saveEffectListToFile(url, uchar(normalized(generation)));
    if (answer == QLatin1String("Ok"))
        setList(generation, url, false);
    return answer;
}

// Where an autosave of the list goes (see the class comment).
QString EffectListOwner::autosavePath(int generation, const QByteArray &content) const
{
    const QString file = fileOf(generation);
    if (!file.isEmpty()) {
        const QString own = localPath(savedUrl(file));
        if (!isChanged(own) || holds(own, content))
            return own;
        log(QStringLiteral("Autosave: %1 has been changed by another program since the generation %2 list was "
                           "read from or written to it")
                .arg(own)
                .arg(generation));
    }
    const QString folder = QUrl(m_effects->checkFolderExist(QString())).toLocalFile();
    const QString base = folder + QStringLiteral("/autosave_gen%1").arg(generation);
    QString path = base + QStringLiteral(".kvx");
    for (int number = 1; !isFree(path) && !holds(path, content); ++number)
        path = base + QStringLiteral("_%1.kvx").arg(number);
    return absolute(path);
}

QVariantMap EffectListOwner::autosave(int generation)
{
    generation = normalized(generation);
    const QByteArray content = m_effects->effectListDocument(uchar(generation));
    const QString path = autosavePath(generation, content);
    const QString url = QUrl::fromLocalFile(path).toString();
    QString answer = QStringLiteral("Ok");
    if (holds(path, content)) {
        noteContent(path, content);
        log(QStringLiteral("Autosave: %1 already holds the generation %2 list; nothing written").arg(path).arg(generation));
    } else {
        answer = m_effects->saveEffectListToFile(url, uchar(generation));
        if (answer == QLatin1String("Ok"))
            log(QStringLiteral("Autosave: the generation %1 list saved to %2").arg(generation).arg(path));
        else
            log(QStringLiteral("Autosave of the generation %1 list to %2 failed: %3").arg(generation).arg(path, answer));
    }
    if (answer == QLatin1String("Ok"))
        setList(generation, url, false);
    return {{QStringLiteral("answer"), answer}, {QStringLiteral("file"), url}};
}

QString EffectListOwner::open(int generation, const QString &fileUrl)
{
    QString answer;
    withoutEdits([&]() { answer = m_effects->readEffectListFromFile(fileUrl, uchar(normalized(generation))); });
    // A list that is not the file's (an effect the model would not take as
    // the file says) shows as edited.
    if (answer == QLatin1String("Ok"))
        setList(generation, fileUrl, !m_effects->lastReadEqualsFile(uchar(normalized(generation))));
    return answer;
}

void EffectListOwner::withoutEdits(const std::function<void()> &work)
{
    ++m_quiet;
    work();
    --m_quiet;
}

void EffectListOwner::clear(int generation)
{
    withoutEdits([&]() { m_effects->clearEffectList(uchar(normalized(generation)), EffectManager::NoneAction); });
    setList(generation, QString(), false);
}

void EffectListOwner::dropEdits(int onlyGeneration)
{
    for (int generation : {1, 2})
        if (onlyGeneration == 0 || onlyGeneration == generation)
            setList(generation, fileOf(generation), false);
}

void EffectListOwner::setAutosaveAtEnd(bool autosave)
{
    if (autosave == m_autosaveAtEnd)
        return;
    m_autosaveAtEnd = autosave;
    emit autosaveAtEndChanged();
}

// The close has dealt with the lists before the end (saved, asked, or given
// up): a list still edited now is one of an end that asked nothing.
void EffectListOwner::autosaveBeforeTheEnd()
{
    if (!QuitGuard::Instance()->isEnding() || !m_autosaveAtEnd)
        return;
    for (int generation : {1, 2})
        if (isEdited(generation))
            autosave(generation);
}

// ---------------------------------------------------------------------------
// Imports

void EffectListOwner::importStarting(int generation)
{
    generation = normalized(generation);
    m_importing[generation - 1] = true;
    m_beforeImport[generation - 1] = m_effects->effectListDocument(uchar(generation));
}

// The list read whole is the pedal's, of no file and not changed by the user.
// One cut short belongs to no file either, so that no save puts it into the
// file of the list it replaced; one that did not change the list keeps it
// as it was.
void EffectListOwner::importEnded(int generation, bool ok)
{
    generation = normalized(generation);
    m_importing[generation - 1] = false;
    const QByteArray before = m_beforeImport[generation - 1];
    m_beforeImport[generation - 1].clear();
    if (!ok && m_effects->effectListDocument(uchar(generation)) == before)
        return;
    if (!ok && !fileOf(generation).isEmpty())
        log(QStringLiteral("An import into the generation %1 list was cut short; the list no longer belongs to %2")
                .arg(generation)
                .arg(localPath(fileOf(generation))));
    setList(generation, QString(), false);
}
