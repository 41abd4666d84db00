#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/History/ChangedFileListModel.h"

// A changed file of the split view: status symbol, the path cut in the middle with the old
// path below it after a rename, and "+n −n" when both counts are known.
class ChangedFileDiffRowDelegate : public RowDelegate<ChangedFileListModel>
{
public:
    explicit ChangedFileDiffRowDelegate(const ChangedFileListModel *model, QObject *parent = nullptr);

    // "+n" and "−n" (U+2212) 4 points apart in the 10-point monospaced font.
    static qreal countsWidth(const ChangedFile &file);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ChangedFileDiffRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ChangedFileDiffRow &row) const override;
};
