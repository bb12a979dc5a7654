#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "uitest.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// The Russian translation source, as patterns: a text with placeholders
// matches whatever the code filled in.
class TranslationFile
{
public:
    using Arguments = QMap<int, QString>;

    explicit TranslationFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // A text that reads the same in both languages tells nothing.
                for (const QString &translation : readTranslation(xml))
                    if (translation != source)
                        m_entries.append({context, Pattern(source), Pattern(translation)});
            }
        }
    }

    bool isEmpty() const { return m_entries.isEmpty(); }

    // A translation's text, or each of its plural forms.
    static QStringList readTranslation(QXmlStreamReader &xml)
    {
        QStringList forms;
        QString text;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("numerusform"))
                forms << xml.readElementText();
            else if (token == QXmlStreamReader::Characters)
                text += xml.text();
            else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("translation"))
                break;
        }
        return forms.isEmpty() ? QStringList{text} : forms;
    }

    // The file gives this text a translation in this context.
    bool translates(const QString &context, const QString &text) const
    {
        for (const Entry &entry : m_entries) {
            Arguments arguments;
            if (entry.context == context && entry.source.match(text, arguments))
                return true;
        }
        return false;
    }

    // A text (or a line of it) that the file gives as a translation.
    bool isTranslation(const QString &text) const
    {
        for (const QString &line : text.split(QLatin1Char('\n')))
            for (const Entry &entry : m_entries) {
                Arguments arguments;
                if (entry.translation.match(line, arguments))
                    return true;
            }
        return false;
    }

    // Empty when the English and the Russian text of one place agree with
    // the file (or the file knows neither); otherwise what is wrong.
    QString judge(const QString &english, const QString &russian, bool *known) const
    {
        *known = false;
        bool sourceKnown = false;
        for (const Entry &entry : m_entries) {
            Arguments englishArguments;
            if (!entry.source.match(english, englishArguments))
                continue;
            sourceKnown = true;
            Arguments russianArguments;
            if (entry.translation.match(russian, russianArguments)
                && argumentsAgree(englishArguments, russianArguments)) {
                *known = true;
                return QString();
            }
        }
        if (sourceKnown) {
            *known = true;
            return QStringLiteral("shows \"%1\" in Russian instead of its translation").arg(russian);
        }
        for (const Entry &entry : m_entries) {
            Arguments arguments;
            if (entry.translation.match(russian, arguments)) {
                *known = true;
                return QStringLiteral("shows \"%1\" in English where its source reads \"%2\" (%3)")
                    .arg(english, entry.source.text, entry.context);
            }
        }
        // Texts joined line by line ("File name: " + name + "\n" + ...).
        const QStringList englishLines = english.split(QLatin1Char('\n'));
        const QStringList russianLines = russian.split(QLatin1Char('\n'));
        if (englishLines.size() < 2 || englishLines.size() != russianLines.size())
            return QString();
        QStringList faults;
        for (int i = 0; i < englishLines.size(); ++i) {
            bool lineKnown = false;
            const QString fault = judge(englishLines.at(i), russianLines.at(i), &lineKnown);
            *known = *known || lineKnown;
            if (!fault.isEmpty())
                faults << QStringLiteral("line %1 ").arg(i + 1) + fault;
        }
        return faults.join(QStringLiteral("; "));
    }

private:
    struct Pattern
    {
        explicit Pattern(const QString &source)
            : text(source)
        {
            // %n, the count of a plural text, is placeholder 0.
            static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+|n)"));
            QString expression = QStringLiteral("^");
            int from = 0;
            for (auto it = placeholder.globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                expression += QRegularExpression::escape(source.mid(from, match.capturedStart() - from));
                expression += QStringLiteral("(.*)");
                numbers.append(match.captured(1).toInt());
                from = match.capturedEnd();
            }
            expression += QRegularExpression::escape(source.mid(from)) + QStringLiteral("$");
            regex.setPattern(expression);
            regex.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
        }

        bool match(const QString &shown, Arguments &arguments) const
        {
            const QRegularExpressionMatch found = regex.match(shown);
            if (!found.hasMatch())
                return false;
            for (int i = 0; i < numbers.size(); ++i) {
                const QString value = found.captured(i + 1);
                if (arguments.contains(numbers.at(i)) && arguments.value(numbers.at(i)) != value)
                    return false;
                arguments.insert(numbers.at(i), value);
            }
            return true;
        }

        QString text;
        QRegularExpression regex;
        QVector<int> numbers;
    };

    struct Entry
    {
        QString context;
        Pattern source;
        Pattern translation;
    };

    // The values filled in are the same, or themselves translations.
    bool argumentsAgree(const Arguments &english, const Arguments &russian) const
    {
        if (english.keys() != russian.keys())
            return false;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            bool known = false;
            if (it.value() != russian.value(it.key())
                && (!judge(it.value(), russian.value(it.key()), &known).isEmpty() || !known))
                return false;
        }
        return true;
    }

    QVector<Entry> m_entries;
};

