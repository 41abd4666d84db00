#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/History/ChangedFileListModel.h"

#include <QColor>
#include <QPalette>

// A changed file of the commit detail: the status symbol in its colour (orange modified,
// green added, red deleted, blue renamed, grey untracked), the path, and "+n" in green and
// "-n" in red when both counts are known.
class ChangedFileRowDelegate : public RowDelegate<ChangedFileListModel>
{
public:
    static constexpr int height = 22;

    explicit ChangedFileRowDelegate(const ChangedFileListModel *model, QObject *parent = nullptr);

    static QString symbol(FileStatus status);
    static QColor tint(FileStatus status, const QPalette &palette);
    // "+3" and "-0"; empty when a count is unknown.
    static std::pair<QString, QString> counts(const ChangedFile &file);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ChangedFileDiffRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ChangedFileDiffRow &row) const override;
};
