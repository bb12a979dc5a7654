/*
 * A single instance holds five icon models of fixed sizes, one of them current, and reads the
 * current effect list's files from the resources to fill that model. The run-length path starts at
 * iconOffset and moves it forward token by token, so continueReadIconFromZdl can resume where the
 * last pass stopped; iconLength counts the input bytes a pass consumed. The signature path picks a
 * model by size, then copies the raw bitmap found after the first matching signature. Saving as
 * PNG or hex goes through whichever model is current.
 */
#include "customeffectmanager.h"

#include "appglobalvaribles.h"
#include "effectfile.h"
#include "effectfiledecoder.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "regularfile.h"

#include <QDir>

namespace {

// First bytes of known raw icon bitmaps, in search order: entries 1 to 54 are
// 4 bytes long, 55 to 73 are 10 bytes long. Some bitmaps start alike, so a few
// strings repeat; a repeat never changes a result.
const char *const signatureTable[] = {
    "FE030313", "FEE33119", "FC401FF3", "FC2901CF", "F88D596E", "FE032929",
    "1E1FD59F", "7EC8EFF7", "F85951B8", "FC57D1F5", "3EE84FDD", "F83DF95C",
    "3ECF59C6", "FE89CF9C", "1EDB10BC", "1EFACA02", "FC5BFD31", "F8CCF0B0",
    "F803FBB4", "F8E2372E", "1EEB9027", "FCFC6BA3", "3E6974C3", "3E5D1E08",
    "3E045B87", "7E64BF08", "3EACC89E", "7EAC0B5F", "F84B324B", "7E82F5C6",
    "1E068184", "7EAC9ECE", "1EE5807F", "FC2D5721", "0000C020", "FC529AF2",
    "FCC7F06A", "FE4FC20A", "1E1FD59F", "7EE0CEC1", "F81A0816", "FEF76ABD",
    "3E991EA5", "7EBD334D", "F8746606", "7EF8A5C6", "FC32788E", "FED26B2F",
    "FCDB60F6", "F8470529", "F8F5A1D5", "FC71C385", "7E03A3EC", "FE032929",
    "000000F80404020202BF", "F85B4A5961AFF076DA08", "7EB111C68C264583DCBF",
    "FE12549BCF46604FF6E2", "FE795B790DB18971A095", "F864B29E33527EF89EA0",
    "FC9E506DDF05457DDA8D", "7E837801F6A02F06FBE4", "0000FCAA55AB55AB55BF",
    "7E619C3B8333E4918A7D", "FC225F9F54BAE3F9668F", "7E14CC291CF65D378493",
    "1EDEEF528120ED3D3A4C", "7EC70A07596BB23015AD", "7EC70A07596BB23015AD",
    "3E315F700D119A4019B9", "7E4E13E4FD4DD2268491", "707020F8245422C5B1C9",
    "0000F80C0221F91501FF"};

} // namespace

CustomEffectManager *CustomEffectManager::m_instance = nullptr;

CustomEffectManager *CustomEffectManager::Instance()
{
    if (!m_instance)
        m_instance = new CustomEffectManager();
    return m_instance;
}

CustomEffectManager::CustomEffectManager()
    : QObject(nullptr),
      m_icon128x64(128, 64), m_icon23x32(23, 32), m_icon24x32(24, 32),
      m_icon22x32(22, 32), m_icon47x32(47, 32)
{
    // Decoded once, in table order, which is the order findByPattern tries them.
    for (const char *hex : signatureTable)
        m_signatures.append(QByteArray::fromHex(hex));
    // Generation 1 selects the 128 x 64 model and any other generation the 23 x 32 one;
    // setIconModel repeats this choice on every generation change, replacing any model a search
    // chose.
    m_effectIconModel = AppGlobalVaribles::Instance()->currentEffectGeneration() == 1
                            ? &m_icon128x64 : &m_icon23x32;
    connect(AppGlobalVaribles::Instance(), &AppGlobalVaribles::currentEffectGenerationChanged,
            this, &CustomEffectManager::setIconModel);
}

