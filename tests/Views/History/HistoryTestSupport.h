/*
 * Builds commit histories in memory for the history table tests, without running git. makeStore
 * writes each FakeCommit as a record in git's log layout and passes the bytes through
 * HistoryStore's own parser, so the tests use the same parsing path as real loads. linear produces
 * simple chains to feed it, and content adds the graph layout and prepares table content from the
 * store and layout together.
 */
#pragma once

#include "Services/Git/GitGraphLayoutEngine.h"
#include "Services/Git/HistoryStore.h"
#include "Views/History/GitHistoryTableModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Histories made without git for the table tests: records in git's log format fed to the
// store's own parser, newest first.
namespace HistoryTestSupport {

// One commit record; every field except hash and parents has a default, so tests set only what
// they check.
struct FakeCommit
{
    QString hash;
    QStringList parents;
    QString subject = QStringLiteral("subject");
    QString author = QStringLiteral("Ada Lovelace");
    QString email = QStringLiteral("ada@example.com");
    qint64 time = 1700000000;
};

// A 40-digit hash made from a number.
inline QString fakeHash(int n)
{
    // The number is offset and printed in hex, zero-padded to 40 digits: n = 1 gives 34 zeros
    // followed by abc001, and each n gives a different hash.
    return QStringLiteral("%1").arg(n + 0xabc000, 40, 16, QLatin1Char('0'));
}

inline std::shared_ptr<const HistoryStore> makeStore(const QList<FakeCommit> &commits,
                                                     QHash<QString, QList<GitReference>> references = {})
{
    HistoryStore::Parser parser;
    QByteArray bytes;
    for (const FakeCommit &c : commits) {
        // The 0x1f byte separates fields and 0x1e ends each record; the short hash is the first
        // seven characters, and parents are joined by spaces.
        bytes += c.hash.toUtf8() + '\x1f' + c.hash.left(7).toUtf8() + '\x1f' + c.subject.toUtf8() + '\x1f'
            + c.author.toUtf8() + '\x1f' + c.email.toUtf8() + '\x1f' + QByteArray::number(c.time) + '\x1f'
            + c.parents.join(u' ').toUtf8() + '\x1e';
    }
    parser.feed(bytes);
    auto store = std::make_shared<HistoryStore>(parser.finish());
    // References are set after parsing, because the log records built above carry none.
    store->setReferences(std::move(references));
    return store;
}

// n commits in one line, newest first; commit i has subject "commit <i>".
inline QList<FakeCommit> linear(int n)
{
    QList<FakeCommit> out;
    for (int i = 0; i < n; ++i) {
        FakeCommit c;
        // Row 0 is the newest. For n = 3 the rows are commits 3, 2 and 1, each the parent of the
        // row above, and commit 1 has no parent. Commit k's time is 60·k seconds past the base, so
        // newer rows have later times.
        c.hash = fakeHash(n - i);
        if (n - i > 1)
            c.parents = {fakeHash(n - i - 1)};
        c.subject = QStringLiteral("commit %1").arg(n - i);
        c.time = 1700000000 + (n - i) * 60;
        out.append(c);
    }
    return out;
}

inline GitHistoryTableContent content(std::shared_ptr<const HistoryStore> store)
{
    // The layout reads store before it is moved into prepare; reversing the order would give the
    // layout engine an empty pointer.
    auto layout = std::make_shared<const GitGraphLayout>(GitGraphLayoutEngine::layout(store));
    return GitHistoryTableContent::prepare(std::move(store), std::move(layout));
}

inline GitReference reference(GitReference::Kind kind, const QString &displayName, bool isCurrent = false)
{
    QString full;
    switch (kind) {
    // HEAD's full name does not depend on displayName.
    case GitReference::Kind::head: full = QStringLiteral("HEAD"); break;
    case GitReference::Kind::localBranch: full = QStringLiteral("refs/heads/") + displayName; break;
    case GitReference::Kind::remoteBranch: full = QStringLiteral("refs/remotes/") + displayName; break;
    case GitReference::Kind::tag: full = QStringLiteral("refs/tags/") + displayName; break;
    }
    return {full, displayName, kind, isCurrent};
}

} // namespace HistoryTestSupport
