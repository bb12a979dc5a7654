import QtQuick 2.15

// The effects frame: filters, the effect views and the bottom tool bar.
Item {
}