EffectIconModel *CustomEffectManager::iconModel(IconModel which)
{
    switch (which) {
    case Icon_128x96: return &m_icon128x64;
    case Icon_23x32: return &m_icon23x32;
    case Icon_24x32: return &m_icon24x32;
    case Icon_22x32: return &m_icon22x32;
    case Icon_47x32: return &m_icon47x32;
    }
    // Reached only for a value outside the enum.
    return &m_icon128x64;
}

void CustomEffectManager::setIconModel()
{
    m_effectIconModel = AppGlobalVaribles::Instance()->currentEffectGeneration() == 1
                            ? &m_icon128x64 : &m_icon23x32;
    emit effectIconModelChanged();
}

void CustomEffectManager::makeCurrent(EffectIconModel *model)
{
    if (m_effectIconModel == model)
        return;
    m_effectIconModel = model;
    emit effectIconModelChanged();
}

void CustomEffectManager::setIconOffset(int value)
{
    if (m_iconOffset == value)
        return;
    m_iconOffset = value;
    emit iconOffsetChanged();
}

void CustomEffectManager::setIconLength(int value)
{
    if (m_iconLength == value)
        return;
    m_iconLength = value;
    emit iconLengthChanged();
}

void CustomEffectManager::setIconLengthHex(int value)
{
    if (m_iconLengthHex == value)
        return;
    m_iconLengthHex = value;
    emit iconLengthHexChanged();
}

QByteArray CustomEffectManager::readEffectFile(int effectIndex)
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    if (!model || !model->index(effectIndex, 0).isValid())
        return QByteArray();
    EffectFile *effectFile = model->currentEffectFile(effectIndex);
    if (!effectFile)
        return QByteArray();
    QByteArray data;
    // Effect files are read from the resource root by their file name.
    RegularFile::read(QStringLiteral(":/") + effectFile->fileName(), EffectFileDecoder::maxFileSize, data);
    return data;
}

QString CustomEffectManager::iconPathOfRow(int effectIndex)
{
    EffectModel *model = EffectManager::Instance()->effectModel();
    if (!model)
        return QString();
    const QModelIndex index = model->index(effectIndex, 0);
    if (!index.isValid())
        return QString();
    return model->data(index, 260).toString();
}

void CustomEffectManager::decodeRunLength(const QByteArray &data)
{
    // An offset outside the data leaves the model as it is.
    if (m_iconOffset < 0 || m_iconOffset >= data.size())
        return;
    EffectIconModel *model = m_effectIconModel;
    const int width = model->width();
    // Byte count of a column-packed bitmap of 8-pixel pages: 128 x 64 gives 1024 bytes, 23 x 32
    // gives 92.
    const int total = width * model->height() / 8;
    // Byte n goes to model row n / width, column n % width; at width 23, byte 30 lands in row 1,
    // column 7.
    auto writePageByte = [model, width](int n, char byte) {
        model->setData(model->index(n / width, n % width), int(quint8(byte)),
                       EffectIconModel::ColumnPixelsRole);
    };
    int pos = m_iconOffset;
    int written = 0;
    while (written < total && pos < data.size()) {
        // Leaves iconOffset at the start of the last token read, the point a later
        // continueReadIconFromZdl decodes from again.
        if (pos != m_iconOffset)
            setIconOffset(pos);
        const char byte = data.at(pos);
        // Two equal bytes start a run whose third byte is a signed count: count 3 writes the byte
        // 5 times, -1 writes it once, below -1 writes nothing; all three bytes are consumed.
        if (pos + 1 < data.size() && data.at(pos + 1) == byte) {
            // A pair at the very end of the file without its count byte counts 0.
            const int count = pos + 2 < data.size() ? int(qint8(data.at(pos + 2))) : 0;
            // A missing count byte gives count 0 and so a run of 2.
            const int repeat = count >= 0 ? count + 2 : (count == -1 ? 1 : 0);
            for (int i = 0; i < repeat && written < total; ++i)
                writePageByte(written++, byte);
            setIconLength(m_iconLength + 3);
            pos += 3;
        } else {
            writePageByte(written++, byte);
            setIconLength(m_iconLength + 1);
            pos += 1;
        }
    }
}

