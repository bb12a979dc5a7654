import QtQuick 2.15

// Tool bar of the about frame (empty).
Item {
}
