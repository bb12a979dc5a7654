import QtQuick 2.15

// Tool bar of the developer frame: image writes from files.
Item {
}
