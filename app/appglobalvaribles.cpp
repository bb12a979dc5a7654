/*
 * Holds the one application-state object and the static helpers around it. The helpers derive the
 * processor architecture name and the update-feed path. The constructor computes every CONSTANT
 * value once, and each setter goes through assign, so a notify signal fires only on a real change.
 * Build flags come from presetBuildFlags or buildFlags and pass into the one object that Instance
 * creates; once the constructor has started, instanceCreated makes further presets fail. The typed
 * setting readers accept a native value or text and otherwise fall back to the caller's default,
 * and setCurrentDeviceIndex also pulls the effect generation from the device catalog.
 */
#include "appglobalvaribles.h"

#include "updater.h"

#include <rtmidi/RtMidi.h>

#include <QSslSocket>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace {

// Stores a new value and emits the change signal only when it differs.
template <typename T, typename Signal>
void assign(AppGlobalVaribles *object, T &member, const T &value, Signal signal)
{
    // A handler that writes the same value back therefore ends the chain instead of emitting
    // again; T needs an operator==.
    if (member == value)
        return;
    member = value;
    // The signal arrives as a pointer to member, so one template serves every notify signal; it is
    // emitted after the store, so a listener that reads the getter sees the new value.
    emit(object->*signal)();
}

// Only text and byte values count as strings, so the readers below do not turn a stored number or
// bool into text.
bool isStringLike(const QVariant &value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

// The build's label; "exp" marks a test build.
const char versionLabel[] = "";

// Fixed before the first Instance(), read once by it.
std::optional<AppGlobalVaribles::BuildFlags> &presetFlags()
{
    // A function-local static is built on first use, whatever order other files set up their
    // static objects in.
    static std::optional<AppGlobalVaribles::BuildFlags> flags;
    return flags;
}

// Set by the constructor; the first Instance() runs on the GUI thread before
// any other thread exists.
bool instanceCreated = false;

} // namespace

AppGlobalVaribles *AppGlobalVaribles::Instance()
{
    // Initialized once, on the first call: a preset given before then wins over the build's own
    // flags, and presetBuildFlags refuses any preset given later.
    static AppGlobalVaribles *instance = new AppGlobalVaribles(presetFlags().value_or(buildFlags()));
    return instance;
}

AppGlobalVaribles::BuildFlags AppGlobalVaribles::buildFlags()
{
    BuildFlags flags;
#ifdef PV_DEBUG_BUILD
    flags.isDebug = true;
#endif
    // Exact, case-sensitive comparison: only the label "exp" sets isTest.
    flags.isTest = QLatin1String(versionLabel) == QLatin1String("exp");
    return flags;
}

bool AppGlobalVaribles::presetBuildFlags(const BuildFlags &flags)
{
    // instanceCreated is set at the start of the constructor, so a preset arriving after the first
    // Instance() would never be read; it is rejected instead.
    if (instanceCreated)
        return false;
    presetFlags() = flags;
    return true;
}

QString AppGlobalVaribles::organizationName()
{
    return QStringLiteral("Pedalvault");
}

QString AppGlobalVaribles::applicationName()
{
    return QStringLiteral("Pedalvault 2");
}

QString AppGlobalVaribles::organizationDomain()
{
    return QStringLiteral("pedalvault.example.org");
}

// The pointer size decides within a family: a 32-bit build made on a 64-bit
// machine names the machine's processor.
QString AppGlobalVaribles::architectureText(const QString &processor, int pointerBytes)
{
    // Names a processor of the x86 family may be reported under; the processor name is trimmed and
    // lowered before the lookup.
    static const QStringList x86 = {"x86_64", "amd64", "x64", "x86", "i386", "i486", "i586", "i686"};
    const QString name = processor.trimmed().toLower();
    // (" AMD64", 4) becomes "amd64", is in the list and gives "x32"; ("i686", 8) gives "x64".
    if (x86.contains(name))
        return pointerBytes == 8 ? QStringLiteral("x64") : QStringLiteral("x32");
    // "aarch64" does not begin with "arm", so it needs its own test; ("armv7l", 4) gives "arm32"
    // and ("aarch64", 8) gives "arm64".
    if (name.startsWith(QLatin1String("arm")) || name.startsWith(QLatin1String("aarch64")))
        return pointerBytes == 8 ? QStringLiteral("arm64") : QStringLiteral("arm32");
    // Any other name passes through lowered, so "RISCV64" gives "riscv64"; a blank name becomes
    // "unknown".
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

QString AppGlobalVaribles::buildArchitecture()
{
    // QSysInfo::buildCpuArchitecture names the architecture the binary was compiled for, not the
    // machine it runs on.
    return architectureText(QSysInfo::buildCpuArchitecture(), int(sizeof(void *)));
}

QString AppGlobalVaribles::distInfoPath()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("/dist//win32/version.json");
#else
    // Every platform other than Windows takes this branch: x64 maps to linux64, and any other name
    // is spliced in, so arm64 gives /dist//linux-arm64/version.json.
    const QString arch = buildArchitecture();
    if (arch == QLatin1String("x64"))
        return QStringLiteral("/dist//linux64/version.json");
    return QStringLiteral("/dist//linux-%1/version.json").arg(arch);
#endif
}

