/*
 * A list model over effects: each row is an Effect together with the EffectFile currently chosen
 * for it, read through named roles and through a seven-column table cell. Alongside the rows it
 * keeps model-wide figures, namely checked effects and their pages and, in normal mode, online
 * figures for uploads, deletions and updates. The checked, action and skip setters adjust these
 * figures step by step, while updateEffectsParameters zeroes them and rebuilds them row by row.
 * Dependency files are shared by name and counted once through their uses counter. Every change
 * goes through rowChanged, which emits dataChanged at once or, between beginBatch and endBatch,
 * merges rows and roles into one signal.
 */
#include "effectmodel.h"

#include <QFileInfo>

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "midi.h"
#include "threadaccesslog.h"

namespace {

// Equals the number of entries in roleNames (40); columnCount reports it, while tableCell fills
// only columns 0 to 6 and answers an empty QVariant for the rest.
constexpr int roleCount = 40;

// Read from the global singleton on every call rather than cached, so a mode switch takes effect
// on the next edit or recount; the online figures move only while this is true.
bool isNormalMode()
{
    return AppGlobalVaribles::Instance()->isNormalMode();
}

// A null file counts as 0 pages, so callers can add the result to totals without checking for null
// first.
int pagesOf(const BaseFile *file)
{
    return file ? static_cast<int>(file->pageSize()) : 0;
}

} // namespace

EffectModel::EffectModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

EffectModel::~EffectModel() = default;

// Flat list: the parent index is ignored, and rows are effects in the order addEffect appended
// them.
int EffectModel::rowCount(const QModelIndex &) const
{
    ThreadAccessLog::note(this, "EffectModel::rowCount");
    return m_effects.size();
}

int EffectModel::columnCount(const QModelIndex &) const
{
    return roleCount;
}

// The index must come from this model and point at an existing row; any non-negative column
// passes, because columns only choose the table cell for DisplayCellRole.
bool EffectModel::validIndex(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < m_effects.size()
        && index.column() >= 0;
}

// Out-of-range rows give null instead of failing, which lets setCheckedRows skip bad row numbers.
Effect *EffectModel::effect(int row) const
{
    ThreadAccessLog::note(this, "EffectModel::effect");
    return (row >= 0 && row < m_effects.size()) ? m_effects.at(row) : nullptr;
}

// Resolves the effect's current file number against its file list; null when the row or the number
// is out of range, e.g. number 3 with two files.
EffectFile *EffectModel::currentEffectFile(int row) const
{
    const Effect *e = effect(row);
    if (!e)
        return nullptr;
    const QVector<EffectFile *> files = e->effectFiles();
    const uint number = e->currentEffectFileNumber();
    // The number is unsigned, so the size is cast to uint for the comparison before the number is
    // used as an int index.
    return number < static_cast<uint>(files.size()) ? files.at(static_cast<int>(number)) : nullptr;
}

// A record without an owner ends with the model; one a caller keeps stays its own.
void EffectModel::adopt(QObject *record)
{
    // All three add methods pass their record here before storing it, so whatever the model adopts
    // is deleted with it through QObject parenting.
    if (record->parent() == nullptr)
        record->setParent(this);
}

// Appends at the end, framed by beginInsertRows and endInsertRows so that attached views see the
// new row; the figures are not touched here, and updateEffectsParameters counts the new row.
void EffectModel::addEffect(Effect *effect)
{
    adopt(effect);
    const int row = m_effects.size();
    beginInsertRows(QModelIndex(), row, row);
    m_effects.append(effect);
    endInsertRows();
}

// Stored by name for lookup from EffectFile::dependencies(); a second file under the same name
// replaces the first in the lookup. No row signal is sent, since dependencies are not rows.
void EffectModel::addEffectDependencie(QString name, EffectDependencieFile *file)
{
    adopt(file);
    m_effectDependencies.insert(name, file);
}

// Stored by name like dependencies, with the same ownership rule and the same replacement on a
// repeated name.
void EffectModel::addCommonFile(QString name, BaseFile *file)
{
    adopt(file);
    m_commonFiles.insert(name, file);
}

// Uses the Russian or Chinese text only when the UI translator is that locale and the text is not
// empty; e.g. ru_RU with an empty Russian description falls back to English.
QString EffectModel::descriptionInUiLanguage(const Effect *effect) const
{
    const QString language = AppGlobalVaribles::Instance()->translatorName();
    if (language == QLatin1String("ru_RU") && !effect->descriptionRus().isEmpty())
        return effect->descriptionRus();
    if (language == QLatin1String("zh_CN") && !effect->descriptionChs().isEmpty())
        return effect->descriptionChs();
    return effect->descriptionEng();
}

// Pages of the current file plus those of each dependency whose uses counter is exactly 1, the
// dependencies that only one counted effect needs. E.g. a 4-page file with dependency A (counter
// 1, 3 pages) and B (counter 2) gives 7. Unknown dependency names are ignored, and a missing file
// gives 0.
int EffectModel::effectPageSizeWithDependencies(int row) const
{
    const EffectFile *file = currentEffectFile(row);
    if (!file)
        return 0;
    int pages = pagesOf(file);
    for (const QString &name : file->dependencies()) {
        const EffectDependencieFile *dependency = m_effectDependencies.value(name, nullptr);
        if (dependency && dependency->usesCounter() == 1)
            pages += pagesOf(dependency);
    }
    return pages;
}

