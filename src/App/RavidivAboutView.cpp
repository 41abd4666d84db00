#include "App/RavidivAboutView.h"

#include "App/RavidivAboutText.h"
#include "Utilities/RavidivAppVersion.h"
#include "Platform/Gui/SymbolIcon.h"

#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

RavidivAboutView::RavidivAboutView(QWidget *parent)
    : QWidget(parent), m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPixmap(SymbolIcon::logo(QSize(112, 112), devicePixelRatioF()));
    logo->setContentsMargins(8, 8, 8, 8);

    auto *name = new QLabel(RavidivAboutText::name, this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.0);
    nameFont.setBold(true);
    name->setFont(nameFont);

    m_version = new QLabel(RavidivAppVersion::current(), this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setForegroundRole(QPalette::PlaceholderText);
    m_version->setContentsMargins(8, 3, 8, 3);
    m_version->setStyleSheet(QStringLiteral("QLabel { background: rgba(128,128,128,0.18); border-radius: 9px; }"));
    QFont mono = m_version->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(mono.pointSizeF() * 0.85);
    m_version->setFont(mono);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    nameRow->addWidget(name, 0, Qt::AlignBaseline);
    nameRow->addWidget(m_version, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);

    auto *summary = new QLabel(RavidivAboutText::summary, this);
    summary->setWordWrap(true);
    summary->setForegroundRole(QPalette::PlaceholderText);

    auto *link = new QToolButton(this);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setAutoRaise(true);
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setIcon(SymbolIcon::icon(QStringLiteral("link"), QColor(0xAF, 0x52, 0xDE)));
    link->setText(RavidivAboutText::homePageLabel());
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QToolButton::clicked, this, [this] {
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

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("copyrightLabel"));
    m_copyright->setForegroundRole(QPalette::PlaceholderText);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(22);
    column->addLayout(header);
    column->addWidget(divider);
    column->addStretch(1);
    column->addWidget(m_copyright);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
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
    refreshFooter();
    QWidget::showEvent(event);
}

void RavidivAboutView::refreshFooter()
{
    m_copyright->setText(RavidivAboutText::copyright(QDate::currentDate().year()));
}