AppGlobalVaribles::AppGlobalVaribles(const BuildFlags &flags)
    : QObject(nullptr)
{
    // Set first, so presetBuildFlags refuses from here on, even while construction is still
    // running.
    instanceCreated = true;
    m_isDebug = flags.isDebug;
    m_isTest = flags.isTest;
    // Must exist before the setting readers below run, since they dereference it; as a child of
    // this object it is deleted with it.
    m_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                               organizationName(), applicationName(), this);

    m_appVersionLabel = QString::fromLatin1(versionLabel);
    m_appName = QStringLiteral("Pedalvault");
#if defined(Q_OS_WIN)
    m_os = QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    m_os = QStringLiteral("MacOS");
#else
    m_os = QStringLiteral("Linux");
#endif
    m_appArchitecture = buildArchitecture();

    // With the field initializers 2, 3 and 3 this gives "2.3.3"; the build number is not part of
    // it.
    m_appVersionShort = QStringLiteral("%1.%2.%3").arg(m_appVersionMajor).arg(m_appVersionMinor).arg(m_appVersionPatch);
    m_appVersionLong = m_appVersionShort;
    if (!m_appVersionLabel.isEmpty())
        m_appVersionLong += QLatin1Char('-') + m_appVersionLabel;
    // For example, a label "exp" on 64-bit x86 Linux gives "2.3.3-exp (Linux x64)".
    m_appVersionLong += QStringLiteral(" (%1 %2)").arg(m_os, m_appArchitecture);

    // Without a web site in the settings, the empty default leaves only the path.
    m_urlDistInfo = settingString(QStringLiteral("main/webSiteUrl")) + distInfoPath();
    // Decided once here; a later edit of the setting takes effect only in a new run.
    m_hasUpdateServer = Updater::isSecureAddress(QUrl(m_urlDistInfo));
    // Accepts a stored bool or text such as "1" or "true"; anything else leaves developer
    // functions off.
    m_isEnabledDeveloperFunctions = settingBool(QStringLiteral("main/enableDeveloperFunctions"), false);
}

QString AppGlobalVaribles::qtRuntimeVersion()
{
    return QString::fromLatin1(qVersion());
}

QString AppGlobalVaribles::sslLibraryVersion()
{
    return QSslSocket::sslLibraryVersionString();
}

QString AppGlobalVaribles::rtMidiVersion()
{
    return QString::fromStdString(RtMidi::getVersion());
}

bool AppGlobalVaribles::settingBool(const QString &key, bool defaultValue) const
{
    ThreadAccessLog::note(this, "AppGlobalVaribles::settingBool");
    const QVariant value = m_settings->value(key);
    // A bool is taken as it is; any other type that is not text falls to the default below.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    if (!isStringLike(value))
        return defaultValue;
    // " TRUE " reads as true and " 0" as false, while "yes" or "2" give the default.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return defaultValue;
}

int AppGlobalVaribles::settingInt(const QString &key, int defaultValue) const
{
    ThreadAccessLog::note(this, "AppGlobalVaribles::settingInt");
    const QVariant value = m_settings->value(key);
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        // Any integer type is accepted; ok tells whether the value converted to int, and the
        // default is used when it did not.
        const int number = value.toInt(&ok);
        return ok ? number : defaultValue;
    }
    default:
        break;
    }
    if (!isStringLike(value))
        return defaultValue;
    bool ok = false;
    // Text is trimmed and parsed as decimal: " 42 " gives 42, while "4.2" or an empty string give
    // the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString AppGlobalVaribles::settingString(const QString &key, const QString &defaultValue) const
{
    ThreadAccessLog::note(this, "AppGlobalVaribles::settingString");
    const QVariant value = m_settings->value(key);
    // A number stored under the key returns the default, not its text.
    return isStringLike(value) ? value.toString() : defaultValue;
}

quint8 AppGlobalVaribles::generationOfDevice(DeviceManager::DeviceNumber number)
{
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(number);
    // 0 also stands for a number that the catalog has no record for.
    return device != nullptr ? device->effectGeneration() : 0;
}

void AppGlobalVaribles::setCurrentDeviceIndex(DeviceManager::DeviceNumber value)
{
    // Emits currentDeviceIndexChanged only when the number changed.
    assign(this, m_currentDeviceIndex, value, &AppGlobalVaribles::currentDeviceIndexChanged);
    // Always brought into line with the model, also when the number is unchanged.
    const quint8 generation = generationOfDevice(value);
    // If the new model's catalog generation is 2, currentEffectGeneration moves to 2 and emits its
    // signal; a model without a record leaves the previous generation as it was.
    if (generation != 0)
        setCurrentEffectGeneration(generation);
}

void AppGlobalVaribles::setCurrentEffectGeneration(quint8 value)
{
    assign(this, m_currentEffectGeneration, value, &AppGlobalVaribles::currentEffectGenerationChanged);
}

