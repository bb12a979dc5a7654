#include "effect.h"
#include "effectfile.h"
#include "effectfiledecoder.h"
#include "effectmanager.h"

#include <QDir>
#include <QtTest>

// Saved hostile inputs (crashes and near-misses of the fuzz targets, and
// hand-made ones) fed to the decoders and the list reader: each must give an
// answer, never a crash, a hang or a read outside its data (the sanitizer
// builds of tools/fuzz run the same inputs).
class TestDecodersFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void inputs_data();
    void inputs();
};

void TestDecodersFuzzRegressions::inputs_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    const QDir root(QStringLiteral(PV_SOURCE_DIR "/tests/effects/fuzz_regressions"));
    int count = 0;
    for (const QString &target : {"zdl", "zd2", "zic", "kvx"}) {
        const QDir folder(root.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(target + '/' + name)) << target << folder.filePath(name);
            ++count;
        }
    }
    QVERIFY(count > 0);
}

void TestDecodersFuzzRegressions::inputs()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // In a folder that does not exist, so no companion file is picked up.
    const QString decodedPath = QStringLiteral("/nonexistent-pedalvault/") + QFileInfo(path).fileName();

    if (target == "zic") {
        QString url;
        const QString answer = EffectFileDecoder::getIconUrlBase64FromZicBa(data, url);
        QVERIFY2(QStringList({"ok", "ZIC file size mismatch", "Decodet icon is empty"}).contains(answer),
                 qPrintable(answer));
        return;
    }
    if (target == "kvx") {
        EffectManager *manager = EffectManager::Instance();
        for (uchar generation : {uchar(1), uchar(2)})
            QVERIFY(!manager->readEffectListFromKvxData(data, generation).isEmpty());
        return;
    }
    Effect effect;
    EffectFile effectFile;
    const bool accepted = target == "zdl"
        ? EffectFileDecoder::decodeZdlData(data, decodedPath, &effect, &effectFile)
        : EffectFileDecoder::decodeZd2Data(data, decodedPath, EffectManager::Instance()->zd2TypeNames(),
                                           2600, &effect, &effectFile);
    if (accepted) {
        QCOMPARE(effectFile.byteSize(), uint(data.size()));
        QCOMPARE(effect.effectFiles().size(), 1);
    } else {
        QVERIFY(effect.effectFiles().isEmpty());
        QVERIFY(effectFile.fileName().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestDecodersFuzzRegressions)
#include "tst_decoders_fuzzregressions.moc"