// One shown text: where it stands, what it reads, and why the user cannot read
// all of it (empty when nothing is cut off).
struct ShownText
{
    QPointer<QObject> object;
    QByteArray property;
    QString text;
    QString cut;
    QString englishFrame; // the frame whose own texts stay English, when it lies in one
};
using Snapshot = QMap<QString, ShownText>; // by view and place in the item tree

QString readText(QObject *object, const QByteArray &property)
{
    return object ? object->property(property.constData()).toString() : QString();
}

// Why a drawn text cannot be read whole: shortened with an ellipsis, wider or
// taller than its own item, or running over the edge of the area that clips it
// (a text wholly outside is scrolled away, not cut).
QString cutOf(QQuickItem *text, const QRectF &clipArea)
{
    if (text->property("truncated").toBool())
        return QStringLiteral("shortened");
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    if (text->width() > 0 && contentWidth > text->width() + 1)
        return QStringLiteral("wider than its item (%1 > %2)").arg(contentWidth).arg(text->width());
    if (text->height() > 0 && text->property("wrapMode").toInt() != 0 && contentHeight > text->height() + 1)
        return QStringLiteral("taller than its item (%1 > %2)").arg(contentHeight).arg(text->height());
    // Where the letters are drawn, by the text's alignment.
    const int alignment = text->property("effectiveHorizontalAlignment").toInt();
    const qreal width = qMin(contentWidth, text->width() > 0 ? text->width() : contentWidth);
    qreal left = 0;
    if (alignment == Qt::AlignRight)
        left = text->width() - width;
    else if (alignment == Qt::AlignHCenter)
        left = (text->width() - width) / 2;
    const QRectF drawn = text->mapRectToScene(QRectF(left, 0, width, text->height()));
    const bool inside = drawn.left() < clipArea.right() && drawn.right() > clipArea.left();
    if (inside && (drawn.right() > clipArea.right() + 1 || drawn.left() < clipArea.left() - 1))
        return QStringLiteral("runs over the edge of its area (%1..%2 drawn, %3..%4 shown)")
            .arg(drawn.left()).arg(drawn.right()).arg(clipArea.left()).arg(clipArea.right());
    return QString();
}

// Whether the item is a delegate of a list, grid or table view: a child of
// the view's content item other than the view's highlight.
bool isViewDelegate(const QQuickItem *item)
{
    const QQuickItem *content = item->parentItem();
    const QQuickItem *view = content ? content->parentItem() : nullptr;
    return view && (view->inherits("QQuickItemView") || view->inherits("QQuickTableView"))
        && view->property("contentItem").value<QQuickItem *>() == content
        && view->property("highlightItem").value<QQuickItem *>() != item;
}

// The children of an item in an order that does not depend on when they were
// made: a view or a positioner makes and reuses its delegates in any order, so
// theirs is the order in which they are laid out (rows, then columns). Of a
// view's delegates only those shown count, inside the view's area
// (`clipArea`): a view keeps delegates made ahead beyond its area and hidden
// ones for reuse, which the user does not see and which depend on how the
// view was scrolled.
QList<QQuickItem *> shownInLayoutOrder(QQuickItem *item, const QRectF &clipArea)
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : item->childItems()) {
        const bool shown = !isViewDelegate(child)
            || (child->isVisible()
                && child->mapRectToScene(QRectF(0, 0, child->width(), child->height())).intersects(clipArea));
        if (shown)
            children.append(child);
    }
    QQuickItem *parent = item->parentItem();
    const bool viewContent = parent && parent->inherits("QQuickFlickable")
        && parent->property("contentItem").value<QQuickItem *>() == item;
    if (viewContent || item->inherits("QQuickBasePositioner"))
        std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
    return children;
}

// Every text of the shown items below root: text, title, placeholder, combo
// box rows, tool tips. A place is the path of child indexes from root, so the
// same place is found again after delegates were made anew.
// The developer frames: their own texts stay English, but for those that
// their file gives a translation (button captions, tool tips, dialog titles).
const QStringList englishFrames{QStringLiteral("ExperimentalFrame"), QStringLiteral("CustomEffectsFrame")};

