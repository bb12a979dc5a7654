import QtQuick 2.15

Item {
    implicitWidth: 5
    implicitHeight: 5
}
