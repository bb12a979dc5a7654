#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QString>

#include <cstdio>

class QQuickItem;

// The items of a window whose place, size, look or text differ from the last
// look, counted by item (its class and the names of the items around it);
// items that were not there at the last look are counted as made.
class ItemChanges
{
public:
    ItemChanges();

    // Compares the items under `root` with the last look; with `printEach`
    // each change is printed with its time.
    void look(QQuickItem *root, bool printEach);
    // The changes counted so far of the items changed more than `atLeast` times.
    void print(int atLeast, FILE *to = stdout) const;
    int made() const { return m_made; }
    int changed() const { return m_changed; }
    // Clears the counts (not the last look).
    void restartCounts();

private:
    QHash<QQuickItem *, QString> m_last;
    QMap<QString, int> m_counts;
    QElapsedTimer m_clock;
    int m_made = 0;
    int m_changed = 0;
};
