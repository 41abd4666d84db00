/*
 * Turns ChangeRequest values into list rows once, when they are set, and answers the view's roles
 * from those stored rows. ChangeRequestRow::of works out the subtitle, icon names and decision
 * title up front, so rowData only reads fields.
 */
#include "Views/Reviews/ChangeRequestListModel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Views/Reviews/ReviewStyle.h"

ChangeRequestRow ChangeRequestRow::of(const ChangeRequest &request)
{
    ChangeRequestRow row;
    row.request = request;
    // No grouping: "#1234", never "#1,234".
    row.subtitle = u'#' + QString::number(request.id.number) + QStringLiteral(" · ") + request.sourceBranch
        + QStringLiteral(" → ") + request.targetBranch;
    row.lifecycleIcon = ReviewStyle::lifecycleIconName(request.lifecycleState);
    row.decisionTitle = title(request.reviewDecision);
    row.decisionIcon = ReviewStyle::reviewDecisionIconName(request.reviewDecision);
    return row;
}

void ChangeRequestListModel::setRequests(const QList<ChangeRequest> &requests)
{
    QList<ChangeRequestRow> rows;
    rows.reserve(requests.size());
    for (const ChangeRequest &request : requests)
        rows.append(ChangeRequestRow::of(request));
    // The rows are built in a local list and handed over in one setRows call.
    setRows(std::move(rows));
}

QVariant ChangeRequestListModel::rowData(const ChangeRequestRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    // Display and accessible text share the title, and screen readers get the subtitle as the
    // description.
    case Qt::AccessibleTextRole: return row.request.title;
    // The whole title and branches, which the row may have cut.
    case Qt::ToolTipRole: return PlainToolTip::text(row.request.title + u'\n' + row.subtitle);
    case Qt::AccessibleDescriptionRole: return row.subtitle;
    // Every other role gives an empty QVariant, including decoration; the icon names stored in the
    // row are not returned here.
    default: return {};
    }
}
