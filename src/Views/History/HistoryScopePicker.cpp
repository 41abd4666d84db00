/*
 * A SegmentedControl with one segment per GitHistoryScope, in allCases order. Segment indices and
 * scopes are converted both ways through that same list, so titles, signals and setters all depend
 * on one order.
 */
#include "Views/History/HistoryScopePicker.h"

namespace {

QStringList titles()
{
    QStringList texts;
    // Segment i is titled after the i-th scope, which is what the index lookups below rely on.
    for (GitHistoryScope scope : allCases<GitHistoryScope>())
        texts << title(scope);
    return texts;
}

} // namespace

HistoryScopePicker::HistoryScopePicker(QWidget *parent)
    : SegmentedControl(titles(), 190, parent)
{
    setObjectName(QStringLiteral("historyScopePicker"));
    setAccessibleName(QStringLiteral("历史范围"));
    setToolTip(QStringLiteral("历史范围"));
    connect(this, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { emit scopeChanged(allCases<GitHistoryScope>().at(index)); });
}

GitHistoryScope HistoryScopePicker::scope() const
{
    return allCases<GitHistoryScope>().at(currentIndex());
}

void HistoryScopePicker::setScope(GitHistoryScope scope)
{
    setCurrentIndex(int(allCases<GitHistoryScope>().indexOf(scope)));
}

QAbstractButton *HistoryScopePicker::segment(GitHistoryScope scope) const
{
    return SegmentedControl::segment(int(allCases<GitHistoryScope>().indexOf(scope)));
}
