/*
 * Saves an EmulatedPedal's state to a folder and restores it. snapshot() copies everything out of
 * the pedal into memory, write() puts file contents and the flash on disk and pedal.json last, and
 * load() reads it all back into a pedal with the same id and sub id. Because snapshot and write
 * are separate, the writing can happen on another thread while the pedal goes on. Every writing
 * step returns "ok" or a message, and the first failure stops the steps after it.
 */
#include "pedalstatestore.h"

#include "emulatedpedal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const char *const stateFile = "pedal.json";
const char *const flashFile = "flash.bin";

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed write
// leaves the earlier file in place; a short write also counts as a failure.
QString writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return QStringLiteral("ok");
}

} // namespace

PedalStateStore::PedalStateStore(const QString &folder)
    : m_folder(folder)
{
}

bool PedalStateStore::exists() const
{
    return QFile::exists(QDir(m_folder).filePath(stateFile));
}

QString PedalStateStore::save(const EmulatedPedal &pedal, bool withFlash) const
{
    return write(snapshot(pedal, withFlash));
}

PedalStateStore::Snapshot PedalStateStore::snapshot(const EmulatedPedal &pedal, bool withFlash) const
{
    Snapshot snapshot;
    const PedalProfile profile = pedal.profile();
    QJsonObject &state = snapshot.state;
    state["version"] = 1;
    state["model"] = profile.name;
    state["id"] = int(profile.id);
    state["subId"] = int(profile.subId);
    state["mode"] = pedal.mode() == EmulatedPedal::Mode::Normal ? "normal" : "update";
    state["program"] = pedal.currentProgram();
    state["totalPages"] = int(pedal.totalPages());
    state["fsPartitionWritten"] = pedal.fsPartitionWritten();
    QJsonArray installed;
    for (quint32 index : pedal.installedEffects())
        installed.append(double(index));
    state["installed"] = installed;

    // Contents go by number, never by the pedal-side name, so no name can reach outside the folder.
    QJsonArray files;
    const QStringList names = pedal.fileNames();
    for (int i = 0; i < names.size(); ++i) {
        // The index is padded to four digits, so the third file becomes files/0002.bin, the only
        // shape the pattern in load() accepts.
        const QString relative = QStringLiteral("files/%1.bin").arg(i, 4, 10, QLatin1Char('0'));
        snapshot.files.append({relative, pedal.file(names[i])});
        files.append(QJsonObject{{"name", names[i]}, {"data", relative}});
    }
    state["files"] = files;
    QJsonArray patches;
    // One Base64 string per patch slot of the profile, in slot order.
    for (unsigned p = 0; p < profile.numberPatches; ++p)
        patches.append(QString::fromLatin1(pedal.patch(int(p)).toBase64()));
    state["patches"] = patches;

    // The flash is taken when asked for or when the folder has no flash.bin yet, so the first save
    // always writes one, and later saves without withFlash leave the existing flash.bin as it is.
    snapshot.hasFlash = withFlash || !QFile::exists(QDir(m_folder).filePath(flashFile));
    if (snapshot.hasFlash)
        snapshot.flash = pedal.flash();
    return snapshot;
}

QString PedalStateStore::write(const Snapshot &snapshot) const
{
    QDir dir(m_folder);
    // mkpath also creates the folder itself if it is missing.
    if (!dir.mkpath(QStringLiteral("files")))
        return QStringLiteral("Cannot create %1").arg(dir.filePath("files"));
    for (const auto &file : snapshot.files) {
        const QString result = writeFile(dir.filePath(file.first), file.second);
        if (result != QLatin1String("ok"))
            return result;
    }
    if (snapshot.hasFlash) {
        const QString result = writeFile(dir.filePath(flashFile), snapshot.flash);
        if (result != QLatin1String("ok"))
            return result;
    }
    // pedal.json goes last, so each file it names is already on disk when it is replaced.
    return writeFile(dir.filePath(stateFile), QJsonDocument(snapshot.state).toJson());
}

QString PedalStateStore::load(EmulatedPedal &pedal) const
{
    const QDir dir(m_folder);
    QFile file(dir.filePath(stateFile));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1").arg(file.fileName());
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    const PedalProfile profile = pedal.profile();
    // With toInt(-1), a missing or non-numeric id or sub id can never match a profile value of 0
    // to 255. A folder of another model is refused before the pedal is touched.
    if (state["id"].toInt(-1) != int(profile.id) || state["subId"].toInt(-1) != int(profile.subId))
        return QStringLiteral("%1 holds the state of another model (%2)").arg(m_folder, state["model"].toString());

    QFile flash(dir.filePath(flashFile));
    // A missing flash.bin leaves the pedal's flash unchanged.
    if (flash.open(QIODevice::ReadOnly))
        pedal.setFlash(flash.readAll());
    // Files are cleared first, so a bad entry part way through returns an error with the pedal
    // holding only the files read before it.
    pedal.clearFiles();
    // Only paths of the shape snapshot() writes are followed, so an edited pedal.json cannot make
    // load read from outside files/.
    const QRegularExpression safe(QStringLiteral("^files/\\d{4}\\.bin$"));
    for (const QJsonValue &v : state["files"].toArray()) {
        const QJsonObject f = v.toObject();
        const QString relative = f["data"].toString();
        if (!safe.match(relative).hasMatch())
            return QStringLiteral("Bad file entry in %1").arg(file.fileName());
        QFile data(dir.filePath(relative));
        if (!data.open(QIODevice::ReadOnly))
            return QStringLiteral("Cannot read %1").arg(data.fileName());
        pedal.setFile(f["name"].toString(), data.readAll());
    }
    const QJsonArray patches = state["patches"].toArray();
    for (int p = 0; p < patches.size(); ++p)
        pedal.setPatch(p, QByteArray::fromBase64(patches[p].toString().toLatin1()));
    // Effect indices were stored as JSON doubles and are turned back into quint32.
    QSet<quint32> installed;
    for (const QJsonValue &v : state["installed"].toArray())
        installed.insert(quint32(v.toDouble()));
    pedal.setInstalledEffects(installed);
    pedal.setCurrentProgram(state["program"].toInt());
    // Without the key, the pedal keeps its present totalPages.
    if (state.contains("totalPages"))
        pedal.setTotalPages(unsigned(state["totalPages"].toInt()));
    pedal.setFsPartitionWritten(state["fsPartitionWritten"].toBool());
    // The restart comes after every memory is set; any mode other than "update" gives Normal.
    pedal.restart(state["mode"].toString() == QLatin1String("update") ? EmulatedPedal::Mode::FirmwareUpdate
                                                                       : EmulatedPedal::Mode::Normal);
    return QStringLiteral("ok");
}