// While every available update is skipped, the table shows what the pedal holds.
QVariant EffectModel::tableCell(const Effect *effect, const EffectFile *file, int column) const
{
    const bool normal = isNormalMode();
    // An update counts as pending only when it is available and not skipped; each kind decides
    // whether the other column may show the pedal's value.
    const bool versionPending = effect->versionUpdateAvailable() && !effect->skipVersionUpdate();
    const bool sizePending = effect->smallSizeUpdateAvailable() && !effect->skipSmallSizeUpdate();
    // Columns match the sections in headerData: select, lock, name, type, version, size,
    // description.
    switch (column) {
    case 0:
        return effect->checked();
    case 1:
        return effect->locked();
    case 2:
        return effect->name();
    case 3:
        return effect->type();
    case 4:
        // E.g. in normal mode, with a newer version available but skipped and no size update
        // pending, the version column shows the pedal's version and not the chosen file's.
        if (normal && effect->versionUpdateAvailable() && effect->skipVersionUpdate() && !sizePending)
            return effect->versionInDevice();
        // A row without a current file shows an empty version.
        return file ? file->version() : QString();
    case 5:
        // Mirrors the version column: a skipped smaller-size update with no pending version update
        // shows the page count held in the pedal.
        if (normal && effect->smallSizeUpdateAvailable() && effect->skipSmallSizeUpdate() && !versionPending)
            return effect->pageSizeInDevice();
        // 0u keeps the variant unsigned like pageSize().
        return file ? file->pageSize() : 0u;
    case 6:
        return descriptionInUiLanguage(effect);
    default:
        return QVariant();
    }
}

// Any invalid index yields an empty QVariant for every role. The row's current file is resolved
// once and shared by every file-based role below.
QVariant EffectModel::data(const QModelIndex &index, int role) const
{
    ThreadAccessLog::note(this, "EffectModel::data");
    if (!validIndex(index))
        return QVariant();
    const int row = index.row();
    const Effect *e = m_effects.at(row);
    const EffectFile *file = currentEffectFile(row);
    switch (role) {
    case NameRole: return e->name();
    case TypeRole: return e->type();
    case TypeNumberRole: return static_cast<int>(e->typeNumber());
    case IconFileRole: return file ? file->iconFile() : QString();
    case IconFileUrlRole: return e->iconFileUrl();
    case DescriptionRole: return descriptionInUiLanguage(e);
    case DescriptionEngRole: return e->descriptionEng();
    case DescriptionRusRole: return e->descriptionRus();
    case DescriptionChsRole: return e->descriptionChs();
    case DevicesContainRole: return QStringList(e->devicesContain());
    case CheckedRole: return e->checked();
    case LockedRole: return e->locked();
    // From here the count and size roles return model-wide figures, which are the same on every
    // row.
    case CheckedEffectsCountRole: return m_checkedEffectsCount;
    case DependenciesFilesCountRole: return m_dependenciesFilesCount;
    case OtherFilesInFsCountOnlineRole: return m_otherFilesInFsCountOnline;
    case CheckedEffectsPageSizeRole: return m_checkedEffectsPageSize;
    case CheckedEffectsPageSizeOnlineRole: return m_checkedEffectsPageSizeOnline;
    case ForUploadEffectsCountOnlineRole: return m_forUploadEffectsCountOnline;
    case ForUploadEffectsPageSizeOnlineRole: return m_forUploadEffectsPageSizeOnline;
    case ForDeleteEffectsCountOnlineRole: return m_forDeleteEffectsCountOnline;
    case ForDeleteEffectsPageSizeOnlineRole: return m_forDeleteEffectsPageSizeOnline;
    case ForUpdateEffectsCountOnlineRole: return m_forUpdateEffectsCountOnline;
    case ForUpdateEffectsPageSizeDeltaOnlineRole: return m_forUpdateEffectsPageSizeDeltaOnline;
    // Computed on each read from the dependencies' current uses counters, not cached.
    case EffectPageSizeWithDependenciesRole: return effectPageSizeWithDependencies(row);
    case IsFromResourceRole: return e->isFromResource();
    case AvailableRole: return e->available();
    case FileNameInDeviceRole: return e->fileNameInDevice();
    case VersionInDeviceRole: return e->versionInDevice();
    case ByteSizeInDeviceRole: return e->byteSizeInDevice();
    case PageSizeInDeviceRole: return e->pageSizeInDevice();
    case VersionUpdateAvailableRole: return e->versionUpdateAvailable();
    case SmallSizeUpdateAvailableRole: return e->smallSizeUpdateAvailable();
    case SkipVersionUpdateRole: return e->skipVersionUpdate();
    case SkipSmallSizeUpdateRole: return e->skipSmallSizeUpdate();
    case CurrentEffectFileNumberRole: return e->currentEffectFileNumber();
    // Only the name part is returned; QFileInfo strips the directory.
    case CurrentEffectFileNameRole: return file ? QFileInfo(file->fileName()).fileName() : QString();
    case CurrentEffectFileVersionRole: return file ? file->version() : QString();
    case CurrentEffectFilePageSizeRole: return file ? file->pageSize() : 0u;
    case ActionRole: return static_cast<int>(e->action());
    // The only role that depends on the column; every other role ignores it.
    case DisplayCellRole: return tableCell(e, file, index.column());
    default: return QVariant();
    }
}

// Routes each role to its handler. Each handler returns false when the index is invalid or the
// value is unchanged, and true once it has stored a change. Roles with no writer, such as
// NameRole, reach setPlainRole and get false there.
bool EffectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!validIndex(index))
        return false;
    Effect *e = m_effects.at(index.row());
    switch (role) {
    case CheckedRole:
        return setCheckedRole(index, e, value.toBool());
    case ActionRole:
        return setActionRole(index, e, value.toInt());
    case SkipVersionUpdateRole:
    // Both skip roles share one handler, which tells them apart by role.
    case SkipSmallSizeUpdateRole:
        return setSkipRole(index, e, role, value.toBool());
    // These roles write model-wide figures; the index only says which row to report them on.
    case OtherFilesInFsCountOnlineRole:
    case CheckedEffectsPageSizeOnlineRole:
    case ForUploadEffectsCountOnlineRole:
    case ForUploadEffectsPageSizeOnlineRole:
    case ForDeleteEffectsCountOnlineRole:
    case ForDeleteEffectsPageSizeOnlineRole:
    case ForUpdateEffectsCountOnlineRole:
    case ForUpdateEffectsPageSizeDeltaOnlineRole:
        return setFigureRole(index, role, value);
    default:
        return setPlainRole(index, e, role, value);
    }
}

