/*
 * Builds a quick-action button from a horizontal layout: an accent symbol, the title and, for the
 * row look, a chevron. The action's title also serves as the accessible name and tool tip. The
 * title label may shrink to nothing inside the layout. sizeHint adds the title's text advance
 * back, so the button still asks for room for the whole title.
 */
#include "Views/AI/QuickActionButton.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"

#include <QHBoxLayout>
#include <QLabel>

QuickActionButton::QuickActionButton(QuickAction action, Look look, QWidget *parent)
    : QPushButton(parent)
    , m_action(action)
    , m_title(new QLabel(title(action), this))
{
    setAccessibleName(title(action));
    setToolTip(title(action));
    setFlat(look == Look::row);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    const int vertical = look == Look::row ? 5 : 10;
    // Row look: margins of 4 at the sides and 5 above and below; bordered look: 10 on every side.
    row->setContentsMargins(look == Look::row ? 4 : 10, vertical, look == Look::row ? 4 : 10, vertical);
    row->setSpacing(6);
    auto *symbol = new SymbolLabel(::icon(action), ViewPalette::accent, 15, this);
    if (look == Look::row)
        symbol->setFixedWidth(22);
    row->addWidget(symbol);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(12));
    m_title->setMinimumWidth(0);
    // An ignored horizontal policy lets the layout squeeze the label below its text, down to zero
    // width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    if (look == Look::row)
        row->addWidget(new SymbolLabel(QStringLiteral("chevron.right"), ViewPalette::tertiaryText, 10, this));
    // The labels let every click through to the button.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString QuickActionButton::titleText() const
{
    return m_title->text();
}

QSize QuickActionButton::sizeHint() const
{
    // The layout's hint leaves out the shrinkable title's width, so the title's advance is added
    // on.
    return layout()->sizeHint().expandedTo(QSize(0, 0)) + QSize(Fonts::advance(m_title->text(), m_title->font()), 0);
}

QSize QuickActionButton::minimumSizeHint() const
{
    // Never narrower than 60, however long the title; the height is the layout's minimum.
    return QSize(60, layout()->minimumSize().height());
}
