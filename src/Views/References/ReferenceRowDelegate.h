#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/References/ReferenceListModel.h"

// Paints a reference row: the tinted symbol in an 18-point column, the title (with its
// badge beside it, or at the trailing edge) above the one-line detail, and the trailing
// hash and date; every other row on a faint band when the style asks for it (the band
// follows the palette, where the style's own alternate colour is a fixed grey).
class ReferenceRowDelegate : public RowDelegate<ReferenceListModel>
{
    Q_OBJECT

public:
    struct Style
    {
        int verticalPadding = 3; // extra space above and below the two lines
        int lineSpacing = 3; // between title and detail
        int spacing = 9; // between symbol, text and trailing items
        bool badgeTrailing = false; // the badge at the end of the row instead of after the title
        bool alternatingRows = false; // the list view marks every other row, painted on a faint band
    };

    ReferenceRowDelegate(const ReferenceListModel *model, Style style, QObject *parent = nullptr);

    static QFont titleFont(QFont::Weight weight);
    static QFont detailFont();

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ReferenceRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ReferenceRow &row) const override;

private:
    Style m_style;
};
