#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTableModel.h"
#include "Views/History/HistoryPullToRefreshLogic.h"

#include <QTableView>

#include <optional>

class GitHistoryHeaderView;
class HistoryPullIndicator;
class QMenu;
class QTimer;
class UserDefaults;

// The commit table of the history screen: the laid-out history as rows of graph,
// description with badges, author, date and short hash under five resizable columns.
// The selection (a full hash), the search text and every operation belong to the screen;
// the table reports what the user asks for through its signals.
class GitHistoryTable : public QTableView
{
    Q_OBJECT

public:
    // `defaults` keeps the five column widths ("history.column.*").
    explicit GitHistoryTable(UserDefaults &defaults, QWidget *parent = nullptr);

    void setContent(GitHistoryTableContent content);
    GitHistoryTableModel *historyModel() const { return m_model; }
    GitHistoryHeaderView *historyHeader() const { return m_header; }

    // The screen's selection; selecting a hash scrolls its row into view by the least amount.
    void setSelectedHash(const std::optional<QString> &hash);
    const std::optional<QString> &selectedHash() const { return m_selectedHash; }
    void setSearchText(const QString &text);
    void setCurrentCommitHash(const std::optional<QString> &hash);
    // True while an operation runs or no repository is open: the operation items are disabled.
    void setRunningOperation(bool running);
    void setPullRefreshing(bool refreshing);
    bool isPullRefreshing() const { return m_isPullRefreshing; }

    GitHistoryColumnLayout columnLayout() const;

    // The context menu of a row, as a right click opens it (the caller owns it).
    QMenu *createContextMenu(int row, QWidget *parent = nullptr);

    // How far the list is pulled past its top; fed by wheel and touchpad overscroll.
    void setPullDistance(double distance);
    double pullDistance() const { return m_pullDistance; }
    const HistoryPullToRefreshLogic &pullLogic() const { return m_pullLogic; }
    HistoryPullIndicator *pullIndicator() const { return m_indicator; }

    // In viewport coordinates: the centre of a row's node and its overflow badge, if any.
    QPointF nodeCentre(int row) const;
    std::optional<QRect> overflowBadgeRect(int row) const;

    static constexpr int indicatorTop = 34;

    // The table fills what it is given; asking the item view would add up every row.
    QSize sizeHint() const override { return {640, 330}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

signals:
    void selectedHashChanged(const std::optional<QString> &hash);
    void operationRequested(GitHistoryOperation operation, const Commit &commit);
    // A double-click on a graph node: the row's references in the loader's order.
    void checkoutRequested(const QList<GitReference> &references, const Commit &commit);
    void pullToRefreshRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void updateColumnLayout();
    void storeWidth(int column, double width);
    void applySelection(bool scroll);
    void userSelectionChanged();
    void scrollRowIntoView(int row);
    void selectRow(int row);
    void placeIndicator();
    void showReferences(int row);

    UserDefaults &m_defaults;
    GitHistoryTableModel *m_model;
    GitHistoryHeaderView *m_header;
    HistoryPullIndicator *m_indicator;
    QTimer *m_pullRelease;
    std::optional<QString> m_selectedHash;
    std::optional<QString> m_currentCommitHash;
    bool m_isRunningOperation = false;
    bool m_isPullRefreshing = false;
    bool m_applyingSelection = false;
    double m_pullDistance = 0;
    HistoryPullToRefreshLogic m_pullLogic;
};
