/*
 * Tests that EffectsWriter builds effect list data from an EffectModel: the 8502-byte
 * second-generation list and the first-generation list page and pointer block in a flash image.
 * addEffect fills a model with one-file effects. readGroups parses the written bytes back into
 * typed groups of names, and describe turns them into "type:names" strings that are compared with
 * the expected text. Each test sets the current device on the global singleton before writing,
 * because grouping and retyping depend on the model.
 */
#include <QtTest>

#include "appglobalvaribles.h"
#include "basefile.h"
#include "devicemanager.h"
#include "effect.h"
#include "effectfile.h"
#include "effectmodel.h"
#include "effectswriter.h"

namespace {

// The last three flags default to true, so a brace list can stop early: {"OFF.ZD2", "Drive", 3,
// false} gives an unchecked but available resource effect.
struct Row
{
    QString inDeviceName;
    QString type;
    uchar typeNumber = 1;
    bool checked = true;
    bool available = true;
    bool fromResource = true;
};

void addEffect(EffectModel &model, const Row &row)
{
    auto *file = new EffectFile;
    file->setInDeviceFileName(row.inDeviceName);
    file->setFileName("effects/" + row.inDeviceName);
    file->setVersion("1.20");
    // The index is one-based by insertion order, so the first effect added gets 1.
    file->setEffectIndex(uint(model.rowCount() + 1));
    auto *effect = new Effect;
    effect->setType(row.type);
    effect->setTypeNumber(row.typeNumber);
    effect->setIsFromResource(row.fromResource);
    effect->setAvailable(row.available);
    effect->setChecked(row.checked);
    effect->appendEffectFile(file);
    model.addEffect(effect);
}

struct Group
{
    quint8 type;
    QStringList names;
    QList<bool> enabled;
};

// Reads the groups after group 0 back from a list of units of the given size.
QVector<Group> readGroups(const QByteArray &list, int unitSize, int enabledOffset)
{
    QVector<Group> groups;
    // The first three units are skipped. With 26-byte units that is offsets 0 to 77, which hold
    // group 0's opening marker, BYPASS.ZD2 and the closing marker, so the first unit read starts
    // at 78.
    for (int at = 3 * unitSize; at + unitSize <= list.size(); at += unitSize) {
        const QByteArray unit = list.mid(at, unitSize);
        // An opening marker starts a new group, and its type is the byte at offset 4.
        if (unit.startsWith(">>>")) {
            groups.append({quint8(unit.at(4)), {}, {}});
        } else if (!unit.startsWith("<<<") && unit.at(0) != '\0' && !groups.isEmpty()) {
            // constData stops at the first NUL, so a name shorter than 13 bytes loses its padding.
            groups.last().names << QString::fromLatin1(unit.left(13).constData());
            // A negative offset skips the enabled flags, as for the 13-byte units of the
            // first-generation page.
            if (enabledOffset >= 0)
                groups.last().enabled << (unit.at(enabledOffset) == 1);
        }
    }
    return groups;
}

QString describe(const QVector<Group> &groups)
{
    QStringList parts;
    for (const Group &group : groups)
        parts << QString("%1:%2").arg(group.type).arg(group.names.join(','));
    return parts.join(' ');
}

void setReplaceTypeNumber(bool on)
{
    // The setting is stored globally and outlives the test, so the test turns it off again after
    // its checks.
    AppGlobalVaribles::Instance()->settings()->setValue("main/replaceTypeNumberZd2", on);
}

} // namespace

class TestEffectListFilesWriter : public QObject
{
    Q_OBJECT

private slots:
    void zt2GroupsByTypeNumberRule_data()
    {
        QTest::addColumn<bool>("replaceSetting");
        QTest::addColumn<QString>("expected");
        // Resource effects are grouped by their type name, user effects by their
        // own number unless the setting says otherwise; unknown names give 0.
        QTest::newRow("setting off") << false << "0:BASS.ZD2 4:AMP5.ZD2 5:USERAMP.ZD2 6:MOD7.ZD2 9:REV.ZD2";
        QTest::newRow("setting on") << true << "0:BASS.ZD2 4:AMP5.ZD2,USERAMP.ZD2 6:MOD7.ZD2 9:REV.ZD2";
    }