// Each case compares before writing, so an unchanged value returns false and emits nothing; by
// default only the written role is reported.
bool EffectModel::setPlainRole(const QModelIndex &index, Effect *e, int role, const QVariant &value)
{
    QVector<int> roles{role};
    switch (role) {
    case TypeNumberRole:
        if (value.toUInt() == e->typeNumber())
            return false;
        // Only the low byte is kept, since the type number is a uchar; e.g. 0x1FF compares unequal
        // to a stored 0xFF and is then stored as 0xFF.
        e->setTypeNumber(static_cast<uchar>(value.toUInt() & 0xff));
        break;
    case IconFileRole:
        if (value.toString() == e->iconFile())
            return false;
        e->setIconFile(value.toString());
        break;
    case DescriptionEngRole:
        if (value.toString() == e->descriptionEng())
            return false;
        e->setDescriptionEng(value.toString());
        break;
    case DescriptionRusRole:
        if (value.toString() == e->descriptionRus())
            return false;
        e->setDescriptionRus(value.toString());
        break;
    case DescriptionChsRole:
        if (value.toString() == e->descriptionChs())
            return false;
        e->setDescriptionChs(value.toString());
        break;
    case LockedRole:
        if (value.toBool() == e->locked())
            return false;
        e->setLocked(value.toBool());
        break;
    case AvailableRole:
        if (value.toBool() == e->available())
            return false;
        e->setAvailable(value.toBool());
        break;
    case FileNameInDeviceRole:
        if (value.toString() == e->fileNameInDevice())
            return false;
        e->setFileNameInDevice(value.toString());
        break;
    case VersionInDeviceRole:
        if (value.toString() == e->versionInDevice())
            return false;
        e->setVersionInDevice(value.toString());
        break;
    case ByteSizeInDeviceRole:
        if (value.toUInt() == e->byteSizeInDevice())
            return false;
        e->setByteSizeInDevice(value.toUInt());
        break;
    case PageSizeInDeviceRole:
        if (value.toUInt() == e->pageSizeInDevice())
            return false;
        e->setPageSizeInDevice(value.toUInt());
        break;
    case VersionUpdateAvailableRole:
        if (value.toBool() == e->versionUpdateAvailable())
            return false;
        e->setVersionUpdateAvailable(value.toBool());
        break;
    case SmallSizeUpdateAvailableRole:
        if (value.toBool() == e->smallSizeUpdateAvailable())
            return false;
        e->setSmallSizeUpdateAvailable(value.toBool());
        break;
    case CurrentEffectFileNumberRole:
        if (value.toUInt() == e->currentEffectFileNumber())
            return false;
        e->setCurrentEffectFileNumber(value.toUInt());
        // A new file number changes which file backs the row, so the roles read from the current
        // file are reported with it.
        roles = {CurrentEffectFileNumberRole, CurrentEffectFileNameRole, IconFileRole, CurrentEffectFileVersionRole,
                 CurrentEffectFilePageSizeRole};
        break;
    default:
        return false;
    }
    // Either emits dataChanged now or merges the row and roles into the open batch.
    rowChanged(index, roles);
    return true;
}

// Writes a model-wide figure through its property setter, which emits that property's own change
// signal, and then reports the role on the given row. The unsigned count of other files is handled
// first because its setter takes uint; the int figures go through a field pointer and a matching
// setter pointer.
bool EffectModel::setFigureRole(const QModelIndex &index, int role, const QVariant &value)
{
    if (role == OtherFilesInFsCountOnlineRole) {
        if (value.toUInt() == m_otherFilesInFsCountOnline)
            return false;
        setOtherFilesInFsCountOnline(value.toUInt());
        rowChanged(index, {role});
        return true;
    }
    const int number = value.toInt();
    int *figure = nullptr;
    void (EffectModel::*setter)(int) = nullptr;
    switch (role) {
    case CheckedEffectsPageSizeOnlineRole:
        figure = &m_checkedEffectsPageSizeOnline;
        setter = &EffectModel::setCheckedEffectsPageSizeOnline;
        break;
    case ForUploadEffectsCountOnlineRole:
        figure = &m_forUploadEffectsCountOnline;
        setter = &EffectModel::setForUploadEffectsCountOnline;
        break;
    case ForUploadEffectsPageSizeOnlineRole:
        figure = &m_forUploadEffectsPageSizeOnline;
        setter = &EffectModel::setForUploadEffectsPageSizeOnline;
        break;
    case ForDeleteEffectsCountOnlineRole:
        figure = &m_forDeleteEffectsCountOnline;
        setter = &EffectModel::setForDeleteEffectsCountOnline;
        break;
    case ForDeleteEffectsPageSizeOnlineRole:
        figure = &m_forDeleteEffectsPageSizeOnline;
        setter = &EffectModel::setForDeleteEffectsPageSizeOnline;
        break;
    case ForUpdateEffectsCountOnlineRole:
        figure = &m_forUpdateEffectsCountOnline;
        setter = &EffectModel::setForUpdateEffectsCountOnline;
        break;
    case ForUpdateEffectsPageSizeDeltaOnlineRole:
        figure = &m_forUpdateEffectsPageSizeDeltaOnline;
        setter = &EffectModel::setForUpdateEffectsPageSizeDeltaOnline;
        break;
    default:
        return false;
    }
    // An unchanged figure returns false, and neither the setter nor rowChanged runs.
    if (*figure == number)
        return false;
    (this->*setter)(number);
    rowChanged(index, {role});
    return true;
}

