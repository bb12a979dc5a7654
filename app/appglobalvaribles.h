/*
 * Declares the single application-state object that QML and C++ share. The private constructor
 * fills the read-only CONSTANT properties once, and each writable property pairs a getter, a
 * setter slot and a notify signal that carries no value. Instance() is the only way to get the
 * object, and presetBuildFlags can replace the build flags only before that first call. Many
 * getters report each read to ThreadAccessLog::note with a label naming the getter. The settings
 * store is created and owned by the object, and the typed setting readers wrap it.
 */
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include "devicemanager.h"
#include "threadaccesslog.h"

// Application-wide state: name and version constants, the settings store, the
// current pedal model and generation, UI flags and the state of an offered
// update. Lives on the GUI thread; other threads change it only through
// GuiThread::call.
class AppGlobalVaribles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDebug READ isDebug CONSTANT)
    Q_PROPERTY(bool isTest READ isTest CONSTANT)
    Q_PROPERTY(bool isFatalError READ isFatalError WRITE setIsFatalError NOTIFY isFatalErrorChanged)
    Q_PROPERTY(QString fatalErrorText READ fatalErrorText WRITE setFatalErrorText NOTIFY fatalErrorTextChanged)
    Q_PROPERTY(bool startupOpenFileGen1Error READ startupOpenFileGen1Error WRITE setStartupOpenFileGen1Error NOTIFY startupOpenFileGen1ErrorChanged)
    Q_PROPERTY(QString startupOpenFileGen1Text READ startupOpenFileGen1Text WRITE setStartupOpenFileGen1Text NOTIFY startupOpenFileGen1TextChanged)
    Q_PROPERTY(bool startupOpenFileGen2Error READ startupOpenFileGen2Error WRITE setStartupOpenFileGen2Error NOTIFY startupOpenFileGen2ErrorChanged)
    Q_PROPERTY(QString startupOpenFileGen2Text READ startupOpenFileGen2Text WRITE setStartupOpenFileGen2Text NOTIFY startupOpenFileGen2TextChanged)
    Q_PROPERTY(int toolTipDelay READ toolTipDelay CONSTANT)
    Q_PROPERTY(int toolTipTimeout READ toolTipTimeout CONSTANT)
    Q_PROPERTY(bool isDeviceConnected READ isDeviceConnected WRITE setIsDeviceConnected NOTIFY isDeviceConnectedChanged)
    Q_PROPERTY(bool isNormalMode READ isNormalMode WRITE setIsNormalMode NOTIFY isNormalModeChanged)
    Q_PROPERTY(DeviceManager::DeviceNumber currentDeviceIndex READ currentDeviceIndex WRITE setCurrentDeviceIndex NOTIFY currentDeviceIndexChanged)
    Q_PROPERTY(quint8 currentEffectGeneration READ currentEffectGeneration WRITE setCurrentEffectGeneration NOTIFY currentEffectGenerationChanged)
    Q_PROPERTY(bool effectListEditedGen1 READ effectListEditedGen1 WRITE setEffectListEditedGen1 NOTIFY effectListEditedGen1Changed)
    Q_PROPERTY(bool effectListEditedGen2 READ effectListEditedGen2 WRITE setEffectListEditedGen2 NOTIFY effectListEditedGen2Changed)
    Q_PROPERTY(bool currentEffectListEdited READ currentEffectListEdited WRITE setCurrentEffectListEdited NOTIFY currentEffectListEditedChanged)
    Q_PROPERTY(QString effectListFileGen1 READ effectListFileGen1 WRITE setEffectListFileGen1 NOTIFY effectListFileGen1Changed)
    Q_PROPERTY(QString effectListFileGen2 READ effectListFileGen2 WRITE setEffectListFileGen2 NOTIFY effectListFileGen2Changed)
    Q_PROPERTY(QString currentEffectListFile READ currentEffectListFile WRITE setCurrentEffectListFile NOTIFY currentEffectListFileChanged)
    Q_PROPERTY(bool writeDrums READ writeDrums WRITE setWriteDrums NOTIFY writeDrumsChanged)
    Q_PROPERTY(bool writeShrinkedEffects READ writeShrinkedEffects WRITE setWriteShrinkedEffects NOTIFY writeShrinkedEffectsChanged)
    Q_PROPERTY(bool checkForNewerVersionOfEffects READ checkForNewerVersionOfEffects WRITE setCheckForNewerVersionOfEffects NOTIFY checkForNewerVersionOfEffectsChanged)
    Q_PROPERTY(bool checkForSmallerSizeEffects READ checkForSmallerSizeEffects WRITE setCheckForSmallerSizeEffects NOTIFY checkForSmallerSizeEffectsChanged)
    Q_PROPERTY(QString translatorName READ translatorName WRITE setTranslatorName NOTIFY translatorNameChanged)
    Q_PROPERTY(bool appUpdateAvailable READ appUpdateAvailable WRITE setAppUpdateAvailable NOTIFY appUpdateAvailableChanged)
    Q_PROPERTY(QString appUpdateUrl READ appUpdateUrl WRITE setAppUpdateUrl NOTIFY appUpdateUrlChanged)
    Q_PROPERTY(QString fileHash READ fileHash WRITE setFileHash NOTIFY fileHashChanged)
    Q_PROPERTY(qint64 fileSize READ fileSize WRITE setFileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(QString newVersion READ newVersion WRITE setNewVersion NOTIFY newVersionChanged)
    Q_PROPERTY(int newAppVersionBuild READ newAppVersionBuild WRITE setNewAppVersionBuild NOTIFY newAppVersionBuildChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes WRITE setReleaseNotes NOTIFY releaseNotesChanged)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(int appVersionMajor READ appVersionMajor CONSTANT)
    Q_PROPERTY(int appVersionMinor READ appVersionMinor CONSTANT)
    Q_PROPERTY(int appVersionPatch READ appVersionPatch CONSTANT)
    Q_PROPERTY(int appVersionBuild READ appVersionBuild CONSTANT)
    Q_PROPERTY(QString appVersionLabel READ appVersionLabel CONSTANT)
    Q_PROPERTY(QString os READ os CONSTANT)
    Q_PROPERTY(QString appArchitecture READ appArchitecture CONSTANT)
    Q_PROPERTY(QString appVersionShort READ appVersionShort CONSTANT)
    Q_PROPERTY(QString appVersionLong READ appVersionLong CONSTANT)
    Q_PROPERTY(QString urlDistInfo READ urlDistInfo CONSTANT)
    Q_PROPERTY(bool hasUpdateServer READ hasUpdateServer CONSTANT)
    Q_PROPERTY(bool isEnabledDeveloperFunctions READ isEnabledDeveloperFunctions CONSTANT)
    Q_PROPERTY(QString qtRuntimeVersion READ qtRuntimeVersion CONSTANT)
    Q_PROPERTY(QString sslLibraryVersion READ sslLibraryVersion CONSTANT)
    Q_PROPERTY(QString rtMidiVersion READ rtMidiVersion CONSTANT)
    Q_PROPERTY(QSettings *settings READ settings CONSTANT)

public:
    // The two build constants: a debug build, a test build.
    struct BuildFlags {
        // buildFlags sets it only when PV_DEBUG_BUILD is defined at compile time.
        bool isDebug = false;
        // buildFlags sets it only when the build label equals "exp" exactly.
        bool isTest = false;
    };

    // The first call creates the object, with the preset flags if any and otherwise buildFlags();
    // every later call returns the same pointer. The object is created without a parent.
    static AppGlobalVaribles *Instance();

    // The flags of this build: isDebug in a Debug build, isTest with the label "exp".
    static BuildFlags buildFlags();
    // For the interface tests only: fixes the flags the one object is created
    // with, in place of the build's own. Only before the first Instance():
    // afterwards it changes nothing and returns false.
    static bool presetBuildFlags(const BuildFlags &flags);

    // Names of the settings store; main gives the application the same names.
    static QString organizationName();
    // These are also the names the constructor opens its QSettings under, so changing either one
    // points the program at a different settings store.
    static QString applicationName();
    // Host of the program's web site (the organisation domain).
    static QString organizationDomain();
    // Path of the update feed under the web site, per platform.
    static QString distInfoPath();
    // The update feed's name of a processor architecture, from the processor's
    // name and the build's pointer size in bytes ("x64", "x32", "arm64", ...).
    static QString architectureText(const QString &processor, int pointerBytes);
    // That name for this build.
    static QString buildArchitecture();

    // Typed reads of the settings store: a missing key or a value that is not
    // of the asked type reads as the given default.
    bool settingBool(const QString &key, bool defaultValue = false) const;
    // Accepts a value of any integer type that converts to int, or text that parses as a decimal
    // integer once trimmed.
    int settingInt(const QString &key, int defaultValue = 0) const;
    // Returns only text or byte values; a stored number gives the default.
    QString settingString(const QString &key, const QString &defaultValue = QString()) const;

    // Both are copied from BuildFlags in the constructor and have no setter.
    bool isDebug() const { return m_isDebug; }
    bool isTest() const { return m_isTest; }
    bool isFatalError() const { return m_isFatalError; }
    QString fatalErrorText() const { return m_fatalErrorText; }
    bool startupOpenFileGen1Error() const { return m_startupOpenFileGen1Error; }
    QString startupOpenFileGen1Text() const { return m_startupOpenFileGen1Text; }
    bool startupOpenFileGen2Error() const { return m_startupOpenFileGen2Error; }
    QString startupOpenFileGen2Text() const { return m_startupOpenFileGen2Text; }
    // Fixed by the field initializers; both properties are CONSTANT and have no setter.
    int toolTipDelay() const { return m_toolTipDelay; }
    int toolTipTimeout() const { return m_toolTipTimeout; }
    // Like every getter that calls it, this one reports the read to ThreadAccessLog::note with
    // this object and the getter's own name before returning the value.
    bool isDeviceConnected() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::isDeviceConnected");
        return m_isDeviceConnected;
    }
    bool isNormalMode() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::isNormalMode");
        return m_isNormalMode;
    }
    // Starts at the model in the field initializer; setting it also updates
    // currentEffectGeneration from the catalog.
    DeviceManager::DeviceNumber currentDeviceIndex() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::currentDeviceIndex");
        return m_currentDeviceIndex;
    }
    // Stays 0 until a generation is set; setCurrentDeviceIndex passes on only non-zero
    // generations.
    quint8 currentEffectGeneration() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::currentEffectGeneration");
        return m_currentEffectGeneration;
    }
    bool effectListEditedGen1() const { return m_effectListEditedGen1; }
    bool effectListEditedGen2() const { return m_effectListEditedGen2; }
    // Kept apart from the two per-generation flags; no setter shown copies between them.
    bool currentEffectListEdited() const { return m_currentEffectListEdited; }
    QString effectListFileGen1() const { return m_effectListFileGen1; }
    QString effectListFileGen2() const { return m_effectListFileGen2; }
    QString currentEffectListFile() const { return m_currentEffectListFile; }
    bool writeDrums() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::writeDrums");
        return m_writeDrums;
    }
    bool writeShrinkedEffects() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::writeShrinkedEffects");
        return m_writeShrinkedEffects;
    }
    bool checkForNewerVersionOfEffects() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::checkForNewerVersionOfEffects");
        return m_checkForNewerVersionOfEffects;
    }
    bool checkForSmallerSizeEffects() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::checkForSmallerSizeEffects");
        return m_checkForSmallerSizeEffects;
    }
    QString translatorName() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::translatorName");
        return m_translatorName;
    }
    bool appUpdateAvailable() const { return m_appUpdateAvailable; }
    QString appUpdateUrl() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::appUpdateUrl");
        return m_appUpdateUrl;
    }
    QString fileHash() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::fileHash");
        return m_fileHash;
    }
    // Size of the setup in bytes as the feed gives it; 0 where it gives none.
    qint64 fileSize() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::fileSize");
        return m_fileSize;
    }
    QString newVersion() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::newVersion");
        return m_newVersion;
    }
    int newAppVersionBuild() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::newAppVersionBuild");
        return m_newAppVersionBuild;
    }
    QString releaseNotes() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::releaseNotes");
        return m_releaseNotes;
    }
    QString appName() const { return m_appName; }
    int appVersionMajor() const { return m_appVersionMajor; }
    int appVersionMinor() const { return m_appVersionMinor; }
    int appVersionPatch() const { return m_appVersionPatch; }
    int appVersionBuild() const { return m_appVersionBuild; }
    QString appVersionLabel() const { return m_appVersionLabel; }
    QString os() const { return m_os; }
    QString appArchitecture() const { return m_appArchitecture; }
    QString appVersionShort() const { return m_appVersionShort; }
    QString appVersionLong() const { return m_appVersionLong; }
    // The web-site setting followed by distInfoPath(), joined once in the constructor.
    QString urlDistInfo() const { return m_urlDistInfo; }
    // The installation names a web site whose feed the updater may ask
    // (https only); a build from source names none.
    bool hasUpdateServer() const { return m_hasUpdateServer; }
    // Read once from main/enableDeveloperFunctions with the default false.
    bool isEnabledDeveloperFunctions() const { return m_isEnabledDeveloperFunctions; }
    // Versions of the libraries the program runs with (not the ones it was
    // built against): Qt's, the TLS library's as the network stack names it
    // (empty when none could be loaded), and RtMidi's.
    static QString qtRuntimeVersion();
    static QString sslLibraryVersion();
    static QString rtMidiVersion();
    // The store's QObject parent is this object, which deletes it; callers use the pointer but do
    // not own it.
    QSettings *settings() const
    {
        ThreadAccessLog::note(this, "AppGlobalVaribles::settings");
        return m_settings;
    }