QString qmlFileOf(QQuickItem *item)
{
    const QQmlContext *context = qmlContext(item);
    const QUrl url = context ? context->baseUrl() : QUrl();
    return url.scheme() == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/qml/"))
        ? QFileInfo(url.path()).baseName()
        : QString();
}

void collect(QQuickItem *item, const QString &path, Snapshot &texts, QRectF clipArea, QString englishFrame = QString())
{
    if (englishFrame.isEmpty() && englishFrames.contains(qmlFileOf(item)))
        englishFrame = qmlFileOf(item);
    // A file dialog of a shown frame is a hidden item until it opens a window
    // of its own, with the title and the file type names it has now.
    if (item->metaObject()->indexOfProperty("selectFolder") >= 0 && item->parentItem()
        && item->parentItem()->isVisible()) {
        if (!readText(item, "title").isEmpty())
            texts.insert(path + QStringLiteral(".title"), {item, "title", readText(item, "title"), QString(), englishFrame});
        const QStringList filters = item->property("nameFilters").toStringList();
        for (int i = 0; i < filters.size(); ++i)
            texts.insert(path + QStringLiteral(".filter%1").arg(i), {item, "nameFilters", filters.at(i), QString(), englishFrame});
        return;
    }
    if (!item->isVisible())
        return;
    // An open tool tip shows the text of the control under the pointer, which
    // is read from that control's attached tool tip whether it is open or not.
    if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip"))
        return;
    if (item->clip())
        clipArea &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    static const QList<QByteArray> properties{"text", "title", "placeholderText", "displayText"};
    const QMetaObject *meta = item->metaObject();
    for (const QByteArray &property : properties) {
        const int index = meta->indexOfProperty(property.constData());
        if (index >= 0 && meta->property(index).userType() == QMetaType::QString) {
            const QString text = readText(item, property);
            if (!text.trimmed().isEmpty())
                texts.insert(path + QLatin1Char('.') + QString::fromLatin1(property),
                             {item, property, text,
                              property == "text" && item->inherits("QQuickText") ? cutOf(item, clipArea) : QString(),
                              englishFrame});
        }
    }
    // The rows of a combo box exist only while its list is open.
    if (item->inherits("QQuickComboBox")) {
        const QVariant model = item->property("model");
        if (model.userType() == QMetaType::QVariantList || model.canConvert<QStringList>()) {
            const QStringList rows = model.toStringList();
            for (int i = 0; i < rows.size(); ++i)
                texts.insert(path + QStringLiteral(".row%1").arg(i), {item, "model", rows.at(i), QString(), englishFrame});
        }
    }
    for (QObject *child : item->children())
        if (child->inherits("QQuickToolTipAttached") && !readText(child, "text").isEmpty())
            texts.insert(path + QStringLiteral(".toolTip"), {child, "text", readText(child, "text"), QString(), englishFrame});
    const QList<QQuickItem *> children = shownInLayoutOrder(item, clipArea);
    for (int i = 0; i < children.size(); ++i)
        collect(children.at(i), path + QLatin1Char('/') + QString::number(i), texts, clipArea, englishFrame);
}

bool sameReading(const Snapshot &a, const Snapshot &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const ShownText &other = b.value(it.key());
        if (other.text != it->text || other.cut != it->cut)
            return false;
    }
    return true;
}

