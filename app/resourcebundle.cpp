/*
 * Checks a compiled resource bundle in memory before Qt is given it, reading every offset only
 * through bounds checks. Layout::read parses the header and finds where the tree, data and name
 * sections start, and how many whole nodes fit from the tree start to the end. walk then goes down
 * the tree from node 0 with an explicit stack and a visit budget, and hands each node to a
 * callback. isWellFormedIndex and areBlocksWellFormed are two such callbacks, and topPaths builds
 * names from the nodes, so it relies on an index that was checked first.
 */
#include "resourcebundle.h"

#include <QHash>
#include <QVector>

#include <cstring>
#include <functional>

namespace {

quint32 read32(const uchar *p)
{
    // Big-endian: the bytes 00 00 01 02 give 258.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 read16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

bool inside(qint64 offset, qint64 length, qint64 size)
{
    // Comparing length with size - offset avoids the overflow that offset + length could give;
    // e.g. offset 16, length 4 and size 20 fit, while length 5 does not.
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// Layout of the format: a header ("qres", version, offsets of the tree, data
// and name sections), then tree nodes of 14 bytes (22 from version 2 on),
// names as length, hash and UTF-16 text, data as length and bytes.
struct Layout
{
    qint64 tree = 0;
    qint64 data = 0;
    qint64 names = 0;
    qint64 nodeSize = 0;
    qint64 nodeCount = 0;

    bool read(const uchar *bytes, qint64 size)
    {
        // The magic and the four 32-bit fields read below take 20 bytes.
        if (bytes == nullptr || size < 20 || memcmp(bytes, "qres", 4) != 0)
            return false;
        const quint32 version = read32(bytes + 4);
        // Only versions 1 to 3 are accepted, and a version 3 bundle must be at least 24 bytes
        // long.
        if (version < 1 || version > 3 || (version >= 3 && size < 24))
            return false;
        tree = read32(bytes + 8);
        data = read32(bytes + 12);
        names = read32(bytes + 16);
        nodeSize = version >= 2 ? 22 : 14;
        // Only the first node is checked here; nodeCount bounds every later index.
        if (!inside(tree, nodeSize, size))
            return false;
        // Counts the whole nodes from the tree start to the end of the bundle, so any index below
        // it lies inside; e.g. size 200, tree 60 and nodeSize 14 give 10.
        nodeCount = (size - tree) / nodeSize;
        return true;
    }
};

bool isDirectory(const uchar *node)
{
    return read16(node + 4) & 0x02;
}

// Visits every node reached from the root, with its depth; children always
// come after their parent. False where the tree leaves the bundle or loops,
// or where `visit` says so.
bool walk(const uchar *bytes, qint64 size, const Layout &layout,
          const std::function<bool(qint64 index, const uchar *node, int depth)> &visit)
{
    // A stack of (index, depth) pairs, starting with the root, node 0, at depth 0.
    QVector<QPair<qint64, int>> pending{{0, 0}};
    qint64 visited = 0;
    while (!pending.isEmpty()) {
        const auto [index, depth] = pending.takeLast();
        // Each node reached counts once, so folders that share children cannot make the walk reach
        // nodes more often than there are nodes.
        if (index >= layout.nodeCount || ++visited > layout.nodeCount)
            return false;
        const uchar *node = bytes + layout.tree + index * layout.nodeSize;
        if (!visit(index, node, depth))
            return false;
        if (!isDirectory(node))
            continue;
        // A folder keeps its child count at offset 6 and its first child's index at offset 10.
        const qint64 count = read32(node + 6);
        const qint64 first = read32(node + 10);
        // Children must come after their parent, which rules out loops, and all of them must be
        // nodes; e.g. nodeCount 10, first 4 and count 7 give 11 and fail.
        if (first <= index || count > layout.nodeCount || first + count > layout.nodeCount)
            return false;
        for (qint64 child = first; child < first + count; ++child)
            pending.append({child, depth + 1});
    }
    return true;
}

QString nodeName(const uchar *bytes, const Layout &layout, const uchar *node)
{
    // No bounds check is made here: callers pass an index that isWellFormedIndex accepted. The
    // name starts with a 2-byte length and a hash, 6 bytes in all, followed by big-endian UTF-16
    // units.
    const uchar *name = bytes + layout.names + read32(node);
    const int length = read16(name);
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QChar(read16(name + 6 + 2 * i));
    return text;
}

} // namespace

bool ResourceBundle::isWellFormedIndex(const uchar *data, qint64 size)
{
    Layout layout;
    if (!layout.read(data, size))
        return false;
    return walk(data, size, layout, [&](qint64 index, const uchar *node, int) {
        // The root's name is not checked; every other node's is.
        if (index != 0) {
            const qint64 name = layout.names + read32(node);
            // Both the 6-byte head and 2 bytes per character must lie inside; e.g. a name at 100
            // with length 5 needs 100 to 105 and 106 to 115.
            if (!inside(name, 6, size) || !inside(name + 6, qint64(read16(data + name)) * 2, size))
                return false;
        }
        // Where a block starts is in the index; its length is in the data.
        return isDirectory(node) || inside(layout.data + read32(node + 10), 4, size);
    });
}

bool ResourceBundle::areBlocksWellFormed(const uchar *data, qint64 size)
{
    Layout layout;
    if (!layout.read(data, size))
        return false;
    return walk(data, size, layout, [&](qint64, const uchar *node, int) {
        if (isDirectory(node))
            return true;
        // A file's data offset, at 10, points at a 4-byte length followed by that many bytes; both
        // must lie inside.
        const qint64 block = layout.data + read32(node + 10);
        return inside(block, 4, size) && inside(block + 4, read32(data + block), size);
    });
}

QStringList ResourceBundle::topPaths(const uchar *data, qint64 size)
{
    Layout layout;
    QStringList paths;
    if (!layout.read(data, size))
        return paths;
    QHash<qint64, QString> folders;
    walk(data, size, layout, [&](qint64 index, const uchar *node, int depth) {
        // The root has no name of its own; nodes below depth 2 are skipped.
        if (depth == 0 || depth > 2)
            return true;
        // A depth-2 node's prefix was stored when its folder was visited, and parents are always
        // visited before their children.
        const QString path = (depth == 1 ? QString() : folders.value(index)) + nodeName(data, layout, node);
        // A file at depth 1, or any node at depth 2, is a top path; e.g. folder "icons" with child
        // "a.png" gives "icons/a.png".
        if (depth == 2 || !isDirectory(node)) {
            paths.append(path);
            return true;
        }
        // Keeps the folder's prefix under each child's index for the depth-2 visits that follow.
        const qint64 first = read32(node + 10);
        for (qint64 child = first; child < first + qint64(read32(node + 6)); ++child)
            folders.insert(child, path + QLatin1Char('/'));
        return true;
    });
    // The walk's result is not looked at, so a walk that stops early still returns the paths it
    // found.
    return paths;
}
