#include "Views/Shell/ContentView.h"

#include "App/ProjectWindowContext.h"
#include "App/ProjectWindowMetrics.h"
#include "App/RavidivAppVersion.h"
#include "Platform/Gui/SymbolIcon.h"

#include <QLabel>
#include <QVBoxLayout>

ContentView::ContentView(ProjectWindowContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("contentView"));
    setMinimumSize(ProjectWindowMetrics::minimumSize);

    auto *logo = new QLabel(this);
    logo->setPixmap(SymbolIcon::logo(QSize(96, 96), devicePixelRatioF()));

    auto *name = new QLabel(QStringLiteral("Ravidiv"), this);
    name->setObjectName(QStringLiteral("programNameLabel"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.2);
    nameFont.setBold(true);
    name->setFont(nameFont);

    auto *subtitle = new QLabel(QStringLiteral("跨项目工作台"), this);
    subtitle->setForegroundRole(QPalette::PlaceholderText);

    auto *version = new QLabel(RavidivAppVersion::current(), this);
    version->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
