/*
 * Detects which items under a window's root changed between two looks by reducing each item to a
 * text signature and comparing those strings per item pointer. look walks the whole tree, counts
 * items absent last time as made and items with a different signature as changed, tallies the
 * changes per described item, and keeps the new signatures as the next baseline. print reports the
 * tallies, and restartCounts zeroes them without dropping the baseline, so a caller can count per
 * frame.
 */
#include "itemchanges.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

#include <cstdio>

namespace {

QString describe(QQuickItem *item)
{
    QString path;
    // Walks up the parents collecting only named items, nearest first, each followed by '<'; it
    // stops after three names or once the text reaches 160 characters, so deep trees still give
    // short keys.
    for (QQuickItem *at = item; at && path.size() < 160; at = at->parentItem())
        if (!at->objectName().isEmpty()) {
            path += at->objectName() + '<';
            if (path.count('<') == 3)
                break;
        }
    // The file it was made in tells unnamed items apart.
    const QQmlContext *context = qmlContext(item);
    const QString file = context ? context->baseUrl().fileName() : QString();
    return QString::fromLatin1(item->metaObject()->className()) + ' ' + path + ' ' + file;
}

QString signature(QQuickItem *item)
{
    // Joins position, size, opacity, visibility and z into one string; two looks count as equal
    // only when every part prints the same.
    QString s = QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                    .arg(item->x()).arg(item->y()).arg(item->width()).arg(item->height())
                    .arg(item->opacity()).arg(item->isVisible()).arg(item->z());
    // Only properties the item actually has are appended, because an invalid QVariant is skipped,
    // so each kind of item gets its own stable tail.
    for (const char *name : {"text", "value", "color", "source", "checked", "step", "position"}) {
        const QVariant value = item->property(name);
        if (value.isValid())
            s += ',' + value.toString();
    }
    return s;
}

void walk(QQuickItem *item, QHash<QQuickItem *, QString> &now)
{
    now.insert(item, signature(item));
    for (QQuickItem *child : item->childItems())
        walk(child, now);
}

} // namespace

ItemChanges::ItemChanges()
{
    m_clock.start();
}

void ItemChanges::look(QQuickItem *root, bool printEach)
{
    QHash<QQuickItem *, QString> now;
    walk(root, now);
    // On the first look nothing was seen before, so the whole tree becomes the baseline and counts
    // as neither made nor changed.
    const bool first = m_last.isEmpty();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!m_last.contains(it.key())) {
            if (!first)
                ++m_made;
            continue;
        }
        if (m_last.value(it.key()) == it.value())
            continue;
        ++m_changed;
        ++m_counts[describe(it.key())];
        if (printEach)
            std::printf("      %lld ms %s: %s -> %s\n", m_clock.elapsed(), qPrintable(describe(it.key())),
                        qPrintable(m_last.value(it.key())), qPrintable(it.value()));
    }
    // Replacing the baseline drops items that are gone since the last look; removals are never
    // counted.
    m_last = now;
}

void ItemChanges::print(int atLeast, FILE *to) const
{
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        if (it.value() > atLeast)
            std::fprintf(to, "    %4d %s\n", it.value(), qPrintable(it.key()));
}

void ItemChanges::restartCounts()
{
    m_counts.clear();
    m_made = 0;
    m_changed = 0;
}