    void zt2GroupsByTypeNumberRule()
    {
        QFETCH(bool, replaceSetting);
        QFETCH(QString, expected);
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
        setReplaceTypeNumber(replaceSetting);
        EffectModel model;
        addEffect(model, {"REV.ZD2", "Reverb", 9});
        addEffect(model, {"AMP5.ZD2", "AMP Simulator", 5});
        addEffect(model, {"USERAMP.ZD2", "AMP Simulator", 5, true, true, false});
        addEffect(model, {"MOD7.ZD2", "Modulation", 7});
        addEffect(model, {"BASS.ZD2", "Bass Drive", 20});
        EffectsWriter writer;
        writer.setEffectModel(&model);
        QByteArray file;
        QCOMPARE(writer.makeFlstSeqZt2(file), QString("ok"));
        // The list has a fixed size whatever the effect count: 8502 bytes is 327 units of 26
        // bytes.
        QCOMPARE(file.size(), 8502);
        QCOMPARE(file.mid(26, 10), QByteArray("BYPASS.ZD2"));
        QCOMPARE(describe(readGroups(file, 26, 18)), expected);

        QModelIndex index = model.index(2, 0);
        // Row 2 is USERAMP.ZD2, which is not a resource effect. It takes the AMP type 4 only when
        // the setting is on, and otherwise keeps its own number 5.
        QCOMPARE(writer.correctTypeNumberInFlstSeqZt2(index), quint8(replaceSetting ? 4 : 5));
        setReplaceTypeNumber(false);
    }

    void zt2ListsCheckedEffectsWithTheirAvailability()
    {
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
        EffectModel model;
        addEffect(model, {"ON.ZD2", "Drive", 3});
        addEffect(model, {"AWAY.ZD2", "Drive", 3, true, false});
        addEffect(model, {"OFF.ZD2", "Drive", 3, false});
        EffectsWriter writer;
        writer.setEffectModel(&model);
        QByteArray file;
        QCOMPARE(writer.makeFlstSeqZt2(file), QString("ok"));
        const QVector<Group> groups = readGroups(file, 26, 18);
        // OFF.ZD2 is unchecked and is left out. AWAY.ZD2 is unavailable but still listed, with its
        // enabled flag off.
        QCOMPARE(describe(groups), QString("3:ON.ZD2,AWAY.ZD2"));
        QCOMPARE(groups.first().enabled, (QList<bool>{true, false}));
        // The offset 78 + 26 + 13 skips group 0, then group 3's opening marker, and lands on the
        // version field of ON.ZD2.
        QCOMPARE(file.mid(78 + 26 + 13, 4), QByteArray("1.20"));
    }

    void zdtCorrectsBassTypesOnMsModels_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("expected");
        // On MS-60B the Bass Drive numbers 20 and 22 become 12 and 13, while B1on keeps them.
        // NOTHERE.ZDL is unavailable and absent in both.
        QTest::newRow("MS-60B") << int(DeviceManager::MS_60B) << "1:COMP.ZDL 12:OWN12.ZDL,BD20.ZDL 13:BD22.ZDL";
        QTest::newRow("B1on") << int(DeviceManager::B1on) << "1:COMP.ZDL 12:OWN12.ZDL 20:BD20.ZDL 22:BD22.ZDL";
    }

    void zdtCorrectsBassTypesOnMsModels()
    {
        QFETCH(int, model);
        QFETCH(QString, expected);
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::DeviceNumber(model));
        EffectModel effects;
        addEffect(effects, {"BD22.ZDL", "Bass Drive", 22});
        addEffect(effects, {"OWN12.ZDL", "Other", 12});
        addEffect(effects, {"BD20.ZDL", "Bass Drive", 20});
        addEffect(effects, {"COMP.ZDL", "Dynamics", 1});
        addEffect(effects, {"NOTHERE.ZDL", "Dynamics", 1, true, false});
        EffectsWriter writer;
        writer.setEffectModel(&effects);
        // The image starts with every byte set to 0xFF, so regions the writer leaves alone can be
        // checked as still blank.
        QByteArray image(0xD000, char(0xFF));
        QCOMPARE(writer.makeZDT(image), QString("ok"));
        writer.makePointerBlockEffectListFile(image);
        // The list page begins with a 6-byte header, after which its units are 13 bytes long.
        const QByteArray page = image.mid(0xB000, 4096);
        QCOMPARE(page.left(6), QByteArray::fromHex("FFFF0200FA0F"));
        QCOMPARE(describe(readGroups(page.mid(6, 4090), 13, -1)), expected);
        QCOMPARE(image.mid(0xC000, 24), QByteArray::fromHex("0100FFFF1200") + QByteArray(18, '\0'));
        // The eight bytes after the 24 checked pointer-block bytes must stay 0xFF.
        QCOMPARE(image.mid(0xC018, 8), QByteArray(8, char(0xFF)));
    }
};

QTEST_GUILESS_MAIN(TestEffectListFilesWriter)
#include "tst_effectlistfiles_writer.moc"
