/*
 * Forwards the manager's folder readers and file decoders to EffectFolderReader and
 * EffectFileDecoder, adding only the manager state those helpers need. Each folder read fills one
 * generation's ModelSet (its effect model, index hash and in-device file-name hash) and always
 * passes m_zd2TypeNames and m_defaultZicByteSize along. The static forwarders hand their arguments
 * through unchanged.
 */
#include "effectmanager.h"

#include "effectfiledecoder.h"
#include "effectfolderreader.h"

// The readers of the user's own effect folders and the decoders of their
// files; the work is done by EffectFolderReader and EffectFileDecoder.

bool EffectManager::readEffectsZdlFromFolder()
{
    ModelSet &set = m_zdlSet;
    // Fills m_zdlSet whichever generation is currently shown; the first-generation read still
    // receives the second generation's type-name table.
    return EffectFolderReader::readFolder(EffectFolderReader::FirstGeneration, set.effectModel,
                                          set.effectIndexHash, set.inDeviceFileNameHash,
                                          m_zd2TypeNames, m_defaultZicByteSize);
}

bool EffectManager::readEffectsZd2FromFolder()
{
    ModelSet &set = m_zd2Set;
    // Same call as the first-generation reader; only the generation flag and the target set,
    // m_zd2Set, differ.
    return EffectFolderReader::readFolder(EffectFolderReader::SecondGeneration, set.effectModel,
                                          set.effectIndexHash, set.inDeviceFileNameHash,
                                          m_zd2TypeNames, m_defaultZicByteSize);
}

void EffectManager::decodeZdlJson(QString &jsonPath, Effect *effect, EffectFile *file)
{
    EffectFolderReader::decodeZdlJson(jsonPath, effect, file);
}

bool EffectManager::decodeEffectZdl(QFile &file, Effect *effect, EffectFile *effectFile)
{
    return EffectFileDecoder::decodeEffectZdl(file, effect, effectFile);
}

bool EffectManager::decodeEffectZd2(QFile &file, Effect *effect, EffectFile *effectFile)
{
    // Unlike decodeEffectZdl this is not static, because it hands the decoder m_zd2TypeNames and
    // m_defaultZicByteSize (2600 unless changed).
    return EffectFileDecoder::decodeEffectZd2(file, m_zd2TypeNames, m_defaultZicByteSize, effect, effectFile);
}

QString EffectManager::getIconUrlBase64FromZicBa(QByteArray zic, QString &url)
{
    return EffectFileDecoder::getIconUrlBase64FromZicBa(zic, url);
}

QString EffectManager::getIconUrlBase64FromRawData(QByteArray bmp)
{
    return EffectFileDecoder::getIconUrlBase64FromRawData(bmp);
}

QString EffectManager::getShortEffectFileName(const QString &path)
{
    return EffectFileDecoder::getShortEffectFileName(path);
}

QString EffectManager::getTypeNameByTypeNumber(int number)
{
    return EffectFileDecoder::getTypeNameByTypeNumber(number);
}

QByteArray EffectManager::readUntilChar(const QByteArray &data, int from, uchar terminator)
{
    return EffectFileDecoder::readUntilChar(data, from, terminator);
}

uint EffectManager::uintFromBArray(const QByteArray &bytes)
{
    return EffectFileDecoder::uintFromBArray(bytes);
}

QString EffectManager::effectIndexHexFromUInt(uint index)
{
    return EffectFileDecoder::effectIndexHexFromUInt(index);
}
