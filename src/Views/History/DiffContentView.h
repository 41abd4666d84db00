#pragma once

#include "Models/GitRecords.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <vector>

class EmptyStateView;

// One file diff as rows of old and new line numbers, a sign (a combined diff's marker
// columns for a conflicted file) and the text, tinted by line type, scrolling both ways without wrapping. Only the rows in view are painted, from row
// data prepared once per diff, so a diff of tens of thousands of lines scrolls smoothly.
// A diff without lines shows its empty-state message instead. Read-only: no selection.
// It takes the focus on a click; arrows, pages, Home and End (also with Ctrl) move it.
class DiffContentView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 20;
    static constexpr int gutterNumberWidth = 44;
    static constexpr int gutterInset = 7;
    static constexpr int gutterWidth = gutterNumberWidth + gutterInset; // each of the two
    static constexpr int prefixWidth = 22;
    static constexpr int textLeft = 2 * gutterWidth + prefixWidth;
    static constexpr int textTrailingInset = 12;

    explicit DiffContentView(QWidget *parent = nullptr);
    explicit DiffContentView(const FileDiff &diff, QWidget *parent = nullptr);
    ~DiffContentView() override;

    void setDiff(const FileDiff &diff);
    const FileDiff &diff() const { return m_diff; }

    // Shown in place of the rows while the diff has none.
    void setEmptyMessage(const QString &title, const QString &detail, const QString &systemImage);
    EmptyStateView *emptyMessage() const { return m_emptyMessage; }

    // The prepared texts of a row, as painted.
    int rowCount() const { return int(m_rows.size()); }
    QString oldNumberText(int row) const { return numberText(m_rows[size_t(row)].oldNumber); }
    QString newNumberText(int row) const { return numberText(m_rows[size_t(row)].newNumber); }
    QString prefixText(int row) const;
    QString rowText(int row) const { return m_rows[size_t(row)].text; }
    // Width of the block the rows span (the horizontal scroll range plus the view).
    int contentWidth() const { return m_contentWidth; }

    static QString prefix(DiffLineType type);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        qint64 oldNumber = -1; // -1: none
        qint64 newNumber = -1;
        QString text; // the stored content; one blank when empty
        bool plain = true; // no tab, no wide or combining character: columns are char counts
        DiffLineType type = DiffLineType::context;
        QString sign; // drawn before an added or removed line: "+", "−", or a combined diff's columns
    };

    // Numbers are formatted when painted: only the rows in view ever need the text.
    static QString numberText(qint64 number) { return number < 0 ? QString() : QString::number(number); }
    void prepareRows();
    void updateScrollBars();
    void updateEmptyState();

    FileDiff m_diff;
    std::vector<Row> m_rows;
    int m_contentWidth = 0;
    QFont m_numberFont;
    QFont m_textFont;
    QFont m_prefixFont;
    qreal m_charWidth = 7;
    EmptyStateView *m_emptyMessage;
};
