/*
 * Builds a fixed card for one tip: a header row of icon, bold title and close button, the wrapped
 * description below it, and a shortcut row only when the tip carries one. Nothing changes after
 * construction. The close button's only effect is to call the callback it was given, so the caller
 * decides what dismissing means, such as hiding or deleting the card.
 */
#include "Views/Shell/FeatureTipView.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FeatureTipView::FeatureTipView(const FeatureTip &tip, std::function<void()> onDismiss, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("featureTipCard"));
    setMaximumWidth(300);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setStyleSheet(QStringLiteral("#featureTipCard { border-radius: 12px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    // The shadow colour is read from the palette once, here, with alpha 60 of 255 (about 24%
    // opacity), so it does not follow a later palette change.
    QColor shade = palette().color(QPalette::Shadow);
    shade.setAlpha(60);
    shadow->setColor(shade);
    setGraphicsEffect(shadow);

    auto *icon = new QLabel(this);
    // Rendered at the widget's device pixel ratio, so at ratio 2 the 18 by 18 logical icon is
    // drawn from a 36 by 36 pixmap and stays sharp.
    icon->setPixmap(
        SymbolIcon::pixmap(tip.icon, QSize(18, 18), palette().color(QPalette::Highlight), devicePixelRatioF()));
    auto *title = new QLabel(tip.title, this);
    // Plain text, so markup-like characters in a tip title are shown as typed rather than read as
    // rich text.
    title->setTextFormat(Qt::PlainText);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dismissTipButton"));
    close->setAutoRaise(true);
    close->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), palette().color(QPalette::PlaceholderText)));
    // The callback is copied into the lambda; a null callback turns the click into a no-op instead
    // of a call on an empty std::function.
    connect(close, &QToolButton::clicked, this, [onDismiss] {
        if (onDismiss)
            onDismiss();
    });

    auto *header = new QHBoxLayout;
    header->addWidget(icon);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(close);

    auto *description = new QLabel(tip.description, this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setForegroundRole(QPalette::PlaceholderText);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addLayout(header);
    column->addWidget(description);

    // The shortcut is optional; it is dereferenced only inside this check, and tips without one
    // get no row at all.
    if (tip.shortcut) {
        auto *caption = new QLabel(QStringLiteral("快捷键:"), this);
        caption->setObjectName(QStringLiteral("shortcutCaption"));
        caption->setForegroundRole(QPalette::PlaceholderText);
        auto *keys = new QLabel(*tip.shortcut, this);
        keys->setTextFormat(Qt::PlainText);
        keys->setObjectName(QStringLiteral("shortcutKeys"));
        keys->setContentsMargins(6, 2, 6, 2);
        keys->setAutoFillBackground(true);
        keys->setBackgroundRole(QPalette::Button);
        QFont medium = keys->font();
        medium.setWeight(QFont::Medium);
        keys->setFont(medium);
        auto *row = new QHBoxLayout;
        row->addWidget(caption);
        row->addWidget(keys);
        row->addStretch(1);
        column->addLayout(row);
    }
}
