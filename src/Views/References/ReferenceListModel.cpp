/*
 * Resolves reference tints against a palette, and exposes a ReferenceRow's title and tool tip
 * through the standard item roles.
 */
#include "Views/References/ReferenceListModel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/ViewPalette.h"

QColor referenceTintColor(ReferenceTint tint, const QPalette &palette)
{
    // Resolved on every call against the palette passed in, so the colours follow it. secondary,
    // or any value not listed, gives the secondary text colour.
    switch (tint) {
    case ReferenceTint::green: return ColorPalette::systemGreen().resolve(palette);
    case ReferenceTint::orange: return ColorPalette::systemOrange().resolve(palette);
    case ReferenceTint::indigo: return ColorPalette::systemIndigo().resolve(palette);
    case ReferenceTint::purple: return ColorPalette::systemPurple().resolve(palette);
    case ReferenceTint::accent: return ViewPalette::accent(palette);
    case ReferenceTint::secondary: break;
    }
    return ViewPalette::secondaryText(palette);
}

ReferenceListModel::ReferenceListModel(QObject *parent)
    : KeyedListModel<ReferenceRow>(parent)
{
}

QVariant ReferenceListModel::rowData(const ReferenceRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.title;
    // An empty tool tip gives an invalid value, so no tip appears. Other text goes through
    // PlainToolTip::text.
    case Qt::ToolTipRole: return row.toolTip.isEmpty() ? QVariant() : QVariant(PlainToolTip::text(row.toolTip));
    default: return {};
    }
}
