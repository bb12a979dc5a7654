import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVaribles 1.0
import AppSettings 1.0
import ThreadManager 1.0
import Translator 1.0
import "../Common"
import "../Common/functions.js" as Functions

// The about frame: the program, a manual update check, contacts and libraries.
Item {
    id: aboutFrame

    // An update check has run since the frame was last entered.
    property bool isUpdateHasChecked: false

    // The update button's states.
    readonly property int idleState: 0
    readonly property int checkingState: 1
    readonly property int noUpdateState: 2
    readonly property int updateFoundState: 3
    property int updateState: idleState
    // The version text of the update found.
    property string newVersionText: ""

    function updateProgram() {
        Functions.updateProgram()
    }

    function updateButtonPressed() {
        if (AppGlobalVaribles.appUpdateAvailable && isUpdateHasChecked) {
            updateChecker.checkSaveAndRun()
            return
        }
        checkListener.enabled = true
        isUpdateHasChecked = true
        updateState = checkingState
        // A manual check also offers a build the user has skipped.
        ThreadManager.checkUpdate(true)
    }

    onIsUpdateHasCheckedChanged: {
        if (isUpdateHasChecked)
            return
        // Entered again while a check runs: that check counts for this entry,
        // so the button waits for it and its result shows.
        if (updateState === checkingState) {
            isUpdateHasChecked = true
            return
        }
        updateState = idleState
    }

    // Shown in the library list: the TLS library's licence depends on its generation.
    function sslLicenceText(version) {
        if (/^OpenSSL 1\./.test(version))
            return qsTr("Licensed under the dual OpenSSL and SSLeay license") + Translator.emptyString
        return qsTr("Licensed under the Apache License 2.0") + Translator.emptyString
    }

    // Reading the TLS library's version loads it: the list is made once the frame is first shown.
    property bool _shown: false
    onVisibleChanged: _shown = _shown || visible
    Component.onCompleted: _shown = _shown || visible
    readonly property var libraries: !_shown ? [] : [
        { name: "Qt " + AppGlobalVaribles.qtRuntimeVersion,
          licence: qsTr("Licensed under the GNU Lesser General Public License version 3 (LGPL v3)")
                   + Translator.emptyString,
          url: "https://www.qt.io/" },
        { name: AppGlobalVaribles.sslLibraryVersion !== "" ? AppGlobalVaribles.sslLibraryVersion : "OpenSSL",
          licence: sslLicenceText(AppGlobalVaribles.sslLibraryVersion),
          url: "https://www.openssl.org/" },
        { name: "RtMidi " + AppGlobalVaribles.rtMidiVersion,
          licence: qsTr("Licensed under the RtMidi license, a permissive MIT-style license") + Translator.emptyString,
          url: "https://www.music.mcgill.ca/~gary/rtmidi/" },
        { name: "QML RadialBar",
          licence: qsTr("Licensed under the MIT License") + Translator.emptyString,
          url: "https://opensource.org/license/mit" }
    ]

    // The contact rows follow the installation: a row whose address it does
    // not give (or gives in no usable form) is hidden.
    readonly property string webSiteUrl: Functions.webSitePage("")
    readonly property var contacts: [
        { label: qsTr("E-mail:") + Translator.emptyString, url: Functions.mailLink(AppSettings.emailAddress),
          title: String(AppSettings.emailAddress).trim(), name: "Mail" },
        { label: qsTr("Chat:") + Translator.emptyString, url: Functions.webLink(AppSettings.chatUrl),
          title: String(AppSettings.chatUrl).trim(), name: "Chat" },
        { label: qsTr("Social page:") + Translator.emptyString, url: Functions.webLink(AppSettings.socialPageUrl),
          title: String(AppSettings.socialPageUrl).trim(), name: "Social" }
    ]

    ScrollView {
        id: scrollView
        objectName: "aboutScrollView"
        anchors.fill: parent
        // The text 40 pixels in; the padding shows the focus frame of a link at its left edge.
        anchors.leftMargin: 36
        leftPadding: 4
        anchors.topMargin: 20
        clip: true
        // Up and down only; the bar shows whenever there is more to see.
        contentWidth: availableWidth
        contentHeight: column.implicitHeight
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

        ColumnLayout {
            id: column
            width: scrollView.availableWidth
            spacing: 32

            Label {
                objectName: "aboutAppName"
                text: AppGlobalVaribles.appName
                font.pixelSize: 32
            }

            Label {
                objectName: "aboutVersion"
                text: qsTr("Version: %1").arg(AppGlobalVaribles.appVersionLong) + Translator.emptyString
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Layout.rightMargin: 20

                Button {
                    id: updateButton
                    objectName: "aboutUpdateButton"
                    // Without an update server nothing can be checked: the label beside says so.
                    enabled: AppGlobalVaribles.hasUpdateServer
                             && aboutFrame.updateState !== aboutFrame.noUpdateState
                             && aboutFrame.updateState !== aboutFrame.checkingState
                    text: {
                        switch (aboutFrame.updateState) {
                        case aboutFrame.checkingState:
                            return qsTr("Checking for updates...") + Translator.emptyString
                        case aboutFrame.noUpdateState:
                            return qsTr("No updates available") + Translator.emptyString
                        case aboutFrame.updateFoundState:
                            return qsTr("Install new version: %1").arg(aboutFrame.newVersionText) + Translator.emptyString
                        default:
                            return qsTr("Check for updates") + Translator.emptyString
                        }
                    }
                    // The version comes from the update feed: shown as it is, never as markup.
                    contentItem: Label {
                        text: updateButton.text
                        textFormat: Text.PlainText
                        font: updateButton.font
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    onClicked: aboutFrame.updateButtonPressed()
                }

                BusyIndicator {
                    objectName: "aboutBusyIndicator"
                    Layout.preferredHeight: updateButton.height
                    Layout.preferredWidth: updateButton.height
                    running: aboutFrame.updateState === aboutFrame.checkingState
                }

                Label {
                    objectName: "aboutNoUpdateServer"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    visible: !AppGlobalVaribles.hasUpdateServer
                    text: qsTr("No update server is set up for this installation: updates cannot be checked")
                          + Translator.emptyString
                }
            }

            Label {
                objectName: "aboutDescription"
                Layout.preferredWidth: aboutFrame.width - 100
                wrapMode: Text.Wrap
                text: qsTr("Program for managing the list of effects in pedals and effects processors for guitars and basses:\n"
                           + "Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,\n"
                           + "G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n.\n"
                           + "\n"
                           + "You can record any effect from these pedals to any of them. In this case, only the effects are recorded,\n"
                           + "the firmware is not changed, which makes the recording safe (the device will work if the recording is interrupted).")
                      + Translator.emptyString
            }

            GridLayout {
                objectName: "aboutContacts"
                Layout.preferredWidth: column.width - 200
                columns: 2
                columnSpacing: 10

                Label {
                    objectName: "aboutWebSiteLabel"
                    visible: aboutFrame.webSiteUrl !== ""
                    text: qsTr("Web-site:") + Translator.emptyString
                    font.bold: true
                }
                HyperLink {
                    objectName: "aboutWebSiteLink"
                    Layout.fillWidth: true
                    url: aboutFrame.webSiteUrl
                }

                Repeater {
                    model: aboutFrame.contacts
                    Label {
                        objectName: "aboutContactLabel" + modelData.name
                        visible: modelData.url !== ""
                        Layout.row: index + 1
                        Layout.column: 0
                        text: modelData.label
                        font.bold: true
                    }
                }
                Repeater {
                    model: aboutFrame.contacts
                    HyperLink {
                        objectName: "aboutContactLink" + modelData.name
                        Layout.row: index + 1
                        Layout.column: 1
                        Layout.fillWidth: true
                        url: modelData.url
                        title: modelData.title
                    }
                }
            }

            ColumnLayout {
                objectName: "aboutLibraries"
                spacing: 4
                Layout.fillWidth: true
                Layout.rightMargin: 20

                Label {
                    text: qsTr("Libraries used:") + Translator.emptyString
                    font.bold: true
                }

                Repeater {
                    model: aboutFrame.libraries
                    ColumnLayout {
                        spacing: 2
                        Layout.topMargin: 8
                        Layout.fillWidth: true

                        Label {
                            objectName: "aboutLibraryName" + index
                            text: modelData.name
                            font.italic: true
                        }
                        Label {
                            objectName: "aboutLibraryLicence" + index
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: modelData.licence
                        }
                        HyperLink {
                            objectName: "aboutLibraryLink" + index
                            url: modelData.url
                        }
                    }
                }
            }

            Spacer {
                Layout.preferredHeight: 10
            }
        }
    }

    CheckerSave {
        id: updateChecker
        objectName: "aboutUpdateChecker"
        message: qsTr("Save effect list before update program?") + Translator.emptyString
        func: aboutFrame.updateProgram
    }

    // The result of this frame's check.
    Connections {
        id: checkListener
        target: ThreadManager
        enabled: false
        function onCheckingResultSignal(checkingResult, url) {
            checkListener.enabled = false
            AppGlobalVaribles.appUpdateAvailable = checkingResult !== ""
            if (checkingResult !== "")
                AppGlobalVaribles.appUpdateUrl = url
            if (checkingResult === "") {
                aboutFrame.updateState = aboutFrame.noUpdateState
                return
            }
            aboutFrame.newVersionText = checkingResult
            aboutFrame.updateState = aboutFrame.updateFoundState
            // The side bar's start-up check may offer the same update: it is offered once.
            Functions.offerUpdate(qsTr("New version %1 available").arg(checkingResult) + Translator.emptyString,
                                  updateChecker)
        }
    }
}