// Adds (sign +1) or removes (sign -1) a file and the dependencies that only it
// brings in to the offline figures and, in normal mode, to the online total.
void EffectModel::countFile(const EffectFile *file, int sign, bool normalMode)
{
    // The count moves even when the file is null; then only 0 pages are added and no dependency is
    // touched.
    m_checkedEffectsCount += sign;
    // Emits checkedEffectsCountChanged now, or flags it for endBatch.
    countChanged();
    m_checkedEffectsPageSize += sign * pagesOf(file);
    if (!file)
        return;
    for (const QString &name : file->dependencies()) {
        EffectDependencieFile *dependency = m_effectDependencies.value(name, nullptr);
        if (!dependency)
            continue;
        // The uses counter records how many counted effects need this dependency; its pages join
        // the figures only on the step from 0 to 1 and leave only on the step from 1 to 0. E.g.
        // two ticked effects share a 2-page dependency: the first tick adds 2, the second adds
        // nothing, and unticking one still leaves the 2 pages in.
        const uint before = dependency->usesCounter();
        const uint after = sign > 0 ? before + 1 : before - 1;
        dependency->setUsesCounter(after);
        const bool firstUser = sign > 0 && after == 1;
        const bool lastUser = sign < 0 && after == 0;
        if (!firstUser && !lastUser)
            continue;
        const int pages = sign * pagesOf(dependency);
        m_dependenciesFilesCount += sign;
        m_checkedEffectsPageSize += pages;
        // The online total gains dependency pages only in normal mode; the offline page total
        // always does.
        if (normalMode)
            m_checkedEffectsPageSizeOnline += pages;
    }
}

// An update to a new file (sign +1) or its withdrawal (sign -1).
void EffectModel::countUpdateTo(int filePages, int devicePages, int sign)
{
    m_forUpdateEffectsCountOnline += sign;
    // Delta is pedal pages minus file pages: a 10-page pedal copy replaced by a 6-page file adds
    // +4, and a larger file makes it negative. A withdrawal subtracts the same amount, so callers
    // must pass the same page counts they passed when the update was added.
    m_forUpdateEffectsPageSizeDeltaOnline += sign * (devicePages - filePages);
}

static bool updatePending(const Effect *e)
{
    // Either kind of update makes the effect an update candidate when it is available and its skip
    // flag is clear.
    return (e->versionUpdateAvailable() && !e->skipVersionUpdate())
        || (e->smallSizeUpdateAvailable() && !e->skipSmallSizeUpdate());
}

// Runs when an effect is ticked in normal mode. No action becomes an upload that adds the file's
// pages; a deletion is withdrawn and becomes an update when one is pending, or else a kept effect.
// Other actions are left alone.
void EffectModel::checkActions(Effect *e, int filePages, int devicePages)
{
    switch (e->action()) {
    case Effect::NoneAction:
        e->setAction(Effect::UploadAction);
        m_checkedEffectsPageSizeOnline += filePages;
        m_forUploadEffectsCountOnline += 1;
        m_forUploadEffectsPageSizeOnline += filePages;
        break;
    case Effect::DeleteAction:
        if (updatePending(e)) {
            e->setAction(Effect::UpdateAction);
            m_checkedEffectsPageSizeOnline += filePages;
            countUpdateTo(filePages, devicePages, +1);
        } else {
            e->setAction(Effect::NoneAction);
            // Kept as the pedal holds it, so the pedal's copy counts toward the online total, not
            // the file.
            m_checkedEffectsPageSizeOnline += devicePages;
        }
        // Both branches leave the deletion figures, taking out the pedal pages that were counted
        // there.
        m_forDeleteEffectsCountOnline -= 1;
        m_forDeleteEffectsPageSizeOnline -= devicePages;
        break;
    default:
        break;
    }
}

// Runs when an effect is unticked in normal mode and undoes checkActions. An upload is dropped,
// while an update or a kept effect becomes a deletion of the pedal's pages. Undefined and deletion
// actions stay as they are.
void EffectModel::uncheckActions(Effect *e, int filePages, int devicePages)
{
    switch (e->action()) {
    case Effect::UploadAction:
        e->setAction(Effect::NoneAction);
        m_checkedEffectsPageSizeOnline -= filePages;
        m_forUploadEffectsCountOnline -= 1;
        m_forUploadEffectsPageSizeOnline -= filePages;
        break;
    case Effect::UpdateAction:
        e->setAction(Effect::DeleteAction);
        // The file's pages leave the online total, and the update is withdrawn with the same page
        // counts it was added with.
        m_checkedEffectsPageSizeOnline -= filePages;
        countUpdateTo(filePages, devicePages, -1);
        m_forDeleteEffectsCountOnline += 1;
        m_forDeleteEffectsPageSizeOnline += devicePages;
        break;
    case Effect::NoneAction:
        e->setAction(Effect::DeleteAction);
        m_checkedEffectsPageSizeOnline -= devicePages;
        m_forDeleteEffectsCountOnline += 1;
        m_forDeleteEffectsPageSizeOnline += devicePages;
        break;
    default:
        break;
    }
}

