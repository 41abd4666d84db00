#pragma once

#include "Views/Common/KeyedListModel.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

// The hues a reference row paints its symbol and badge in; worked out from the palette at
// paint time, so a switch between light and dark follows.
enum class ReferenceTint { secondary, accent, green, orange, indigo, purple };

QColor referenceTintColor(ReferenceTint tint, const QPalette &palette);

// The text, or `fallback` when there is none or it is empty (git lists an empty subject as
// an empty field).
inline QString textOr(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

// One row of a reference list (a branch, remote, remote branch, tag or worktree), prepared
// by its screen: a symbol, a title with an optional badge, a detail line, and up to two
// trailing texts. Keyed by the name or path the screen selects by.
struct ReferenceRow
{
    QString id;
    QString symbol;
    ReferenceTint symbolTint = ReferenceTint::secondary;
    QString title;
    QFont::Weight titleWeight = QFont::Normal;
    QString badge; // "当前", green on a faint green capsule
    QString detail; // secondary, one line
    bool elideDetailInMiddle = false; // addresses keep both ends
    QString trailing; // a short hash: monospaced, tertiary
    QString trailingDate; // secondary, after the hash
    QString toolTip; // plain text

    QString key() const { return id; }
    bool operator==(const ReferenceRow &) const = default;
};

// The rows of one reference list; a snapshot change moves, inserts and removes rows in
// place so the selection and scroll position stay.
// The rows of `items`, in their order.
template<typename Item, typename MakeRow> QList<ReferenceRow> referenceRows(const QList<Item> &items, MakeRow makeRow)
{
    QList<ReferenceRow> rows;
    rows.reserve(items.size());
    for (const Item &item : items)
        rows.append(makeRow(item));
    return rows;
}

class ReferenceListModel : public KeyedListModel<ReferenceRow>
{
    Q_OBJECT

public:
    explicit ReferenceListModel(QObject *parent = nullptr);

protected:
    QVariant rowData(const ReferenceRow &row, int role) const override;
};
