/*
 * EffectFile stores one module version's data. Its setters keep the compare-before-assign shape
 * but emit nothing, because the class declares no signals. indexText builds the same "0x" plus
 * eight lower-case hex digit text that EffectFileDecoder::effectIndexHexFromUInt builds. The list
 * and hash members grow only by appending or inserting and are never cleared here.
 */
#include "effectfile.h"

// BaseFile gets no parent, so the file stays parentless until an owner such as
// Effect::appendEffectFile adopts it.
EffectFile::EffectFile()
    : BaseFile(nullptr)
{
}

EffectFile::~EffectFile() = default;

QString EffectFile::indexText(uint effectIndex)
{
    // Base 16 gives lower-case digits, and rightJustified pads with zeros; for example 255 gives
    // "0x000000ff". A uint has at most eight hex digits, so the padding never has to cut anything.
    return QStringLiteral("0x") + QString::number(effectIndex, 16).rightJustified(8, QLatin1Char('0'));
}

void EffectFile::setEffectIndex(uint effectIndex)
{
    // Without a signal to guard, the comparison changes nothing; the result equals a plain
    // assignment.
    if (m_effectIndex != effectIndex)
        m_effectIndex = effectIndex;
}

void EffectFile::setEffectIndexHex(const QString &effectIndexHex)
{
    if (m_effectIndexHex != effectIndexHex)
        m_effectIndexHex = effectIndexHex;
}

void EffectFile::setIconFile(const QString &iconFile)
{
    if (m_iconFile != iconFile)
        m_iconFile = iconFile;
}

void EffectFile::setVersion(const QString &version)
{
    if (m_version != version)
        m_version = version;
}

void EffectFile::setShrinked(bool shrinked)
{
    if (m_shrinked != shrinked)
        m_shrinked = shrinked;
}

void EffectFile::setZicFile(const QString &zicFile)
{
    if (m_zicFile != zicFile)
        m_zicFile = zicFile;
}

void EffectFile::setZicByteSize(uint zicByteSize)
{
    if (m_zicByteSize != zicByteSize)
        m_zicByteSize = zicByteSize;
}

void EffectFile::setZicPageSize(uint zicPageSize)
{
    if (m_zicPageSize != zicPageSize)
        m_zicPageSize = zicPageSize;
}

void EffectFile::setNeedZir(bool needZir)
{
    if (m_needZir != needZir)
        m_needZir = needZir;
}

void EffectFile::setZirFile(const QString &zirFile)
{
    if (m_zirFile != zirFile)
        m_zirFile = zirFile;
}

void EffectFile::setZirByteSize(uint zirByteSize)
{
    if (m_zirByteSize != zirByteSize)
        m_zirByteSize = zirByteSize;
}

void EffectFile::setZirPageSize(uint zirPageSize)
{
    if (m_zirPageSize != zirPageSize)
        m_zirPageSize = zirPageSize;
}

void EffectFile::appendDependencies(const QString &name)
{
    // No duplicate check; names keep the order in which they were appended.
    m_dependencies.append(name);
}

void EffectFile::appendSupportedDevices(DeviceManager::DeviceNumber model, uchar rank)
{
    m_supportedDevices.insert(model, rank);
}

void EffectFile::setSpecialTypeIndex(uint specialTypeIndex)
{
    // No signal follows, so a change made after the file is shown reaches nothing that is bound to
    // it.
    if (m_specialTypeIndex != specialTypeIndex)
        m_specialTypeIndex = specialTypeIndex;
}

void EffectFile::setSpecialTypeNumber(uchar specialTypeNumber)
{
    if (m_specialTypeNumber != specialTypeNumber)
        m_specialTypeNumber = specialTypeNumber;
}

void EffectFile::setSpecialDescriptionEng(const QString &specialDescriptionEng)
{
    if (m_specialDescriptionEng != specialDescriptionEng)
        m_specialDescriptionEng = specialDescriptionEng;
}

void EffectFile::setSpecialDescriptionRus(const QString &specialDescriptionRus)
{
    if (m_specialDescriptionRus != specialDescriptionRus)
        m_specialDescriptionRus = specialDescriptionRus;
}

void EffectFile::setSpecialDescriptionChs(const QString &specialDescriptionChs)
{
    if (m_specialDescriptionChs != specialDescriptionChs)
        m_specialDescriptionChs = specialDescriptionChs;
}