public slots:
    // Being slots, these can also be invoked through signal connections; each stores its value and
    // emits its signal only when the value differs.
    void setIsFatalError(bool value);
    void setFatalErrorText(const QString &value);
    void setStartupOpenFileGen1Error(bool value);
    void setStartupOpenFileGen1Text(const QString &value);
    void setStartupOpenFileGen2Error(bool value);
    void setStartupOpenFileGen2Text(const QString &value);
    void setIsDeviceConnected(bool value);
    void setIsNormalMode(bool value);
    // Besides storing the index, it moves currentEffectGeneration to the model's catalog
    // generation when that is non-zero, even if the index itself is unchanged.
    void setCurrentDeviceIndex(DeviceManager::DeviceNumber value);
    void setCurrentEffectGeneration(quint8 value);
    void setEffectListEditedGen1(bool value);
    void setEffectListEditedGen2(bool value);
    void setCurrentEffectListEdited(bool value);
    void setEffectListFileGen1(const QString &value);
    void setEffectListFileGen2(const QString &value);
    void setCurrentEffectListFile(const QString &value);
    void setWriteDrums(bool value);
    void setWriteShrinkedEffects(bool value);
    void setCheckForNewerVersionOfEffects(bool value);
    void setCheckForSmallerSizeEffects(bool value);
    void setTranslatorName(const QString &value);
    void setAppUpdateAvailable(bool value);
    void setAppUpdateUrl(const QString &value);
    void setFileHash(const QString &value);
    void setFileSize(qint64 value);
    void setNewVersion(const QString &value);
    void setNewAppVersionBuild(int value);
    void setReleaseNotes(const QString &value);