// Each of these setters is a single assign call: it stores the value and emits the matching signal
// only when the value differs.
void AppGlobalVaribles::setIsFatalError(bool value) { assign(this, m_isFatalError, value, &AppGlobalVaribles::isFatalErrorChanged); }
void AppGlobalVaribles::setFatalErrorText(const QString &value) { assign(this, m_fatalErrorText, value, &AppGlobalVaribles::fatalErrorTextChanged); }
void AppGlobalVaribles::setStartupOpenFileGen1Error(bool value) { assign(this, m_startupOpenFileGen1Error, value, &AppGlobalVaribles::startupOpenFileGen1ErrorChanged); }
void AppGlobalVaribles::setStartupOpenFileGen1Text(const QString &value) { assign(this, m_startupOpenFileGen1Text, value, &AppGlobalVaribles::startupOpenFileGen1TextChanged); }
void AppGlobalVaribles::setStartupOpenFileGen2Error(bool value) { assign(this, m_startupOpenFileGen2Error, value, &AppGlobalVaribles::startupOpenFileGen2ErrorChanged); }
void AppGlobalVaribles::setStartupOpenFileGen2Text(const QString &value) { assign(this, m_startupOpenFileGen2Text, value, &AppGlobalVaribles::startupOpenFileGen2TextChanged); }
void AppGlobalVaribles::setIsDeviceConnected(bool value) { assign(this, m_isDeviceConnected, value, &AppGlobalVaribles::isDeviceConnectedChanged); }
void AppGlobalVaribles::setIsNormalMode(bool value) { assign(this, m_isNormalMode, value, &AppGlobalVaribles::isNormalModeChanged); }
void AppGlobalVaribles::setEffectListEditedGen1(bool value) { assign(this, m_effectListEditedGen1, value, &AppGlobalVaribles::effectListEditedGen1Changed); }
void AppGlobalVaribles::setEffectListEditedGen2(bool value) { assign(this, m_effectListEditedGen2, value, &AppGlobalVaribles::effectListEditedGen2Changed); }
void AppGlobalVaribles::setCurrentEffectListEdited(bool value) { assign(this, m_currentEffectListEdited, value, &AppGlobalVaribles::currentEffectListEditedChanged); }
void AppGlobalVaribles::setEffectListFileGen1(const QString &value) { assign(this, m_effectListFileGen1, value, &AppGlobalVaribles::effectListFileGen1Changed); }
void AppGlobalVaribles::setEffectListFileGen2(const QString &value) { assign(this, m_effectListFileGen2, value, &AppGlobalVaribles::effectListFileGen2Changed); }
void AppGlobalVaribles::setCurrentEffectListFile(const QString &value) { assign(this, m_currentEffectListFile, value, &AppGlobalVaribles::currentEffectListFileChanged); }
void AppGlobalVaribles::setWriteDrums(bool value) { assign(this, m_writeDrums, value, &AppGlobalVaribles::writeDrumsChanged); }
void AppGlobalVaribles::setWriteShrinkedEffects(bool value) { assign(this, m_writeShrinkedEffects, value, &AppGlobalVaribles::writeShrinkedEffectsChanged); }
void AppGlobalVaribles::setCheckForNewerVersionOfEffects(bool value) { assign(this, m_checkForNewerVersionOfEffects, value, &AppGlobalVaribles::checkForNewerVersionOfEffectsChanged); }
void AppGlobalVaribles::setCheckForSmallerSizeEffects(bool value) { assign(this, m_checkForSmallerSizeEffects, value, &AppGlobalVaribles::checkForSmallerSizeEffectsChanged); }
void AppGlobalVaribles::setTranslatorName(const QString &value) { assign(this, m_translatorName, value, &AppGlobalVaribles::translatorNameChanged); }
void AppGlobalVaribles::setAppUpdateAvailable(bool value) { assign(this, m_appUpdateAvailable, value, &AppGlobalVaribles::appUpdateAvailableChanged); }
void AppGlobalVaribles::setAppUpdateUrl(const QString &value) { assign(this, m_appUpdateUrl, value, &AppGlobalVaribles::appUpdateUrlChanged); }
void AppGlobalVaribles::setFileHash(const QString &value) { assign(this, m_fileHash, value, &AppGlobalVaribles::fileHashChanged); }
void AppGlobalVaribles::setFileSize(qint64 value) { assign(this, m_fileSize, value, &AppGlobalVaribles::fileSizeChanged); }
void AppGlobalVaribles::setNewVersion(const QString &value) { assign(this, m_newVersion, value, &AppGlobalVaribles::newVersionChanged); }
void AppGlobalVaribles::setNewAppVersionBuild(int value) { assign(this, m_newAppVersionBuild, value, &AppGlobalVaribles::newAppVersionBuildChanged); }
void AppGlobalVaribles::setReleaseNotes(const QString &value) { assign(this, m_releaseNotes, value, &AppGlobalVaribles::releaseNotesChanged); }
