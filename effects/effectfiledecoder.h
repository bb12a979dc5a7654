#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "regularfile.h"

class QFile;
class QImage;
class Effect;
class EffectFile;

// Turns one effect module from a user folder (ZDL or ZD2) into an Effect with
// one EffectFile, with the icon that belongs to it. Every step and every
// refusal goes to the debug log. The input is the user's: nothing here reads
// outside the bytes it was given.
class EffectFileDecoder
{
public:
    static constexpr int minFileSize = 1024;
    static constexpr int maxFileSize = 1048576;
    static constexpr int maxNameLength = 11;
    // A ZIC or ZIR companion is a pedal file beside the module, never larger.
    static constexpr int maxCompanionSize = maxFileSize;
    // PNG icons beside a ZDL file and the one a side JSON names.
    static constexpr qint64 maxPictureSize = 8 * 1024 * 1024;

    // Opens the picture only to see that it can be read (a FIFO or folder
    // under the name is logged and refused); found tells whether anything is there.
    static bool canOpenPicture(const QString &path, bool *found = nullptr);
    // The debug-log line for a user file passed over, with the reason.
    static void logSkipped(const QString &path, RegularFile::Status status);

    // Decoders of an open file; the companion files are looked up beside it.
    static bool decodeEffectZdl(QFile &file, Effect *effect, EffectFile *effectFile);
    static bool decodeEffectZd2(QFile &file, const QHash<QString, QString> &zd2TypeNames,
                                uint defaultZicByteSize, Effect *effect, EffectFile *effectFile);

    // The same on bytes already read; path names the file for its name and companions.
    static bool decodeZdlData(const QByteArray &data, const QString &path,
                              Effect *effect, EffectFile *effectFile);
    static bool decodeZd2Data(const QByteArray &data, const QString &path,
                              const QHash<QString, QString> &zd2TypeNames, uint defaultZicByteSize,
                              Effect *effect, EffectFile *effectFile);

    // ZIC icon bytes -> PNG data URL; answers "ok", "ZIC file size mismatch" or
    // "Decodet icon is empty".
    static QString getIconUrlBase64FromZicBa(const QByteArray &zic, QString &url);
    // BMP image -> PNG data URL of its black pixels; empty when no image results.
    static QString getIconUrlBase64FromRawData(const QByteArray &bmp);

    static QString getShortEffectFileName(const QString &path);
    static QString getTypeNameByTypeNumber(int number);

    static QByteArray readUntilChar(const QByteArray &data, int from, uchar terminator);
    static uint uintFromBArray(const QByteArray &bytes);
    static QString effectIndexHexFromUInt(uint index);
    // Pages of the pedal's file system that n bytes take.
    static uint pageSizeOf(qint64 byteSize);

    // The chunk that the last occurrence of tag starts: its declared length,
    // cut to the bytes that are there. Empty when the tag does not occur.
    static QByteArray lastChunk(const QByteArray &data, const QByteArray &tag, bool *found = nullptr);

private:
    static void log(const QString &text);
    // Reads at most one byte over the size limit, so an oversized file is told
    // apart without loading it whole.
    static QByteArray readLimited(QFile &file);
    static bool checkLabelAndSize(const QByteArray &data, int labelOffset, const QByteArray &label);
    static QString pngDataUrl(const QImage &image);
    static QString firstExistingCompanion(const QString &path, const char *const *suffixes, int count,
                                          qint64 *size = nullptr);
};
