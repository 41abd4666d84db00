#pragma once

#include <QList>
#include <QSet>
#include <QString>

// Brings a list of keyed rows to the keys of a fresh list with removals, moves and
// insertions, then lets the caller update each row whose key stayed, so a model can tell
// its views exactly what changed. `Ops` provides:
//   int size(); QString idAt(int i);
//   remove(first, last); insert(at, freshFirst, freshLast); move(from, to) with from > to;
//   update(at, freshAt).
// Keys are unique within each list.
template<typename Ops> void syncKeyedRows(Ops &ops, const QList<QString> &freshIds)
{
    const QSet<QString> fresh(freshIds.cbegin(), freshIds.cend());
    for (int last = ops.size() - 1; last >= 0;) {
        if (fresh.contains(ops.idAt(last))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !fresh.contains(ops.idAt(first - 1)))
            --first;
        ops.remove(first, last);
        last = first - 1;
    }
    QSet<QString> kept;
    for (int i = 0; i < ops.size(); ++i)
        kept.insert(ops.idAt(i));

    int i = 0;
    while (i < freshIds.size()) {
        if (i < ops.size() && ops.idAt(i) == freshIds[i]) {
            ops.update(i, i);
            ++i;
            continue;
        }
        if (kept.contains(freshIds[i])) {
            int from = i + 1;
            while (ops.idAt(from) != freshIds[i])
                ++from;
            ops.move(from, i);
            ops.update(i, i);
            ++i;
            continue;
        }
        int end = i;
        while (end < freshIds.size() && !kept.contains(freshIds[end]))
            ++end;
        ops.insert(i, i, end - 1);
        i = end;
    }
}