bool EffectModel::setCheckedRole(const QModelIndex &index, Effect *e, bool checked)
{
    // Ticking an already ticked effect, or the reverse, reports no change.
    if (e->checked() == checked)
        return false;
    // Answered as done, so a view does not retry it.
    if (!e->available())
        return true;
    // The checked flag is stored first; the page counts below come from the current file and the
    // pedal size, which do not depend on it.
    e->setChecked(checked);
    const EffectFile *file = currentEffectFile(index.row());
    const int filePages = pagesOf(file);
    const int devicePages = static_cast<int>(e->pageSizeInDevice());
    const bool normal = isNormalMode();
    // The offline figures follow every tick, but action bookkeeping runs only in normal mode.
    countFile(file, checked ? +1 : -1, normal);
    if (normal) {
        if (checked)
            checkActions(e, filePages, devicePages);
        else
            uncheckActions(e, filePages, devicePages);
    }
    // Reports the row's own roles and every figure role the tick may have moved, because the
    // figures are read per row.
    rowChanged(index,
               {CheckedRole, ActionRole, CheckedEffectsPageSizeRole, DependenciesFilesCountRole,
                CheckedEffectsPageSizeOnlineRole, ForUploadEffectsCountOnlineRole,
                ForUploadEffectsPageSizeOnlineRole, ForDeleteEffectsCountOnlineRole,
                ForDeleteEffectsPageSizeOnlineRole, ForUpdateEffectsCountOnlineRole,
                ForUpdateEffectsPageSizeDeltaOnlineRole});
    return true;
}

bool EffectModel::setActionRole(const QModelIndex &index, Effect *e, int action)
{
    // Only the five actions exist; anything else would leave an undefined state.
    if (action < Effect::UndefinedAction || action > Effect::DeleteAction)
        return false;
    // Setting the same action reports no change and leaves the figures alone.
    const Effect::Action from = e->action();
    const Effect::Action to = static_cast<Effect::Action>(action);
    if (from == to)
        return false;
    const int filePages = pagesOf(currentEffectFile(index.row()));
    const int devicePages = static_cast<int>(e->pageSizeInDevice());
    // Only the transitions listed below adjust figures; any other pair just stores the new action.
    if (from == Effect::UndefinedAction && to == Effect::NoneAction) {
        // Undefined becoming None means the pedal keeps the effect, so a ticked one adds its pedal
        // pages to the online total.
        if (e->checked())
            m_checkedEffectsPageSizeOnline += devicePages;
    } else if (from == Effect::UndefinedAction && to == Effect::UpdateAction) {
        m_checkedEffectsPageSizeOnline += filePages;
        countUpdateTo(filePages, devicePages, +1);
    } else if (from == Effect::NoneAction && to == Effect::UpdateAction) {
        // Swaps the pedal copy for the file in the online total; e.g. a 6-page file over a 10-page
        // copy adds -4.
        m_checkedEffectsPageSizeOnline += filePages - devicePages;
        countUpdateTo(filePages, devicePages, +1);
    } else if (from == Effect::UploadAction && to == Effect::NoneAction) {
        // The pages stay in the online total: the effect is now in the pedal.
        m_forUploadEffectsCountOnline -= 1;
        m_forUploadEffectsPageSizeOnline -= filePages;
    } else if (from == Effect::DeleteAction && to == Effect::NoneAction) {
        // The deletion is withdrawn; the online total does not change.
        m_forDeleteEffectsCountOnline -= 1;
        m_forDeleteEffectsPageSizeOnline -= devicePages;
    } else if (from == Effect::UpdateAction && to == Effect::NoneAction) {
        // The update has been carried out, so it leaves the update figures and both
        // update-available flags are cleared; the file's pages stay in the online total.
        countUpdateTo(filePages, devicePages, -1);
        e->setVersionUpdateAvailable(false);
        e->setSmallSizeUpdateAvailable(false);
    }
    e->setAction(to);
    // The availability roles are reported as well, because the move from Update to None clears
    // them.
    rowChanged(index, {ActionRole, VersionUpdateAvailableRole, SmallSizeUpdateAvailableRole});
    return true;
}

bool EffectModel::setSkipRole(const QModelIndex &index, Effect *e, int role, bool skip)
{
    // Decides whether the call touches the version skip flag or the size skip flag.
    const bool version = role == SkipVersionUpdateRole;
    if ((version ? e->skipVersionUpdate() : e->skipSmallSizeUpdate()) == skip)
        return false;
    if (version)
        e->setSkipVersionUpdate(skip);
    else
        e->setSkipSmallSizeUpdate(skip);
    // Whether the other kind of update still keeps the effect an update once this flag is set.
    const bool otherPending = version ? (e->smallSizeUpdateAvailable() && !e->skipSmallSizeUpdate())
                                      : (e->versionUpdateAvailable() && !e->skipVersionUpdate());
    const int filePages = pagesOf(currentEffectFile(index.row()));
    const int devicePages = static_cast<int>(e->pageSizeInDevice());
    // Skipping the last pending update turns an Update back into a kept effect: the pedal pages
    // replace the file pages in the online total (10 pedal pages and a 6-page file give +4), and
    // the update is withdrawn.
    if (skip && !otherPending && e->action() == Effect::UpdateAction) {
        e->setAction(Effect::NoneAction);
        m_checkedEffectsPageSizeOnline += devicePages - filePages;
        countUpdateTo(filePages, devicePages, -1);
    } else if (!skip && e->action() == Effect::NoneAction) {
        // Only a kept effect (in the pedal and checked) turns into an update;
        // an upload or a deletion keeps its own bookkeeping.
        e->setAction(Effect::UpdateAction);
        m_checkedEffectsPageSizeOnline += filePages - devicePages;
        countUpdateTo(filePages, devicePages, +1);
    }
    rowChanged(index, {role, ActionRole});
    return true;
}

