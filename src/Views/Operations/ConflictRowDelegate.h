#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Operations/ConflictListModel.h"

// Paints the conflict list: a file's path as its section header, and each block as the
// authors (when known) and both sides' text whole, in monospace on a faint blue and orange.
// The row of a file's buttons is left to the widget the screen puts there.
class ConflictRowDelegate : public RowDelegate<ConflictListModel>
{
    Q_OBJECT

public:
    explicit ConflictRowDelegate(const ConflictListModel *model, QObject *parent = nullptr);

    static constexpr int horizontalInset = 16;
    static constexpr int actionsRowHeight = 40;

    // The height of a side's text box at this width: every line, wrapped, with its padding.
    static int sideBoxHeight(const QString &text, int width);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ConflictRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ConflictRow &row) const override;

private:
    void paintHunk(QPainter *painter, const QRect &rect, const ConflictHunk &hunk, const QPalette &palette) const;
    static int hunkHeight(const ConflictHunk &hunk, int width);
};