signals:
    // The signals carry no value, so receivers read the getter; none fires when a setter writes an
    // equal value.
    void isFatalErrorChanged();
    void fatalErrorTextChanged();
    void startupOpenFileGen1ErrorChanged();
    void startupOpenFileGen1TextChanged();
    void startupOpenFileGen2ErrorChanged();
    void startupOpenFileGen2TextChanged();
    void isDeviceConnectedChanged();
    void isNormalModeChanged();
    void currentDeviceIndexChanged();
    void currentEffectGenerationChanged();
    void effectListEditedGen1Changed();
    void effectListEditedGen2Changed();
    void currentEffectListEditedChanged();
    void effectListFileGen1Changed();
    void effectListFileGen2Changed();
    void currentEffectListFileChanged();
    void writeDrumsChanged();
    void writeShrinkedEffectsChanged();
    void checkForNewerVersionOfEffectsChanged();
    void checkForSmallerSizeEffectsChanged();
    void translatorNameChanged();
    void appUpdateAvailableChanged();
    void appUpdateUrlChanged();
    void fileHashChanged();
    void fileSizeChanged();
    void newVersionChanged();
    void newAppVersionBuildChanged();
    void releaseNotesChanged();

private:
    // Private so that only Instance() constructs the object; it also sets the flag that makes
    // presetBuildFlags return false.
    explicit AppGlobalVaribles(const BuildFlags &flags);

    // Effect generation of a model's catalog record; 0 when it has none.
    static quint8 generationOfDevice(DeviceManager::DeviceNumber number);

    // Copied from the BuildFlags passed to the constructor.
    bool m_isDebug = false;
    bool m_isTest = false;
    // The error flag and its text are separate properties; setting one leaves the other as it is.
    bool m_isFatalError = false;
    QString m_fatalErrorText;
    // Startup file errors are kept per generation, as one flag and one message for generation 1
    // and another pair for generation 2.
    bool m_startupOpenFileGen1Error = false;
    QString m_startupOpenFileGen1Text;
    bool m_startupOpenFileGen2Error = false;
    QString m_startupOpenFileGen2Text;
    // Values behind the CONSTANT tool-tip properties.
    int m_toolTipDelay = 1000;
    int m_toolTipTimeout = 5000;
    bool m_isDeviceConnected = false;
    bool m_isNormalMode = false;
    // The initial model; currentEffectGeneration is not derived from it until
    // setCurrentDeviceIndex is called.
    DeviceManager::DeviceNumber m_currentDeviceIndex = DeviceManager::MS_50G;
    // 0 means no generation has been set yet.
    quint8 m_currentEffectGeneration = 0;
    // Edited flags and file names are held per generation beside a current pair, and each is
    // written only through its own setter.
    bool m_effectListEditedGen1 = false;
    bool m_effectListEditedGen2 = false;
    bool m_currentEffectListEdited = false;
    QString m_effectListFileGen1;
    QString m_effectListFileGen2;
    QString m_currentEffectListFile;
    // The four effect-writing options start enabled.
    bool m_writeDrums = true;
    bool m_writeShrinkedEffects = true;
    bool m_checkForNewerVersionOfEffects = true;
    bool m_checkForSmallerSizeEffects = true;
    // Empty until setTranslatorName gives a name.
    QString m_translatorName;
    // Fields of an offered update, each set separately through its own setter.
    bool m_appUpdateAvailable = false;
    QString m_appUpdateUrl;
    QString m_fileHash;
    qint64 m_fileSize = 0;
    QString m_newVersion;
    // 0 until a newer build number is set.
    int m_newAppVersionBuild = 0;
    QString m_releaseNotes;
    // Display name set by the constructor; it is a different string from applicationName(), which
    // names the settings store.
    QString m_appName;
    // The constructor joins these three into appVersionShort and appVersionLong.
    int m_appVersionMajor = 2;
    int m_appVersionMinor = 3;
    int m_appVersionPatch = 3;
    // Exposed only through appVersionBuild; neither version string includes it.
    int m_appVersionBuild = 25;
    // Copied from the build label; when it is empty, appVersionLong has no dash part.
    QString m_appVersionLabel;
    // OS name chosen at compile time: Windows, MacOS, or Linux for every other platform.
    QString m_os;
    // buildArchitecture() of this build, for example x64 or arm64.
    QString m_appArchitecture;
    QString m_appVersionShort;
    QString m_appVersionLong;
    // Built once in the constructor; hasUpdateServer is derived from it right after.
    QString m_urlDistInfo;
    // The result of Updater::isSecureAddress on urlDistInfo.
    bool m_hasUpdateServer = false;
    bool m_isEnabledDeveloperFunctions = false;
    // Created in the constructor as a child of this object; null only until then.
    QSettings *m_settings = nullptr;
};
