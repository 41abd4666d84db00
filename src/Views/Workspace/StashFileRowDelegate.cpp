#include "Views/Workspace/StashFileRowDelegate.h"

#include "Views/Workspace/StashFileListModel.h"
#include "Views/Workspace/WorkingTreeChangeListItem.h"
#include "Views/Workspace/WorkspaceGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const GitStashFile *fileOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const StashFileListModel *>(index.model());
    return model ? model->fileAt(index) : nullptr;
}

bool showsOldPath(const GitStashFile &file)
{
    return file.oldPath && *file.oldPath != file.path;
}

} // namespace

StashFileRowDelegate::StashFileRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize StashFileRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GitStashFile *file = fileOf(index);
    int height = 6 + QFontMetrics(WorkspaceGlyphs::monospaceFont(11)).height();
    if (file && showsOldPath(*file))
        height += 2 + QFontMetrics(WorkspaceGlyphs::uiFont(10)).height();
    return {option.rect.width(), qMax(28, height + 6)};
}

void StashFileRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GitStashFile *file = fileOf(index);
    if (!file)
        return;
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected) {
        QColor fill = palette.color(QPalette::Highlight);
        fill.setAlphaF(0.18);
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 5, 5);
        painter->fillPath(path, fill);
    }
    const QRect content = option.rect.adjusted(10, 3, -10, -3);
    const QRectF icon(content.left(), content.center().y() - 7, 16, 14);
    WorkspaceGlyphs::paintStatusIcon(painter, icon, file->status, palette);

    int right = content.right();
    if (file->additions && file->deletions) {
        const qreal width = WorkspaceGlyphs::lineCountsWidth(*file->additions, *file->deletions);
        WorkspaceGlyphs::paintLineCounts(painter, QRectF(right - width, content.top(), width, content.height()),
                                         *file->additions, *file->deletions, palette);
        right -= int(width) + 4;
    }

    const int left = content.left() + 16 + 8;
    const QFont pathFont = WorkspaceGlyphs::monospaceFont(11);
    const QFontMetrics pathMetrics(pathFont);
    const bool old = showsOldPath(*file);
    const QFont oldFont = WorkspaceGlyphs::uiFont(10);
    const QFontMetrics oldMetrics(oldFont);
    const int block = pathMetrics.height() + (old ? 2 + oldMetrics.height() : 0);
    int y = content.center().y() - block / 2;
    painter->setFont(pathFont);
    painter->setPen(palette.color(QPalette::WindowText));
    painter->drawText(QRect(left, y, right - left, pathMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      pathMetrics.elidedText(file->path, Qt::ElideMiddle, right - left));
    if (old) {
        y += pathMetrics.height() + 2;
        painter->setFont(oldFont);
        painter->setPen(WorkspaceGlyphs::secondaryColor(palette));
        painter->drawText(QRect(left, y, right - left, oldMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          oldMetrics.elidedText(QStringLiteral("原路径：") + *file->oldPath, Qt::ElideMiddle,
                                                right - left));
    }
    painter->restore();
}
