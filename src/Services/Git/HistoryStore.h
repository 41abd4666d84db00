#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The loaded history in compact form: hashes as raw bytes, parents as node numbers,
// subjects in one byte pool, each author once. `Commit` values are built when a caller
// asks for one. Rows 0..size()-1 are the commits in git's order; nodes from size() on are
// parents that are not in the list (a history cut off at its limit).
// Text is kept as git wrote it and decoded per field when read, so a subject that is not
// valid UTF-8 spoils only itself (replacement characters), never the list.
class HistoryStore
{
public:
    int size() const { return int(m_time.size()); }
    bool isEmpty() const { return m_time.empty(); }
    int nodeCount() const { return int(m_nodeHashes.size() / (m_hashWidth ? m_hashWidth : 1)); }
    bool isTruncated() const { return m_isTruncated; }

    QString hash(int row) const { return nodeHash(row); }
    QString nodeHash(int node) const;
    QString shortHash(int row) const;
    QString message(int row) const;
    QByteArrayView messageBytes(int row) const;
    QString author(int row) const;
    QString authorEmail(int row) const;
    qint64 time(int row) const { return m_time[row]; }
    QDateTime date(int row) const;
    int parentCount(int row) const { return int(m_parentOffset[row + 1] - m_parentOffset[row]); }
    QList<QString> parentHashes(int row) const;
    // The row of a full hash, or nothing.
    std::optional<int> indexOf(QStringView hash) const;

    Commit commit(int row) const;
    QList<Commit> commits() const;

    const QHash<QString, QList<GitReference>> &referencesByHash() const { return m_references; }
    QList<GitReference> references(const QString &hash) const { return m_references.value(hash); }
    void setReferences(QHash<QString, QList<GitReference>> references) { m_references = std::move(references); }

    // The plain snapshot value, every Commit built (for small histories and plain callers).
    GitHistorySnapshot snapshot() const;

    std::span<const uint32_t> parentOffsets() const { return m_parentOffset; }
    std::span<const uint32_t> parentNodes() const { return m_parents; }

    // Bytes held, for the benchmark's per-commit figure.
    size_t memoryUsage() const;

    // Reads git's log records (seven fields split by U+001F, each record ended by U+001E)
    // as they arrive, so parsing overlaps with git still writing.
    class Parser
    {
    public:
        // At most `limit` records are kept; later ones only mark the store truncated.
        explicit Parser(std::optional<int> limit = std::nullopt);
        void feed(QByteArrayView chunk);
        // Whether a record beyond the limit has come.
        bool isCutOff() const { return m_store->m_isTruncated; }
        HistoryStore finish();

    private:
        void record(QByteArrayView piece);
        uint32_t internNode(const uint8_t *hash);
        void growTable();
        uint32_t internAuthor(std::string_view name, std::string_view email);

        std::unique_ptr<HistoryStore> m_store;
        std::optional<int> m_limit;
        int m_seen = 0;
        QByteArray m_carry;
        std::vector<uint32_t> m_nodeOfRow;
        std::vector<bool> m_isRow;
        std::unordered_map<std::string_view, uint32_t> m_authorIndex;
        std::string m_authorKey;
    };

private:
    bool findSlot(const uint8_t *hash, size_t &slot) const;

    int m_hashWidth = 0; // 20 (SHA-1) or 32 (SHA-256) bytes
    std::vector<uint8_t> m_nodeHashes; // nodeCount * width
    std::vector<uint32_t> m_table; // open addressing: node + 1, 0 = empty
    std::vector<uint8_t> m_shortLength; // hex digits of the abbreviated hash
    std::vector<qint64> m_time;
    std::vector<uint32_t> m_authorOf;
    std::vector<uint32_t> m_subjectOffset; // size + 1
    std::string m_subjects;
    std::vector<uint32_t> m_parentOffset{0};
    std::vector<uint32_t> m_parents;
    // Interned "name\x1femail"; the name is the part before the separator.
    std::deque<std::string> m_authors;
    QHash<QString, QList<GitReference>> m_references;
    bool m_isTruncated = false;
};
