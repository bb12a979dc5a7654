import QtQuick 2.15

// The custom-effects frame: finds, edits and saves effect icons.
Item {
}
