#include "App/RavidivAboutView.h"

#include "App/RavidivAboutText.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/RavidivAppVersion.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Built from the view kit alone: fonts, the capsule, secondary texts, a divider and a
// named hue from the palette.
RavidivAboutView::RavidivAboutView(QWidget *parent)
    : QWidget(parent)
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    // Requested at this widget's device pixel ratio, so the 112-point logo stays sharp on
    // high-density screens.
    logo->setPixmap(SymbolIcon::logo(QSize(112, 112), devicePixelRatioF()));
    logo->setContentsMargins(8, 8, 8, 8);

    auto *name = new QLabel(RavidivAboutText::name, this);
    // Plain text, so the name is never read as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setFont(Fonts::ui(26, QFont::Bold));

    m_version = new CapsuleLabel(8, 3, 0.18, 9, this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setText(RavidivAppVersion::current());
    m_version->setFont(Fonts::monospace(11));

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    nameRow->addWidget(name, 0, Qt::AlignBaseline);
    nameRow->addWidget(m_version, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);

    auto *summary = new QLabel(RavidivAboutText::summary, this);
    summary->setWordWrap(true);
    ViewPalette::makeSecondary(summary);

    auto *link = new QToolButton(this);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setAutoRaise(true);
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The icon colour is resolved against the palette once, at construction.
    link->setIcon(SymbolIcon::icon(QStringLiteral("link"), ColorPalette::systemPurple().resolve(palette())));
    link->setText(RavidivAboutText::homePageLabel());
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QToolButton::clicked, this, [this] {
        // An empty opener makes the link do nothing.
        if (m_openURL)
            m_openURL(RavidivAboutText::homePage());
    });

    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(9);
    textColumn->addLayout(nameRow);
    textColumn->addWidget(summary);
    textColumn->addWidget(link, 0, Qt::AlignLeft);

    auto *header = new QHBoxLayout;
    header->setSpacing(22);
    header->addWidget(logo, 0, Qt::AlignVCenter);
    header->addLayout(textColumn, 1);

    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("copyrightLabel"));
    ViewPalette::makeSecondary(m_copyright);

    // Created without a parent; setWidget hands it to the scroll area.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(22);
    column->addLayout(header);
    column->addWidget(new Divider(page));
    column->addStretch(1);
    column->addWidget(m_copyright);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport width and horizontal scrolling is off, so the summary wraps
    // instead of widening the page.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    refreshFooter();
}

void RavidivAboutView::showEvent(QShowEvent *event)
{
    // The opener only hides this window on close, so refreshing here keeps the year right when it
    // is shown again later.
    refreshFooter();
    QWidget::showEvent(event);
}

void RavidivAboutView::refreshFooter()
{
    m_copyright->setText(RavidivAboutText::copyright(QDate::currentDate().year()));
}