// Chooses which of the effect's files fits the current device model. The value a file stores for
// the model ranks it, lower is preferred, and ties keep the earlier file; shrinked and other files
// are ranked separately. The type number, descriptions and availability are written through
// setData so that each change is reported. The return value is the chosen index, or 0 when no file
// fits.
uint EffectModel::selectCurrentEffectFileNumber(const QModelIndex &index)
{
    if (!validIndex(index))
        return 0;
    Effect *e = m_effects.at(index.row());
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const bool preferShrinked = globals->writeShrinkedEffects();
    // The global device index serves as the key into each file's supported-device table.
    const auto model = static_cast<DeviceManager::DeviceNumber>(globals->currentDeviceIndex());

    int bestShrinked = -1;
    int bestOther = -1;
    uint rankShrinked = 0;
    uint rankOther = 0;
    const QVector<EffectFile *> files = e->effectFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QHash<DeviceManager::DeviceNumber, uchar> supported = files.at(i)->supportedDevices();
        const auto it = supported.constFind(model);
        if (it == supported.constEnd())
            continue;
        const uint rank = it.value();
        if (files.at(i)->shrinked()) {
            if (bestShrinked < 0 || rank < rankShrinked) {
                bestShrinked = i;
                rankShrinked = rank;
            }
        } else if (bestOther < 0 || rank < rankOther) {
            bestOther = i;
            rankOther = rank;
        }
    }
    // A shrinked file wins only when the setting prefers shrinked files. Otherwise the best other
    // file is taken, so with the setting off and only shrinked files fitting, chosen is -1 and the
    // effect becomes unavailable.
    const int chosen = (bestShrinked >= 0 && preferShrinked) ? bestShrinked : bestOther;
    if (chosen < 0) {
        // With no fitting file, the effect's defaults return and it is marked unavailable; the
        // returned 0 points at the first file, if there is one.
        setData(index, e->defaultTypeNumber(), TypeNumberRole);
        setData(index, e->defaultDescriptionEng(), DescriptionEngRole);
        setData(index, e->defaultDescriptionRus(), DescriptionRusRole);
        setData(index, e->defaultDescriptionChs(), DescriptionChsRole);
        setData(index, false, AvailableRole);
        return 0;
    }
    const EffectFile *file = files.at(chosen);
    const uchar special = file->specialTypeNumber();
    // A special type number of 255 means the file has none, and the effect's default is used.
    setData(index, special != 255 ? special : e->defaultTypeNumber(), TypeNumberRole);
    auto pick = [](const QString &specialText, const QString &defaultText) {
        // An empty special text falls back to the effect's default text.
        return specialText.isEmpty() ? defaultText : specialText;
    };
    setData(index, pick(file->specialDescriptionEng(), e->defaultDescriptionEng()), DescriptionEngRole);
    setData(index, pick(file->specialDescriptionRus(), e->defaultDescriptionRus()), DescriptionRusRole);
    setData(index, pick(file->specialDescriptionChs(), e->defaultDescriptionChs()), DescriptionChsRole);
    setData(index, true, AvailableRole);
    return static_cast<uint>(chosen);
}

// One row of a full recount: the file is chosen first, because the figures use its pages. The row
// then joins the offline figures when ticked and available, and its action is derived in normal
// mode. The caller must have zeroed the figures and uses counters first, as
// updateEffectsParameters does.
void EffectModel::recountRow(int row, bool normalMode)
{
    const QModelIndex idx = index(row);
    // Writing the file number reports the file-based roles when the choice changes, and nothing
    // when it does not.
    setData(idx, selectCurrentEffectFileNumber(idx), CurrentEffectFileNumberRole);
    Effect *e = m_effects.at(row);
    const EffectFile *file = currentEffectFile(row);
    if (e->checked() && e->available())
        countFile(file, +1, normalMode);
    if (normalMode)
        recountAction(e, file);
    rowChanged(idx, {ActionRole, VersionUpdateAvailableRole, SmallSizeUpdateAvailableRole});
}

// The action follows from the choice and from whether the pedal holds the
// effect (pages of its own there): a choice changed while no pedal was in
// normal mode left the action as it was, and it must not be taken for what
// the pedal holds. An undefined action waits for the import that defines it.
void EffectModel::recountAction(Effect *e, const EffectFile *file)
{
    // Undefined effects add nothing to the online figures until their action is set through
    // setActionRole.
    if (e->action() == Effect::UndefinedAction)
        return;
    const bool counted = e->checked() && e->available();
    const int filePages = pagesOf(file);
    const int devicePages = static_cast<int>(e->pageSizeInDevice());
    // The pedal holds no pages of the effect, so a ticked effect becomes an upload, while the
    // figures grow only when it is also available.
    if (devicePages == 0) {
        e->setAction(e->checked() ? Effect::UploadAction : Effect::NoneAction);
        if (counted) {
            m_forUploadEffectsCountOnline += 1;
            m_forUploadEffectsPageSizeOnline += filePages;
            m_checkedEffectsPageSizeOnline += filePages;
        }
        return;
    }
    // One the chosen model has no file for cannot be ticked: the pedal keeps it.
    if (!e->checked() && e->available()) {
        // A ticked-off effect that has a fitting file is taken out of the pedal, and its pedal
        // pages go into the deletion figures.
        e->setAction(Effect::DeleteAction);
        m_forDeleteEffectsCountOnline += 1;
        m_forDeleteEffectsPageSizeOnline += devicePages;
        return;
    }
    e->setAction(Effect::NoneAction);
    // Only counted effects have their update flags recomputed from the current settings; others
    // keep their earlier flags. The version flag follows Midi::compareEffectVersion on the pedal's
    // version against the file's, and the size flag is set when the file has fewer pages than the
    // pedal copy.
    if (counted) {
        const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
        const bool newer = globals->checkForNewerVersionOfEffects();
        const bool smaller = globals->checkForSmallerSizeEffects();
        e->setVersionUpdateAvailable(newer && file && Midi::compareEffectVersion(e->versionInDevice(), file->version()));
        e->setSmallSizeUpdateAvailable(smaller && filePages < devicePages);
        if ((newer && e->versionUpdateAvailable() && !e->skipVersionUpdate())
            || (smaller && e->smallSizeUpdateAvailable() && !e->skipSmallSizeUpdate()))
            e->setAction(Effect::UpdateAction);
    }
    // Every row that reaches here adds to the online total: file pages for an update, otherwise
    // the pedal's pages. E.g. an unticked, unavailable effect with 10 pages in the pedal adds 10.
    if (e->action() == Effect::UpdateAction) {
        countUpdateTo(filePages, devicePages, +1);
        m_checkedEffectsPageSizeOnline += filePages;
    } else {
        m_checkedEffectsPageSizeOnline += devicePages;
    }
}

