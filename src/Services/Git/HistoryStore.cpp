/*
 * Turns git log output into a compact store and answers per-row questions from it. Parser::feed
 * cuts incoming chunks at record separators and keeps an unfinished tail for the next chunk.
 * record() splits seven fields and maps the commit hash and each parent hash to a node number
 * through an open-addressed table. It then appends one entry per row to the column vectors.
 * finish() flushes the tail and renumbers nodes so that row r is node r. The reading methods
 * decode hex, UTF-8 and times only when asked, and indexOf probes the same table with the same
 * slotKey the parser filled.
 */
#include "Services/Git/HistoryStore.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Splits the fields of a record and also joins name and email in interned author keys;
// kRecordSeparator ends each record.
constexpr char kUnitSeparator = '\x1f';
constexpr char kRecordSeparator = '\x1e';

bool isAsciiSpace(char c)
{
    // The range '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns a narrower view without copying; record() uses it so that a line break next to a record
// does not become part of the hash field.
QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isAsciiSpace(v[b]))
        ++b;
    while (e > b && isAsciiSpace(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// Upper-case letters and every other character give -1, so decodeHex rejects them.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Lower-case hex of exactly 2 * width digits (git never prints upper case).
bool decodeHex(QByteArrayView hex, int width, uint8_t *out)
{
    // The length must match exactly: width 20 needs 40 digits and width 32 needs 64.
    if (hex.size() != qsizetype(width) * 2)
        return false;
    for (int i = 0; i < width; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // For example "a3" gives hi 10 and lo 3, so the byte is 0xa3 (163).
        out[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

// Seconds as git's %ct prints them; anything that does not read wholly as a number,
// or starts with white space, is 0 (the start of 1970).
qint64 parseSeconds(QByteArrayView field)
{
    if (field.isEmpty() || isAsciiSpace(field[0]))
        return 0;
    const char *b = field.data();
    const char *e = b + field.size();
    qint64 value = 0;
    // The integer form is tried first, so "1700000000" returns at once; trailing text such as
    // "12abc" leaves r.ptr short of e and falls through.
    auto r = std::from_chars(b, e, value);
    if (r.ec == std::errc() && r.ptr == e)
        return value;
    double d = 0;
    // A fraction such as "1.5e9" gives 1500000000; the 9.2e18 bound keeps the cast inside qint64's
    // range.
    auto rd = std::from_chars(b, e, d);
    if (rd.ec == std::errc() && rd.ptr == e && std::isfinite(d) && std::abs(d) < 9.2e18)
        return qint64(d);
    return 0;
}

// Where a hash starts looking in the table: every byte of it counts, so that hashes sharing
// a long prefix (made-up histories, imports) spread over the table instead of piling up in
// one run of slots that each new hash walks to its end.
uint64_t slotKey(const uint8_t *hash, int width)
{
    // memcpy reads unaligned bytes safely. words[2] is the last 8 bytes, which overlaps words[1]
    // when the width is 20, and every width used must be at least 16.
    uint64_t words[3];
    std::memcpy(&words[0], hash, 8);
    std::memcpy(&words[1], hash + 8, 8);
    std::memcpy(&words[2], hash + width - 8, 8);
    uint64_t key = words[0] ^ (words[1] * 0x9e3779b97f4a7c15ULL) ^ (words[2] * 0xc2b2ae3d27d4eb4fULL);
    // The shifts fold the high bits into the low bits, which are the only bits the table mask
    // keeps.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

} // namespace

// ---- Reading ------------------------------------------------------------------------------

QString HistoryStore::nodeHash(int node) const
{
    // Each byte becomes two lower-case digits, high nibble first, so 0xa3 gives "a3". node may be
    // any node below nodeCount(), not only a row.
    static const char digits[] = "0123456789abcdef";
    QString out(m_hashWidth * 2, Qt::Uninitialized);
    QChar *d = out.data();
    const uint8_t *h = m_nodeHashes.data() + size_t(node) * m_hashWidth;
    for (int i = 0; i < m_hashWidth; ++i) {
        d[2 * i] = QLatin1Char(digits[h[i] >> 4]);
        d[2 * i + 1] = QLatin1Char(digits[h[i] & 15]);
    }
    return out;
}

QString HistoryStore::shortHash(int row) const
{
    // The length is the one git printed for the abbreviated hash, which the parser capped at the
    // full hex length.
    return nodeHash(row).left(m_shortLength[row]);
}

QByteArrayView HistoryStore::messageBytes(int row) const
{
    // Row r's subject runs from m_subjectOffset[r] up to m_subjectOffset[r + 1]; the leading 0
    // entry makes row 0 start at the pool's start.
    return QByteArrayView(m_subjects.data() + m_subjectOffset[row], m_subjectOffset[row + 1] - m_subjectOffset[row]);
}

QString HistoryStore::message(int row) const
{
    return QString::fromUtf8(messageBytes(row));
}

QString HistoryStore::author(int row) const
{
    const std::string &key = m_authors[m_authorOf[row]];
    // internAuthor puts the separator into every key, so find never returns npos here.
    return QString::fromUtf8(key.data(), qsizetype(key.find(kUnitSeparator)));
}

QString HistoryStore::authorEmail(int row) const
{
    const std::string &key = m_authors[m_authorOf[row]];
    // The email is everything after the separator and may be empty.
    const size_t sep = key.find(kUnitSeparator) + 1;
    return QString::fromUtf8(key.data() + sep, qsizetype(key.size() - sep));
}

QDateTime HistoryStore::date(int row) const
{
    // A time of 0, which parseSeconds gives for an unreadable field, shows as the start of 1970 in
    // UTC.
    return QDateTime::fromSecsSinceEpoch(m_time[row], QTimeZone::utc());
}

QList<QString> HistoryStore::parentHashes(int row) const
{
    QList<QString> out;
    out.reserve(parentCount(row));
    // A parent may be a node at or beyond size(), meaning it is outside the listed rows, and its
    // hash is still stored.
    for (uint32_t i = m_parentOffset[row]; i < m_parentOffset[row + 1]; ++i)
        out.append(nodeHash(int(m_parents[i])));
    return out;
}

bool HistoryStore::findSlot(const uint8_t *hash, size_t &slot) const
{
    // An empty table appears only in a store the parser never filled, because the Parser starts
    // with 1024 slots.
    if (m_table.empty())
        return false;
    // The mask works only because the table size is a power of two: it starts at 1024 and only
    // ever doubles.
    const size_t mask = m_table.size() - 1;
    // This is linear probing with wrap-around. It ends because growth keeps the table at most half
    // full, so an empty slot is always reached.
    for (slot = size_t(slotKey(hash, m_hashWidth)) & mask;; slot = (slot + 1) & mask) {
        const uint32_t v = m_table[slot];
        if (v == 0)
            return false;
        // A slot holds node + 1, so the stored bytes of that node are compared in full with the
        // key.
        if (std::memcmp(m_nodeHashes.data() + size_t(v - 1) * m_hashWidth, hash, size_t(m_hashWidth)) == 0)
            return true;
    }
}

std::optional<int> HistoryStore::indexOf(QStringView hash) const
{
    // The length is checked before decoding. A width of 0 means no record was parsed, and
    // characters outside Latin-1 become '?', which decodeHex rejects.
    if (m_hashWidth == 0 || hash.size() != m_hashWidth * 2)
        return std::nullopt;
    uint8_t bytes[32];
    if (!decodeHex(hash.toLatin1(), m_hashWidth, bytes))
        return std::nullopt;
    size_t slot = 0;
    if (!findSlot(bytes, slot))
        return std::nullopt;
    const int node = int(m_table[slot] - 1);
    // A node at or beyond size() is a parent outside the list and has no row.
    if (node >= size())
        return std::nullopt;
    return node;
}

Commit HistoryStore::commit(int row) const
{
    Commit c;
    c.hash = hash(row);
    // The prefix is cut from the hash just built, which spares a second hex encoding.
    c.shortHash = c.hash.left(m_shortLength[row]);
    c.message = message(row);
    c.author = author(row);
    c.authorEmail = authorEmail(row);
    c.date = date(row);
    c.parentHashes = parentHashes(row);
    return c;
}

QList<Commit> HistoryStore::commits() const
{
    QList<Commit> out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(commit(i));
    return out;
}

GitHistorySnapshot HistoryStore::snapshot() const
{
    GitHistorySnapshot s;
    s.commits = commits();
    s.referencesByHash = m_references;
    s.isTruncated = m_isTruncated;
    return s;
}

size_t HistoryStore::memoryUsage() const
{
    // Each vector's capacity is multiplied by its element size in bytes, which covers the reserve
    // slack as well as the used part.
    size_t bytes = m_nodeHashes.capacity() + m_table.capacity() * 4 + m_shortLength.capacity() + m_time.capacity() * 8
        + m_authorOf.capacity() * 4 + m_subjectOffset.capacity() * 4 + m_subjects.capacity()
        + m_parentOffset.capacity() * 4 + m_parents.capacity() * 4;
    for (const std::string &a : m_authors)
        bytes += sizeof(std::string) + (a.capacity() > 15 ? a.capacity() : 0);
    return bytes;
}

// ---- Parsing ------------------------------------------------------------------------------

HistoryStore::Parser::Parser(std::optional<int> limit)
    : m_store(std::make_unique<HistoryStore>())
    , m_limit(limit)
{
    // The first offset is 0, so each row adds only its end offset; m_parentOffset already starts
    // with {0}.
    m_store->m_subjectOffset.push_back(0);
    // 1024 slots give the power-of-two size that the probe mask needs.
    m_store->m_table.assign(1024, 0);
}

void HistoryStore::Parser::feed(QByteArrayView chunk)
{
    qsizetype start = 0;
    // The first separator in this chunk completes the carried record. For example, chunks "abc"
    // and "de\x1efg" give the record "abcde" and leave "fg" carried.
    if (!m_carry.isEmpty()) {
        const void *sep = std::memchr(chunk.data(), kRecordSeparator, size_t(chunk.size()));
        if (!sep) {
            m_carry.append(chunk);
            return;
        }
        const qsizetype at = static_cast<const char *>(sep) - chunk.data();
        m_carry.append(chunk.first(at));
        record(m_carry);
        m_carry.clear();
        start = at + 1;
    }
    const char *base = chunk.data();
    for (;;) {
        // Records that lie wholly inside the chunk go to record() as views, with no copy.
        const void *sep = std::memchr(base + start, kRecordSeparator, size_t(chunk.size() - start));
        if (!sep)
            break;
        const qsizetype at = static_cast<const char *>(sep) - base;
        record(chunk.sliced(start, at - start));
        start = at + 1;
    }
    // The tail has no separator yet, so it waits for the next feed or for finish().
    if (start < chunk.size())
        m_carry.append(chunk.sliced(start));
}

void HistoryStore::Parser::growTable()
{
    HistoryStore &s = *m_store;
    // Doubling keeps the size a power of two. Every node is placed again, because its slot depends
    // on the new mask.
    std::vector<uint32_t> table(s.m_table.size() * 2, 0);
    const size_t mask = table.size() - 1;
    for (uint32_t v : s.m_table) {
        if (v == 0)
            continue;
        size_t slot = size_t(slotKey(s.m_nodeHashes.data() + size_t(v - 1) * s.m_hashWidth, s.m_hashWidth)) & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = v;
    }
    s.m_table.swap(table);
}

uint32_t HistoryStore::Parser::internNode(const uint8_t *hash)
{
    HistoryStore &s = *m_store;
    size_t slot = 0;
    if (s.findSlot(hash, slot))
        return s.m_table[slot] - 1;
    // The new node's number is the count of hashes stored so far.
    const uint32_t node = uint32_t(s.m_nodeHashes.size() / size_t(s.m_hashWidth));
    s.m_nodeHashes.insert(s.m_nodeHashes.end(), hash, hash + s.m_hashWidth);
    // The slot is where the failed probe stopped, which is the empty slot for this hash.
    s.m_table[slot] = node + 1;
    // A new node starts as not being a row, since it may only ever appear as a parent.
    m_isRow.push_back(false);
    // The table grows once more than half of it is used: node 512 gives 513 * 2 = 1026 > 1024, so
    // the table becomes 2048 slots.
    if (size_t(node + 1) * 2 > s.m_table.size())
        growTable();
    return node;
}

uint32_t HistoryStore::Parser::internAuthor(std::string_view name, std::string_view email)
{
    // The key is built in a reused buffer; only a new author costs an allocation.
    m_authorKey.assign(name).push_back(kUnitSeparator);
    m_authorKey.append(email);
    auto it = m_authorIndex.find(std::string_view(m_authorKey));
    if (it != m_authorIndex.end())
        return it->second;
    const uint32_t index = uint32_t(m_store->m_authors.size());
    // A deque does not move existing strings on push_back, so the string_view keys in
    // m_authorIndex keep pointing at valid text.
    m_store->m_authors.push_back(m_authorKey);
    m_authorIndex.emplace(std::string_view(m_store->m_authors.back()), index);
    return index;
}

void HistoryStore::Parser::record(QByteArrayView raw)
{
    const QByteArrayView piece = trimmed(raw);
    if (piece.isEmpty())
        return;
    // The fields, by how they are used below: full hash, short hash, subject, author name, email,
    // seconds and the parent list.
    QByteArrayView fields[7];
    qsizetype start = 0;
    for (int f = 0; f < 7; ++f) {
        // A missing separator sets start to size + 1, so the next field returns here. A separator
        // at the very end still leaves an empty last field, such as a commit with no parents.
        if (start > piece.size())
            return; // fewer than seven fields
        const void *sep = std::memchr(piece.data() + start, kUnitSeparator, size_t(piece.size() - start));
        const qsizetype end = sep ? static_cast<const char *>(sep) - piece.data() : piece.size();
        fields[f] = piece.sliced(start, end - start);
        start = sep ? end + 1 : piece.size() + 1;
    }

    HistoryStore &s = *m_store;
    // The first record with a 40- or 64-digit hash fixes the width for the whole store; records
    // before it with other lengths are dropped.
    if (s.m_hashWidth == 0) {
        if (fields[0].size() == 40)
            s.m_hashWidth = 20;
        else if (fields[0].size() == 64)
            s.m_hashWidth = 32;
        else
            return;
    }
    uint8_t hash[32];
    if (!decodeHex(fields[0], s.m_hashWidth, hash))
        return;

    // The limit is checked only after the hash is valid, so malformed records never count toward
    // it.
    if (m_limit && m_seen >= *m_limit) {
        s.m_isTruncated = true;
        return;
    }
    const uint32_t node = internNode(hash);
    // A node first seen as a parent becomes a row here, at the position where it is listed.
    if (m_isRow[node])
        return; // git lists a commit once; a repeat would break row numbering
    m_isRow[node] = true;
    ++m_seen;
    m_nodeOfRow.push_back(node);

    // The value fits in uint8_t because it is capped at 64 digits.
    s.m_shortLength.push_back(uint8_t(std::min<qsizetype>(fields[1].size(), s.m_hashWidth * 2)));
    s.m_subjects.append(fields[2].data(), size_t(fields[2].size()));
    s.m_subjectOffset.push_back(uint32_t(s.m_subjects.size()));
    s.m_authorOf.push_back(internAuthor(std::string_view(fields[3].data(), size_t(fields[3].size())),
                                        std::string_view(fields[4].data(), size_t(fields[4].size()))));
    s.m_time.push_back(parseSeconds(fields[5]));

    const QByteArrayView parents = fields[6];
    qsizetype p = 0;
    // Parents are separated by single spaces. Empty pieces from doubled spaces and invalid hex are
    // skipped, and new parents are interned as non-row nodes.
    while (p < parents.size()) {
        qsizetype e = p;
        while (e < parents.size() && parents[e] != ' ')
            ++e;
        uint8_t parent[32];
        if (e > p && decodeHex(parents.sliced(p, e - p), s.m_hashWidth, parent))
            s.m_parents.push_back(internNode(parent));
        p = e + 1;
    }
    s.m_parentOffset.push_back(uint32_t(s.m_parents.size()));
}

HistoryStore HistoryStore::Parser::finish()
{
    // Handles a last record that arrived without a closing separator.
    if (!m_carry.isEmpty()) {
        record(m_carry);
        m_carry.clear();
    }
    HistoryStore &s = *m_store;
    // Renumber so that row r is node r and the parents outside the list come after.
    const uint32_t rows = uint32_t(m_nodeOfRow.size());
    const uint32_t nodes = s.m_hashWidth ? uint32_t(s.m_nodeHashes.size() / size_t(s.m_hashWidth)) : 0;
    std::vector<uint32_t> renumber(nodes, 0);
    // Rows are numbered in order of arrival, and every other node follows in intern order. For
    // example, rows at nodes 0 and 2 with node 1 only a parent give 0→0, 2→1 and 1→2.
    for (uint32_t r = 0; r < rows; ++r)
        renumber[m_nodeOfRow[r]] = r;
    uint32_t next = rows;
    for (uint32_t n = 0; n < nodes; ++n)
        if (!m_isRow[n])
            renumber[n] = next++;
    std::vector<uint8_t> hashes(s.m_nodeHashes.size());
    for (uint32_t n = 0; n < nodes; ++n)
        std::memcpy(hashes.data() + size_t(renumber[n]) * s.m_hashWidth,
                    s.m_nodeHashes.data() + size_t(n) * s.m_hashWidth, size_t(s.m_hashWidth));
    s.m_nodeHashes.swap(hashes);
    // Slots stay where they are because a slot depends only on the hash bytes; only the stored
    // number changes.
    for (uint32_t &v : s.m_table)
        if (v != 0)
            v = renumber[v - 1] + 1;
    for (uint32_t &p : s.m_parents)
        p = renumber[p];

    s.m_subjects.shrink_to_fit();
    s.m_parents.shrink_to_fit();
    s.m_time.shrink_to_fit();
    s.m_authorOf.shrink_to_fit();
    s.m_subjectOffset.shrink_to_fit();
    s.m_parentOffset.shrink_to_fit();
    s.m_shortLength.shrink_to_fit();

    // The author index is cleared before the move, since its views point into the store's strings.
    m_authorIndex.clear();
    m_nodeOfRow.clear();
    m_isRow.clear();
    HistoryStore out = std::move(s);
    // A fresh store keeps m_store non-null, because isCutOff dereferences it.
    m_store = std::make_unique<HistoryStore>();
    return out;
}
