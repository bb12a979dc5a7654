#include "incubationcontroller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QTimer>
#include <QtTest>

#include <memory>

// Objects made asynchronously through the controller: they are all made, and
// the work leaves the event loop its turns in between. The engine owns the
// controller and is destroyed with it.
class TestIncubationController : public QObject
{
    Q_OBJECT

private slots:
    void asynchronousCreationCompletesBetweenEvents();

private:
    // An item with many children: far more work than one slice.
    static QByteArray manyItems(int count);
};

QByteArray TestIncubationController::manyItems(int count)
{
    QByteArray qml = "import QtQuick 2.15\nItem {\n";
    for (int i = 0; i < count; ++i)
        qml += "    Item { width: parent.width / 2; height: 4 }\n";
    return qml + "}\n";
}

void TestIncubationController::asynchronousCreationCompletesBetweenEvents()
{
    QQmlEngine engine;
    engine.setIncubationController(new IncubationController(&engine));
    QQmlComponent component(&engine);
    component.setData(manyItems(3000), QUrl("qrc:/many.qml"));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    QVERIFY(incubator.isLoading());

    // An event posted after the start is served while the object is still being made.
    bool servedWhileLoading = false;
    QTimer::singleShot(0, [&] { servedWhileLoading = incubator.isLoading(); });
    QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady(), 60000);
    QVERIFY(servedWhileLoading);

    std::unique_ptr<QObject> root(incubator.object());
    QCOMPARE(root->children().size(), 3000);
    QCOMPARE(engine.incubationController()->incubatingObjectCount(), 0);
}

QTEST_MAIN(TestIncubationController)
#include "tst_incubationcontroller.moc"
