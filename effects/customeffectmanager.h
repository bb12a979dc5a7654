#pragma once

#include "effecticonmodel.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

// Developer tool behind the custom-effects frame: finds the monochrome icon
// bitmap inside an effect file of the current effect list, either by the
// run-length decoder from an offset or by searching the first bytes of known
// raw bitmaps, and saves it as PNG and as "icon.hex". GUI thread only.
class CustomEffectManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(EffectIconModel *effectIconModel READ effectIconModel NOTIFY effectIconModelChanged)
    Q_PROPERTY(int iconOffset READ iconOffset WRITE setIconOffset NOTIFY iconOffsetChanged)
    Q_PROPERTY(int iconLength READ iconLength WRITE setIconLength NOTIFY iconLengthChanged)
    Q_PROPERTY(int iconLengthHex READ iconLengthHex WRITE setIconLengthHex NOTIFY iconLengthHexChanged)

public:
    enum IconModel {
        Icon_128x96 = 0, // the 128 x 64 model
        Icon_23x32,
        Icon_24x32,
        Icon_22x32,
        Icon_47x32
    };
    Q_ENUM(IconModel)

    static CustomEffectManager *Instance();

    EffectIconModel *effectIconModel() const { return m_effectIconModel; }
    int iconOffset() const { return m_iconOffset; }
    int iconLength() const { return m_iconLength; }
    int iconLengthHex() const { return m_iconLengthHex; }
    void setIconOffset(int value);
    void setIconLength(int value);
    void setIconLengthHex(int value);

    EffectIconModel *iconModel(IconModel which);
    const QVector<QByteArray> &signatures() const { return m_signatures; }

    void setIconModel();

    // Work on bytes already read; the invokables below read the effect's file.
    void decodeRunLength(const QByteArray &data);
    void findByPattern(const QByteArray &data);

    Q_INVOKABLE void startReadIconFromZdl(int effectIndex);
    Q_INVOKABLE void continueReadIconFromZdl();
    Q_INVOKABLE void saveIcon(int effectIndex);
    Q_INVOKABLE void calcIconSizeHex();
    Q_INVOKABLE void saveIconHex();
    Q_INVOKABLE void findByPattern23x32(int effectIndex);
    Q_INVOKABLE void findByPattern24x32(int effectIndex);
    Q_INVOKABLE void findByPattern22x32(int effectIndex);
    Q_INVOKABLE void findByPattern47x32(int effectIndex);

    // The whole file of the row's current effect file from the resources;
    // empty for an invalid row or a file that cannot be opened.
    static QByteArray readEffectFile(int effectIndex);
    // The icon path of the row (role iconFile); empty for an invalid row.
    static QString iconPathOfRow(int effectIndex);
    // Where saveIcon puts the icon of that path: under the program's documents
    // folder, empty when the path would lead out of it.
    static QString iconTargetPath(const QString &iconPath);

signals:
    void effectIconModelChanged();
    void iconOffsetChanged();
    void iconLengthChanged();
    void iconLengthHexChanged();

private:
    CustomEffectManager();
    void makeCurrent(EffectIconModel *model);
    void findByPatternWith(IconModel which, int effectIndex);

    static CustomEffectManager *m_instance;

    EffectIconModel *m_effectIconModel = nullptr;
    EffectIconModel m_icon128x64;
    EffectIconModel m_icon23x32;
    EffectIconModel m_icon24x32;
    EffectIconModel m_icon22x32;
    EffectIconModel m_icon47x32;
    int m_effectIndex = 0;
    int m_iconOffset = 0;
    int m_iconLength = 0;
    int m_iconLengthHex = 0;
    QVector<QByteArray> m_signatures;
};
