/*
 * The Effect setters store a new value and emit its change signal, so QML bindings and the effect
 * model learn of each update. Every setter except setDevicesContain and appendEffectFile first
 * compares with the stored value and returns early, so an equal value emits nothing.
 * appendEffectFile takes QObject ownership only of files that arrive without a parent, and the
 * defaulted destructor relies on that: QObject deletes those children with the effect.
 */
#include "effect.h"

Effect::Effect(QObject *parent)
    : QObject(parent)
{
}

// The files given without a parent are owned (as children).
Effect::~Effect() = default;

void Effect::setName(const QString &name)
{
    // Returning before the assignment is what keeps the signal from firing on a repeated value,
    // which stops bindings that write the same value back from re-triggering each other; the same
    // guard recurs in the setters below.
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void Effect::setType(const QString &type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged();
}

void Effect::setTypeNumber(uchar typeNumber)
{
    if (m_typeNumber == typeNumber)
        return;
    m_typeNumber = typeNumber;
    emit typeNumberChanged();
}

void Effect::setIconFile(const QString &iconFile)
{
    if (m_iconFile == iconFile)
        return;
    m_iconFile = iconFile;
    emit iconFileChanged();
}

void Effect::setIconFileUrl(const QString &iconFileUrl)
{
    if (m_iconFileUrl == iconFileUrl)
        return;
    m_iconFileUrl = iconFileUrl;
    emit iconFileUrlChanged();
}

void Effect::setDescriptionEng(const QString &descriptionEng)
{
    if (m_descriptionEng == descriptionEng)
        return;
    m_descriptionEng = descriptionEng;
    emit descriptionEngChanged();
}

void Effect::setDescriptionRus(const QString &descriptionRus)
{
    if (m_descriptionRus == descriptionRus)
        return;
    m_descriptionRus = descriptionRus;
    emit descriptionRusChanged();
}

void Effect::setDescriptionChs(const QString &descriptionChs)
{
    if (m_descriptionChs == descriptionChs)
        return;
    m_descriptionChs = descriptionChs;
    emit descriptionChsChanged();
}

// Replaces the whole list and always emits, so the filters re-read it.
void Effect::setDevicesContain(const QList<QString> &devicesContain)
{
    m_devicesContain = devicesContain;
    emit devicesContainChanged();
}

// No duplicate check; always emits.
void Effect::appendEffectFile(EffectFile *file)
{
    // A file that already has a parent keeps that owner, so deleting this effect does not delete
    // it; only a parentless file is adopted and later deleted with the effect.
    if (file->parent() == nullptr)
        file->setParent(this);
    // A file's position in the vector is the index that currentEffectFileNumber refers to; the
    // decoder appends one file and then sets the number to 0.
    m_effectFiles.append(file);
    emit effectFilesChanged();
}

void Effect::setCurrentEffectFileNumber(uint currentEffectFileNumber)
{
    if (m_currentEffectFileNumber == currentEffectFileNumber)
        return;
    // The number is not checked against the size of the file list here, so callers keep it inside
    // the list.
    m_currentEffectFileNumber = currentEffectFileNumber;
    emit currentEffectFileNumberChanged();
}

void Effect::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit checkedChanged();
}

void Effect::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit lockedChanged();
}

void Effect::setIsFromResource(bool isFromResource)
{
    if (m_isFromResource == isFromResource)
        return;
    // The decoder sets this to false for effects read from a folder; the member starts as true.
    m_isFromResource = isFromResource;
    emit isFromResourceChanged();
}

void Effect::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    emit availableChanged();
}

void Effect::setFileNameInDevice(const QString &fileNameInDevice)
{
    if (m_fileNameInDevice == fileNameInDevice)
        return;
    m_fileNameInDevice = fileNameInDevice;
    emit fileNameInDeviceChanged();
}

void Effect::setVersionInDevice(const QString &versionInDevice)
{
    if (m_versionInDevice == versionInDevice)
        return;
    m_versionInDevice = versionInDevice;
    emit versionInDeviceChanged();
}

void Effect::setByteSizeInDevice(uint byteSizeInDevice)
{
    if (m_byteSizeInDevice == byteSizeInDevice)
        return;
    m_byteSizeInDevice = byteSizeInDevice;
    emit byteSizeInDeviceChanged();
}

void Effect::setPageSizeInDevice(uint pageSizeInDevice)
{
    if (m_pageSizeInDevice == pageSizeInDevice)
        return;
    m_pageSizeInDevice = pageSizeInDevice;
    emit pageSizeInDeviceChanged();
}

void Effect::setVersionUpdateAvailable(bool versionUpdateAvailable)
{
    if (m_versionUpdateAvailable == versionUpdateAvailable)
        return;
    m_versionUpdateAvailable = versionUpdateAvailable;
    emit versionUpdateAvailableChanged();
}

void Effect::setSkipVersionUpdate(bool skipVersionUpdate)
{
    if (m_skipVersionUpdate == skipVersionUpdate)
        return;
    m_skipVersionUpdate = skipVersionUpdate;
    emit skipVersionUpdateChanged();
}

void Effect::setSmallSizeUpdateAvailable(bool smallSizeUpdateAvailable)
{
    if (m_smallSizeUpdateAvailable == smallSizeUpdateAvailable)
        return;
    m_smallSizeUpdateAvailable = smallSizeUpdateAvailable;
    emit smallSizeUpdateAvailableChanged();
}

void Effect::setSkipSmallSizeUpdate(bool skipSmallSizeUpdate)
{
    if (m_skipSmallSizeUpdate == skipSmallSizeUpdate)
        return;
    m_skipSmallSizeUpdate = skipSmallSizeUpdate;
    emit skipSmallSizeUpdateChanged();
}

void Effect::setDefaultTypeNumber(uchar defaultTypeNumber)
{
    if (m_defaultTypeNumber == defaultTypeNumber)
        return;
    // fillRecords sets this to the same masked type number as typeNumber, so the two match right
    // after decoding.
    m_defaultTypeNumber = defaultTypeNumber;
    emit defaultTypeNumberChanged();
}

void Effect::setDefaultDescriptionEng(const QString &defaultDescriptionEng)
{
    if (m_defaultDescriptionEng == defaultDescriptionEng)
        return;
    m_defaultDescriptionEng = defaultDescriptionEng;
    emit defaultDescriptionEngChanged();
}

void Effect::setDefaultDescriptionRus(const QString &defaultDescriptionRus)
{
    if (m_defaultDescriptionRus == defaultDescriptionRus)
        return;
    m_defaultDescriptionRus = defaultDescriptionRus;
    emit defaultDescriptionRusChanged();
}

void Effect::setDefaultDescriptionChs(const QString &defaultDescriptionChs)
{
    if (m_defaultDescriptionChs == defaultDescriptionChs)
        return;
    m_defaultDescriptionChs = defaultDescriptionChs;
    emit defaultDescriptionChsChanged();
}

void Effect::setAction(Action action)
{
    if (m_action == action)
        return;
    // Compared by enum value, so setting the current action again emits nothing.
    m_action = action;
    emit actionChanged();
}