QString rowText(const QVariant &model, int row)
{
    return model.toStringList().value(row);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

// The whole interface in both languages: every shown text of every frame and
// shared popup is Russian on a Russian system, turns English when English is
// picked and Russian again when Russian is picked, as the translation file says;
// no Russian text is cut off where its English one is whole.
class UiLanguage : public QObject
{
    Q_OBJECT

private slots:
    void everyShownTextFollowsTheLanguage();

private:
    // A frame or popup as the user gets to see it, and closing it again.
    struct View
    {
        QString name;
        std::function<bool()> show;
        std::function<void()> hide;
    };
    static QVector<View> views();
    static bool showFrame(const QString &button, int index);
    static bool showEffectsView(const char *viewButton);
    static bool openPopup(const QString &singleton, const QVariantMap &properties);
    static bool snapshot(const QVector<View> &views, Snapshot &texts);
    static bool pickLanguage(int row);
    static QQuickItem *root() { return UiTest::window()->contentItem(); }
};

bool UiLanguage::showFrame(const QString &button, int index)
{
    if (!UiTest::click(button)
        || !waitUntil([index] { return UiTest::item("frames")->property("currentIndex").toInt() == index; }, 5000))
        return false;
    UiTest::waitForFrame();
    return true;
}

bool UiLanguage::showEffectsView(const char *viewButton)
{
    if (!showFrame("sideButtonEffects", 0) || !UiTest::click(viewButton))
        return false;
    UiTest::waitForFrame();
    return true;
}

bool UiLanguage::openPopup(const QString &singleton, const QVariantMap &properties)
{
    QObject *popup = UiTest::singleton(singleton);
    if (popup == nullptr)
        return false;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        UiTest::setProperty(popup, it.key().toLatin1().constData(), it.value());
    QMetaObject::invokeMethod(popup, "open");
    const bool opened = UiTest::waitOpened(popup);
    UiTest::waitForFrame();
    return opened;
}

QVector<UiLanguage::View> UiLanguage::views()
{
    QVector<View> list;
    const auto noHide = [] {};
    // The effects frame in each of its views, by its view buttons.
    for (const char *view : {"viewButtonGroupByType", "viewButtonTable", "viewButtonFlow"})
        list.append({QStringLiteral("effects %1").arg(view), [view] { return showEffectsView(view); }, noHide});
    // The effects tool bar's answer to a write without a pedal.
    list.append({"effects write without a pedal",
                 [] {
                     return showEffectsView("viewButtonGroupByType") && UiTest::click("effectsWriteButton")
                         && UiTest::waitOpened(UiTest::singleton("AppDialog"));
                 },
                 [] { UiTest::closeAllPopups(); }});
    // The firmware frame for a model of each family (and one it does not
    // serve), ending with the model chosen at the start so that every reading
    // finds the other frames alike.
    const auto started = DeviceManager::DeviceNumber(AppGlobalVaribles::Instance()->currentDeviceIndex());
    for (DeviceManager::DeviceNumber model : {DeviceManager::MS_50G, DeviceManager::G1on, DeviceManager::G3n,
                                              DeviceManager::G5n, started})
        list.append({QStringLiteral("firmware %1").arg(int(model)),
                     [model] { return UiTest::chooseModel(model) && showFrame("sideButtonFirmware", 1); }, noHide});
    // Its answer to a start without a pedal.
    list.append({"firmware without a pedal",
                 [] {
                     return showFrame("sideButtonFirmware", 1) && UiTest::click("firmwareStartButton")
                         && UiTest::waitOpened(UiTest::singleton("AppDialog"));
                 },
                 [] { UiTest::closeAllPopups(); }});
    const QList<QPair<QString, int>> frames{{"sideButtonExperimental", 2}, {"sideButtonCustomEffects", 3},
                                            {"sideButtonSettings", 4}, {"sideButtonAbout", 5}};
    for (const auto &frame : frames)
        list.append({frame.first, [frame] { return showFrame(frame.first, frame.second); }, noHide});
    // The about frame checks for updates when it is entered: its texts settle once the check has ended.
    list.last().show = [] {
        return showFrame("sideButtonAbout", 5)
            && waitUntil([] { return UiTest::find("aboutFrame")->property("updateState").toInt() != 1; }, 20000);
    };

    const auto closePopups = [] { UiTest::closeAllPopups(); };
    // Each title and each button, in the combinations the program asks for.
    const QList<QPair<int, int>> dialogs{{0, 1}, {1, 1}, {2, 2 | 4 | 32}, {2, 8 | 16 | 32}};
    for (const auto &dialog : dialogs)
        list.append({QStringLiteral("AppDialog %1 %2").arg(dialog.first).arg(dialog.second),
                     [dialog] {
                         return openPopup("AppDialog",
                                          {{"icon", dialog.first}, {"buttons", dialog.second}, {"message", "-"}});
                     },
                     closePopups});
    for (bool update : {true, false})
        list.append({QStringLiteral("DeviceModeDialog %1").arg(update),
                     [update] { return openPopup("DeviceModeDialog", {{"isFWUpdateMode", update}}); }, closePopups});
    list.append({"UpdateMessageDialog", [] { return openPopup("UpdateMessageDialog", {{"message", "-"}}); },
                 closePopups});
    list.append({"EffectProperty",
                 [] {
                     return openPopup("EffectProperty",
                                      {{"name", "Comp"}, {"type", "Dynamics"}, {"from", "Other"}, {"description", "-"}});
                 },
                 closePopups});
    for (const char *window : {"WriteProgressWindow", "WriteDoubleProgressWindow", "ReadProgressWindow",
                               "ReadAllPatchesProgressWindow"})
        list.append({window, [window] { return openPopup(window, {}); }, closePopups});
    return list;
}

bool UiLanguage::snapshot(const QVector<View> &views, Snapshot &texts)
{
    for (const View &view : views) {
        if (!view.show()) {
            qWarning("UiLanguage: %s did not show", qPrintable(view.name));
            return false;
        }
        // The pointer leaves the window, so that no text made only while the
        // pointer is over a control is caught in one reading and not the next.
        QTest::mouseMove(UiTest::window(), QPoint(-1, -1));
        // Views make delegates and lay out their texts over several frames:
        // read once two readings agree.
        Snapshot shown;
        for (int reading = 0; reading < 50; ++reading) {
            Snapshot next;
            collect(root(), view.name + QLatin1Char(':'), next, QRectF(QPointF(), root()->size()));
            const bool settled = reading > 0 && sameReading(shown, next);
            shown = next;
            if (settled)
                break;
            QTest::qWait(100);
        }
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            texts.insert(it.key(), it.value());
        view.hide();
    }
    return true;
}

bool UiLanguage::pickLanguage(int row)
{
    return showFrame("sideButtonSettings", 4) && UiTest::chooseComboBoxItem("settingsLanguageCombo", row)
        && UiTest::waitStored("main/translatorIndex", row);
}

// Its own process, with LANG=ru_RU.UTF-8 and an empty store.
void UiLanguage::everyShownTextFollowsTheLanguage()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("ru_RU"));
    const TranslationFile translations(QStringLiteral(PV_SOURCE_DIR "/resources/translations/ru_RU.ts"));
    QVERIFY(!translations.isEmpty());
    UiTest::StartOptions options;
    options.isDebug = true; // the developer frames too
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::checkScreen());
    const QVector<View> list = views();

    Snapshot russian;
    QVERIFY(snapshot(list, russian));
    QVERIFY(pickLanguage(0));
    // At once: no text read where it stood, without showing its frame or popup
    // again, is still a Russian one.
    QMap<QString, QString> atOnce;
    for (auto it = russian.cbegin(); it != russian.cend(); ++it)
        if (it->object)
            atOnce.insert(it.key(), it->property == "model" ? rowText(it->object->property("model"),
                                                                      it.key().section(".row", 1).toInt())
                                    : it->property == "nameFilters" ? rowText(it->object->property("nameFilters"),
                                                                              it.key().section(".filter", 1).toInt())
                                                                    : readText(it->object, it->property));
    Snapshot english;
    QVERIFY(snapshot(list, english));
    QVERIFY(pickLanguage(1));
    Snapshot again;
    QVERIFY(snapshot(list, again));

    QStringList faults;
    QStringList unknown; // the same in both languages and unknown to the file: data, names, numbers
    int known = 0;
    int kept = 0; // the developer frames' English texts
    for (auto it = russian.cbegin(); it != russian.cend(); ++it) {
        const QString place = it.key();
        if (!english.contains(place) || !again.contains(place)) {
            faults << place + QStringLiteral(": \"%1\" is not shown in both languages").arg(it->text);
            continue;
        }
        const QString englishText = english.value(place).text;
        if (again.value(place).text != it->text)
            faults << place + QStringLiteral(": \"%1\" reads \"%2\" after Russian was picked again")
                                  .arg(it->text, again.value(place).text);
        if (atOnce.contains(place) && translations.isTranslation(atOnce.value(place)))
            faults << place + QStringLiteral(": \"%1\" turned English only when shown again").arg(englishText);
        if (!it->englishFrame.isEmpty() && englishText == it->text
            && !translations.translates(it->englishFrame, englishText)) {
            ++kept;
            continue;
        }
        bool judged = false;
        const QString fault = translations.judge(englishText, it->text, &judged);
        known += judged ? 1 : 0;
        if (!judged && englishText == it->text && englishText.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            unknown << englishText;
        if (!fault.isEmpty())
            faults << place + QStringLiteral(": \"%1\" ").arg(englishText) + fault;
        // The longer Russian texts must fit where the English ones do.
        if (!it->cut.isEmpty() && english.value(place).cut.isEmpty())
            faults << place + QStringLiteral(": \"%1\" is cut off in Russian: %2").arg(it->text, it->cut);
    }
    unknown.removeDuplicates();
    qInfo("UiLanguage: %d shown texts, %d of them known to the translation file, %d kept English in the developer "
          "frames; unknown and the same in both languages:\n%s",
          int(russian.size()), known, kept, qPrintable(unknown.join(QLatin1Char('\n'))));
    QVERIFY(known > 0);
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "shown texts that do not follow the language (above)");
}

PV_UI_TEST_MAIN(UiLanguage)
#include "ui_language.moc"
