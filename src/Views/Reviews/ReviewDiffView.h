#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

// A request's unified diff as it came from the host: one numbered row per line, "+" lines
// green, "-" lines red and "@@" lines blue, in monospace 11. At most 520 points high and
// scrolling both ways; only the rows in view are painted, from rows prepared once, so a
// diff of 20,000 lines shows at once. Text can be selected with the mouse (Shift extends,
// a double click takes the line) and copied; Ctrl+A selects everything.
class ReviewDiffView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int maximumViewHeight = 520;
    static constexpr int verticalPadding = 8;
    static constexpr int numberWidth = 48;
    static constexpr int numberSpacing = 8;
    static constexpr int minimumTextWidth = 760;

    enum class Tint { none, added, removed, hunk };

    explicit ReviewDiffView(QWidget *parent = nullptr);

    void setText(const QString &diff);

    // Lines as shown: a break at every line feed, carriage return, U+0085, U+2028 and U+2029,
    // a carriage return and line feed being one break; a final break leaves an empty last line.
    static QStringList lines(const QString &diff);
    // "+" but not "+++", "-" but not "---", "@@"; anything else none.
    static Tint tint(const QString &line);

    int lineCount() const { return int(m_rows.size()); }
    // The row's text as painted (one blank for an empty line).
    QString lineText(int row) const { return m_rows[size_t(row)].text; }
    int rowHeight() const { return m_rowHeight; }

    QString selectedText() const;
    void selectAll();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Row
    {
        QString text; // one blank for an empty line, so its row keeps its height
        bool empty = false;
        bool plain = true; // single-cell characters only: columns are character counts
        Tint tint = Tint::none;
    };
    // A place in the text: a row and a character index in it.
    struct Place
    {
        int row = 0;
        int column = 0;
        bool operator==(const Place &) const = default;
        bool operator<(const Place &other) const
        {
            return row < other.row || (row == other.row && column < other.column);
        }
    };

    int textLeft() const { return numberWidth + numberSpacing; }
    qreal xOfColumn(const Row &row, int column) const;
    Place placeAt(const QPoint &point) const;
    void updateScrollBars();
    void updateHeight();

    std::vector<Row> m_rows;
    QFont m_font;
    qreal m_charWidth = 7;
    int m_rowHeight = 16;
    int m_contentWidth = 0;
    Place m_anchor;
    Place m_cursor;
};