// Full rebuild: every figure and uses counter is zeroed and each row is recounted inside one
// batch, so views get a single dataChanged over all rows. The fields are written directly, so
// their own property signals are not emitted here; views read the new values through the row
// roles.
void EffectModel::updateEffectsParameters()
{
    const int countBefore = m_checkedEffectsCount;
    m_checkedEffectsCount = 0;
    m_dependenciesFilesCount = 0;
    m_checkedEffectsPageSize = 0;
    m_checkedEffectsPageSizeOnline = 0;
    m_forUploadEffectsCountOnline = 0;
    m_forUploadEffectsPageSizeOnline = 0;
    m_forDeleteEffectsCountOnline = 0;
    m_forDeleteEffectsPageSizeOnline = 0;
    m_forUpdateEffectsCountOnline = 0;
    m_forUpdateEffectsPageSizeDeltaOnline = 0;
    // Counters must start at zero, or countFile would miss the 0-to-1 steps that bring dependency
    // pages in.
    for (EffectDependencieFile *dependency : qAsConst(m_effectDependencies))
        dependency->setUsesCounter(0);
    const bool normal = isNormalMode();
    beginBatch();
    for (int row = 0; row < m_effects.size(); ++row)
        recountRow(row, normal);
    // countFile flags the count only when something is counted, so a drop to zero, e.g. from 3, is
    // caught here by comparing with the count before.
    m_batchCountChanged = m_batchCountChanged || m_checkedEffectsCount != countBefore;
    endBatch();
}

// Ticks or unticks many rows with one combined signal; invalid rows are skipped, and each row's
// return value is ignored.
void EffectModel::setCheckedRows(const QVector<int> &rows, bool checked)
{
    beginBatch();
    for (int row : rows)
        if (Effect *e = effect(row))
            setCheckedRole(index(row), e, checked);
    endBatch();
}

// Inside a batch only the first and last rows and the union of roles are kept, so rows 2 and 7
// become one signal covering rows 2 to 7, including the unchanged rows between them.
void EffectModel::rowChanged(const QModelIndex &index, const QVector<int> &roles)
{
    if (!m_batching) {
        emit dataChanged(index, index, roles);
        return;
    }
    m_batchFirst = m_batchFirst < 0 ? index.row() : qMin(m_batchFirst, index.row());
    m_batchLast = qMax(m_batchLast, index.row());
    for (int role : roles)
        if (!m_batchRoles.contains(role))
            m_batchRoles.append(role);
}

// Same deferral as rowChanged, applied to checkedEffectsCountChanged.
void EffectModel::countChanged()
{
    if (m_batching)
        m_batchCountChanged = true;
    else
        emit checkedEffectsCountChanged();
}

// Batches do not nest: a second beginBatch discards what the first collected, and the first
// endBatch ends batching.
void EffectModel::beginBatch()
{
    m_batching = true;
    m_batchFirst = -1;
    m_batchLast = -1;
    m_batchRoles.clear();
    m_batchCountChanged = false;
}

// The count signal goes out before dataChanged, and no dataChanged is sent when no row was
// reported.
void EffectModel::endBatch()
{
    m_batching = false;
    if (m_batchCountChanged)
        emit checkedEffectsCountChanged();
    if (m_batchFirst >= 0)
        emit dataChanged(index(m_batchFirst), index(m_batchLast), m_batchRoles);
}

// Only horizontal sections have titles, and they match tableCell's columns; the role is ignored,
// so every role gets the title text.
QVariant EffectModel::headerData(int section, Qt::Orientation orientation, int) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case 0: return tr("Select");
    case 1: return tr("Lock");
    case 2: return tr("Name");
    case 3: return tr("Type");
    case 4: return tr("Version");
    case 5: return tr("Size");
    case 6: return tr("Description");
    default: return QVariant();
    }
}

Qt::ItemFlags EffectModel::flags(const QModelIndex &index) const
{
    // Valid indexes carry only the editable flag.
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

// DisplayCellRole is exposed under the name "display", so QML delegates reading display get
// tableCell's output for their column.
QHash<int, QByteArray> EffectModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {TypeRole, "type"},
        {TypeNumberRole, "typeNumber"},
        {IconFileRole, "iconFile"},
        {IconFileUrlRole, "iconFileUrl"},
        {DescriptionRole, "description"},
        {DescriptionEngRole, "descriptionEng"},
        {DescriptionRusRole, "descriptionRus"},
        {DescriptionChsRole, "descriptionChs"},
        {DevicesContainRole, "devicesContain"},
        {CheckedRole, "checked"},
        {LockedRole, "locked"},
        {CheckedEffectsCountRole, "checkedEffectsCount"},
        {DependenciesFilesCountRole, "dependenciesFilesCount"},
        {OtherFilesInFsCountOnlineRole, "otherFilesInFsCountOnline"},
        {CheckedEffectsPageSizeRole, "checkedEffectsPageSize"},
        {CheckedEffectsPageSizeOnlineRole, "checkedEffectsPageSizeOnline"},
        {ForUploadEffectsCountOnlineRole, "forUploadEffectsCountOnline"},
        {ForUploadEffectsPageSizeOnlineRole, "forUploadEffectsPageSizeOnline"},
        {ForDeleteEffectsCountOnlineRole, "forDeleteEffectsCountOnline"},
        {ForDeleteEffectsPageSizeOnlineRole, "forDeleteEffectsPageSizeOnline"},
        {ForUpdateEffectsCountOnlineRole, "forUpdateEffectsCountOnline"},
        {ForUpdateEffectsPageSizeDeltaOnlineRole, "forUpdateEffectsPageSizeDeltaOnline"},
        {EffectPageSizeWithDependenciesRole, "effectPageSizeWithDependencies"},
        {IsFromResourceRole, "isFromResource"},
        {AvailableRole, "available"},
        {FileNameInDeviceRole, "fileNameInDevice"},
        {VersionInDeviceRole, "versionInDevice"},
        {ByteSizeInDeviceRole, "byteSizeInDevice"},
        {PageSizeInDeviceRole, "pageSizeInDevice"},
        {VersionUpdateAvailableRole, "versionUpdateAvailable"},
        {SmallSizeUpdateAvailableRole, "smallSizeUpdateAvailable"},
        {SkipVersionUpdateRole, "skipVersionUpdate"},
        {SkipSmallSizeUpdateRole, "skipSmallSizeUpdate"},
        {CurrentEffectFileNumberRole, "currentEffectFileNumber"},
        {CurrentEffectFileNameRole, "currentEffectFileName"},
        {CurrentEffectFileVersionRole, "currentEffectFileVersion"},
        {CurrentEffectFilePageSizeRole, "currentEffectFilePageSize"},
        {ActionRole, "action"},
        {DisplayCellRole, "display"},
    };
}