void CustomEffectManager::findByPattern(const QByteArray &data)
{
    // Signatures are tried in table order and the first one found anywhere wins, not the one
    // earliest in the data; with none found the model is untouched.
    for (const QByteArray &signature : qAsConst(m_signatures)) {
        const int start = data.indexOf(signature);
        if (start < 0)
            continue;
        EffectIconModel *model = m_effectIconModel;
        const int width = model->width();
        const int total = width * model->height() / 8;
        // From the signature's start on, cut short when the data ends first.
        const QByteArray bitmap = data.mid(start, total);
        for (int i = 0; i < bitmap.size(); ++i) {
            const quint8 bits = quint8(bitmap.at(i));
            const int column = i % width;
            // Each byte fills 8 pixels down one column, bit 0 at the top: at width 23, byte 25
            // covers column 2, rows 8 to 15.
            const int topRow = 8 * (i / width);
            for (int k = 0; k < 8; ++k)
                model->setData(model->index(topRow + k, column), int((bits >> k) & 1),
                               EffectIconModel::PixelRole);
        }
        return;
    }
}

void CustomEffectManager::startReadIconFromZdl(int effectIndex)
{
    // Resets both counters and remembers the row that continueReadIconFromZdl reads again.
    setIconOffset(0);
    setIconLength(0);
    m_effectIndex = effectIndex;
    decodeRunLength(readEffectFile(m_effectIndex));
}

void CustomEffectManager::continueReadIconFromZdl()
{
    // Keeps the offset the previous pass left, so decoding resumes there.
    setIconLength(0);
    decodeRunLength(readEffectFile(m_effectIndex));
}

void CustomEffectManager::findByPatternWith(IconModel which, int effectIndex)
{
    // The model is switched before the search, so it stays current even when no signature matches.
    makeCurrent(iconModel(which));
    findByPattern(readEffectFile(effectIndex));
}

void CustomEffectManager::findByPattern23x32(int effectIndex)
{
    findByPatternWith(Icon_23x32, effectIndex);
}

void CustomEffectManager::findByPattern24x32(int effectIndex)
{
    findByPatternWith(Icon_24x32, effectIndex);
}

void CustomEffectManager::findByPattern22x32(int effectIndex)
{
    findByPatternWith(Icon_22x32, effectIndex);
}

void CustomEffectManager::findByPattern47x32(int effectIndex)
{
    findByPatternWith(Icon_47x32, effectIndex);
}

void CustomEffectManager::calcIconSizeHex()
{
    setIconLengthHex(m_effectIconModel->calcIconSizeHex());
}

QString CustomEffectManager::iconTargetPath(const QString &iconPath)
{
    if (iconPath.isEmpty())
        return QString();
    // The icon path comes from the catalog or a user's side file: keep the
    // target inside the program's documents folder whatever it holds.
    const QString base = QDir::cleanPath(EffectIconModel::documentsFolder());
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + iconPath);
    // Requiring base plus a slash rejects a target equal to the folder itself and a sibling folder
    // whose name merely starts with the same text.
    return target.startsWith(base + QLatin1Char('/')) ? target : QString();
}

void CustomEffectManager::saveIcon(int effectIndex)
{
    const QString target = iconTargetPath(iconPathOfRow(effectIndex));
    // A path that would leave the documents folder saves nothing.
    if (!target.isEmpty())
        m_effectIconModel->saveIconImage(target);
}

void CustomEffectManager::saveIconHex()
{
    m_effectIconModel->saveIconHex();
}
