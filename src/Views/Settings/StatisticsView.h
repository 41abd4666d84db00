#pragma once

#include "Models/Statistics.h"
#include "Views/Shell/ScreenPage.h"

#include <QList>
#include <QPair>
#include <QRect>

class AppColor;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SegmentedControl;
class Spinner;
class StatisticsViewModel;

// The activity trend: one bar per entry, 20 wide and twice its value tall, on a common
// bottom line 4 apart, its label under it.
class ActivityBars : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityBars(QWidget *parent = nullptr);

    void setData(const QList<ActivityData> &data);
    // Each entry's label and bar, left to right.
    QList<QPair<QString, QRect>> bars() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ActivityData> m_data;
};

// The team statistics screen: a period picker, four summary cards, the contributor ranking
// and the activity trend, over its own view model's sample. No window presents it.
class StatisticsView : public ScreenPage
{
    Q_OBJECT

public:
    // `viewModel` is owned by the screen; none: one over the system's random source.
    explicit StatisticsView(StatisticsViewModel *viewModel = nullptr, QWidget *parent = nullptr);
    ~StatisticsView() override;

    QString title() const override { return QStringLiteral("统计分析"); }

    StatisticsViewModel *viewModel() const { return m_viewModel; }
    SegmentedControl *periodPicker() const { return m_periods; }
    StatisticsPeriod selectedPeriod() const { return m_selectedPeriod; }
    // The four cards' values, in order.
    QList<QLabel *> cardValues() const { return m_cardValues; }
    // The ranks of the shown rows ("#1"…).
    QList<QLabel *> rankLabels() const;
    Spinner *contributorSpinner() const { return m_contributorSpinner; }
    ActivityBars *activityBars() const { return m_bars; }
    QWidget *contributorArea() const;
    QWidget *activityArea() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCard(const QString &title, const QString &symbol, const AppColor &color);
    void updateOverview();
    void updateContributors();
    void updateActivity();

    StatisticsViewModel *m_viewModel;
    StatisticsPeriod m_selectedPeriod = StatisticsPeriod::weekly;
    SegmentedControl *m_periods = nullptr;
    QList<QLabel *> m_cardValues;
    QStackedWidget *m_contributorPages = nullptr;
    Spinner *m_contributorSpinner = nullptr;
    QLabel *m_noContributors = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QStackedWidget *m_activityPages = nullptr;
    ActivityBars *m_bars = nullptr;
};