// This and each setter below assign and emit only when the value changes, and they emit directly
// without regard to batching.
void EffectModel::setAllEffectsCount(int allEffectsCount)
{
    if (m_allEffectsCount == allEffectsCount)
        return;
    m_allEffectsCount = allEffectsCount;
    emit allEffectsCountChanged();
}

// Sets the count outright; countFile instead adjusts it step by step through countChanged.
void EffectModel::setCheckedEffectsCount(int checkedEffectsCount)
{
    if (m_checkedEffectsCount == checkedEffectsCount)
        return;
    m_checkedEffectsCount = checkedEffectsCount;
    emit checkedEffectsCountChanged();
}

void EffectModel::setDependenciesFilesCount(uint dependenciesFilesCount)
{
    if (m_dependenciesFilesCount == dependenciesFilesCount)
        return;
    m_dependenciesFilesCount = dependenciesFilesCount;
    emit dependenciesFilesCountChanged();
}

void EffectModel::setPedalListFileNeedsRewrite(bool needed)
{
    if (m_pedalListFileNeedsRewrite == needed)
        return;
    m_pedalListFileNeedsRewrite = needed;
    emit pedalListFileNeedsRewriteChanged();
}

void EffectModel::setOtherFilesInFsCountOnline(uint otherFilesInFsCountOnline)
{
    if (m_otherFilesInFsCountOnline == otherFilesInFsCountOnline)
        return;
    m_otherFilesInFsCountOnline = otherFilesInFsCountOnline;
    emit otherFilesInFsCountOnlineChanged();
}

void EffectModel::setCheckedEffectsPageSize(int checkedEffectsPageSize)
{
    if (m_checkedEffectsPageSize == checkedEffectsPageSize)
        return;
    m_checkedEffectsPageSize = checkedEffectsPageSize;
    emit checkedEffectsPageSizeChanged();
}

// setFigureRole also reaches this setter and the following ones through member pointers, so their
// int signature must match.
void EffectModel::setCheckedEffectsPageSizeOnline(int checkedEffectsPageSizeOnline)
{
    if (m_checkedEffectsPageSizeOnline == checkedEffectsPageSizeOnline)
        return;
    m_checkedEffectsPageSizeOnline = checkedEffectsPageSizeOnline;
    emit checkedEffectsPageSizeOnlineChanged();
}

void EffectModel::setForUploadEffectsCountOnline(int forUploadEffectsCountOnline)
{
    if (m_forUploadEffectsCountOnline == forUploadEffectsCountOnline)
        return;
    m_forUploadEffectsCountOnline = forUploadEffectsCountOnline;
    emit forUploadEffectsCountOnlineChanged();
}

void EffectModel::setForUploadEffectsPageSizeOnline(int forUploadEffectsPageSizeOnline)
{
    if (m_forUploadEffectsPageSizeOnline == forUploadEffectsPageSizeOnline)
        return;
    m_forUploadEffectsPageSizeOnline = forUploadEffectsPageSizeOnline;
    emit forUploadEffectsPageSizeOnlineChanged();
}

void EffectModel::setForDeleteEffectsCountOnline(int forDeleteEffectsCountOnline)
{
    if (m_forDeleteEffectsCountOnline == forDeleteEffectsCountOnline)
        return;
    m_forDeleteEffectsCountOnline = forDeleteEffectsCountOnline;
    emit forDeleteEffectsCountOnlineChanged();
}

void EffectModel::setForDeleteEffectsPageSizeOnline(int forDeleteEffectsPageSizeOnline)
{
    if (m_forDeleteEffectsPageSizeOnline == forDeleteEffectsPageSizeOnline)
        return;
    m_forDeleteEffectsPageSizeOnline = forDeleteEffectsPageSizeOnline;
    emit forDeleteEffectsPageSizeOnlineChanged();
}

void EffectModel::setForUpdateEffectsCountOnline(int forUpdateEffectsCountOnline)
{
    if (m_forUpdateEffectsCountOnline == forUpdateEffectsCountOnline)
        return;
    m_forUpdateEffectsCountOnline = forUpdateEffectsCountOnline;
    emit forUpdateEffectsCountOnlineChanged();
}

void EffectModel::setForUpdateEffectsPageSizeDeltaOnline(int forUpdateEffectsPageSizeDeltaOnline)
{
    if (m_forUpdateEffectsPageSizeDeltaOnline == forUpdateEffectsPageSizeDeltaOnline)
        return;
    m_forUpdateEffectsPageSizeDeltaOnline = forUpdateEffectsPageSizeDeltaOnline;
    emit forUpdateEffectsPageSizeDeltaOnlineChanged();
}
