#pragma once

#include "Models/ChangeRequest.h"
#include "Views/Common/KeyedListModel.h"

#include <QDateTime>
#include <QString>

// One request of the list, prepared for painting: the texts the row draws and the states
// that pick its symbols and tints. Keyed by the request's id on its host.
struct ChangeRequestRow
{
    ChangeRequest request;
    // "#1234 · feature/x → main"
    QString subtitle;
    QString lifecycleIcon;
    QString decisionTitle;
    QString decisionIcon;

    static ChangeRequestRow of(const ChangeRequest &request);

    QString key() const { return request.id.id(); }
    bool operator==(const ChangeRequestRow &) const = default;
};

// The requests of the review list in the view model's order.
class ChangeRequestListModel : public KeyedListModel<ChangeRequestRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setRequests(const QList<ChangeRequest> &requests);

protected:
    QVariant rowData(const ChangeRequestRow &row, int role) const override;
};
