import QtQuick 2.15

// Tool bar of the custom-effects frame (empty).
Item {
}
