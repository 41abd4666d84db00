/*
 * Builds the home board's header row in a wide or compact form. The row holds scope pickers,
 * repository and platform filters for the inbox, a stretching search field, add, clone and refresh
 * buttons, and in the wide form a trailing label. A user's choice in a control is written into the
 * dashboard or inbox view model. Those models' change signals come back through the update
 * methods, which re-read model state and set the widgets. The dashboard's selected source decides
 * whether the dashboard controls or the inbox controls show. The platform picker and the trailing
 * label exist only in the wide form, so code that touches them checks for null first.
 */
#include "Views/Dashboard/RepositoryListHeader.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/RavidivAppVersion.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Common/ViewPalette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The search field: in the wide form it asks for its ideal width, which decides whether that
// form fits; it takes whatever room is left either way.
class HeaderSearchField : public QLineEdit
{
public:
    HeaderSearchField(int minimum, int ideal, QWidget *parent)
        : QLineEdit(parent)
        , m_ideal(ideal)
    {
        // Expanding width together with stretch 1 in the row lets the field take leftover space,
        // but never go below this minimum.
        setMinimumWidth(minimum);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLineEdit::sizeHint();
        // An ideal of 0, as the compact form passes, keeps QLineEdit's own hint.
        return m_ideal > 0 ? QSize(m_ideal, hint.height()) : hint;
    }

private:
    int m_ideal;
};

// A frame of a fixed width with its content centred in it.
QWidget *fixedFrame(int width, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setFixedWidth(width);
    // The layout belongs to the frame, and callers reach it through frame->layout() to add the
    // label and the control.
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignCenter);
    return frame;
}

QLabel *pickerTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so a title is never parsed as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::ui(12));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    ViewPalette::setTextColor(label, ViewPalette::secondaryText);
    return label;
}

} // namespace

RepositoryListHeader::RepositoryListHeader(Form form, RepositoryViewModel &repositories,
                                           RepositoryDashboardViewModel &dashboard, HomeInbox &inbox, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_repositories(repositories)
    , m_dashboard(dashboard)
    , m_inbox(inbox)
    , m_row(new QHBoxLayout(this))
{
    // The order of the addWidget calls below sets the left-to-right order: scopes, repository,
    // platform, search, buttons, then the trailing label.
    const bool wide = form == Form::wide;
    setObjectName(wide ? QStringLiteral("homeHeaderWide") : QStringLiteral("homeHeaderCompact"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(wide ? 10 : 8);

    m_dashboardScopeFrame = scopePicker(m_dashboardScope, wide ? 300 : 270);
    m_dashboardScope->setObjectName(QStringLiteral("dashboardScope"));
    m_inboxScopeFrame = scopePicker(m_inboxScope, wide ? 280 : 250);
    m_inboxScope->setObjectName(QStringLiteral("inboxScope"));
    m_repositoryFrame = labelledPicker(QStringLiteral("仓库"), m_repositoryPicker, wide ? 180 : 170,
                                       QStringLiteral("按仓库筛选行动项"));
    m_repositoryPicker->setObjectName(QStringLiteral("inboxRepositoryPicker"));
    if (wide) {
        m_platformFrame =
            labelledPicker(QStringLiteral("平台"), m_platformPicker, 125, QStringLiteral("按代码托管平台筛选行动项"));
        m_platformPicker->setObjectName(QStringLiteral("inboxPlatformPicker"));
    }

    // The compact form passes ideal 0, so its hint is QLineEdit's own.
    m_search = new HeaderSearchField(wide ? 220 : 160, wide ? 320 : 0, this);
    m_search->setObjectName(QStringLiteral("homeSearch"));
    m_search->setClearButtonEnabled(true);
    m_row->addWidget(m_search, 1);

    m_add = button(QStringLiteral("plus"), QStringLiteral("添加本地仓库"));
    m_add->setObjectName(QStringLiteral("headerAddRepository"));
    m_clone = button(QStringLiteral("arrow.down.circle"), QStringLiteral("克隆远程仓库"));
    m_clone->setObjectName(QStringLiteral("headerCloneRepository"));
    m_refresh = button(QStringLiteral("arrow.clockwise"), QStringLiteral("刷新状态"));
    m_refresh->setObjectName(QStringLiteral("headerRefresh"));
    connect(m_add, &QAbstractButton::clicked, this, &RepositoryListHeader::addRequested);
    connect(m_clone, &QAbstractButton::clicked, this, &RepositoryListHeader::cloneRequested);
    connect(m_refresh, &QAbstractButton::clicked, this, &RepositoryListHeader::refreshRequested);

    if (wide) {
        m_trailing = new QLabel(this);
        m_trailing->setObjectName(QStringLiteral("headerTrailing"));
        m_trailing->setTextFormat(Qt::PlainText);
        m_row->addWidget(m_trailing);
    }

    // filterPickerValue yields no value for an index without an option, and then the model is left
    // unchanged.
    connect(m_dashboardScope, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (const auto filter = filterPickerValue(scopeOptions(), index))
            m_dashboard.setSelectedFilter(*filter);
    });
    connect(m_inboxScope, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        if (const auto filter = filterPickerValue(scopeOptions(), index))
            m_inbox.setSelectedFilter(*filter);
    });
    // activated fires only on a user's choice, so the programmatic refill in
    // updateRepositoryPicker does not write back into the inbox.
    connect(m_repositoryPicker, &QComboBox::activated, this, [this](int index) {
        if (const auto id = filterPickerValue(m_repositoryOptions, index))
            m_inbox.setSelectedRepositoryID(*id);
    });
    if (m_platformPicker) {
        connect(m_platformPicker, &QComboBox::activated, this, [this](int index) {
            if (const auto platform = filterPickerValue(platformFilterOptions(), index))
                m_inbox.setSelectedPlatform(*platform);
        });
    }

    // The repository list feeds the picker's options and the refresh button, which is disabled
    // while there are no repositories.
    connect(&m_repositories, &RepositoryViewModel::repositoriesChanged, this, [this] {
        updateRepositoryPicker();
        updateRefresh();
    });
    connect(&m_dashboard, &RepositoryDashboardViewModel::selectedSourceChanged, this, [this] {
        updateSource();
        updateRefresh();
    });
    connect(&m_dashboard, &RepositoryDashboardViewModel::selectedFilterChanged, this,
            &RepositoryListHeader::updateScopes);
    connect(&m_dashboard, &RepositoryDashboardViewModel::isRefreshingChanged, this,
            &RepositoryListHeader::updateRefresh);
    connect(&m_inbox, &HomeInbox::selectedFilterChanged, this, [this] {
        updateScopes();
        updateTrailing();
    });
    connect(&m_inbox, &HomeInbox::selectedRepositoryIDChanged, this, [this] {
        updateRepositoryPicker();
        updateTrailing();
    });
    connect(&m_inbox, &HomeInbox::selectedPlatformChanged, this, [this] {
        updatePlatformPicker();
        updateTrailing();
    });
    connect(&m_inbox, &HomeInbox::snapshotChanged, this, &RepositoryListHeader::updateTrailing);
    connect(&m_inbox, &HomeInbox::isRefreshingChanged, this, &RepositoryListHeader::updateRefresh);

    // The initial sync makes the widgets show model state before any signal arrives. updateSource
    // also sets the trailing label.
    updateScopes();
    updateRepositoryPicker();
    updatePlatformPicker();
    updateSource();
    updateRefresh();
}

// Options follow allCases order. The same list builds the segment titles and converts indices both
// ways, so segment i is always option i.
QList<FilterPickerOption<RepositoryDashboardFilter>> RepositoryListHeader::scopeOptions()
{
    QList<FilterPickerOption<RepositoryDashboardFilter>> options;
    for (RepositoryDashboardFilter filter : allCases<RepositoryDashboardFilter>())
        options.append(filterPickerOption(filter, [](RepositoryDashboardFilter f) { return title(f); }));
    return options;
}

QList<FilterPickerOption<std::optional<HostingPlatform>>> RepositoryListHeader::platformFilterOptions()
{
    // The "all" entry, with no value, comes first, so the platforms start at index 1.
    QList<FilterPickerOption<std::optional<HostingPlatform>>> options{{std::nullopt, QStringLiteral("全部平台")}};
    for (HostingPlatform platform : allCases<HostingPlatform>())
        options.append(filterPickerOption(std::optional<HostingPlatform>(platform),
                                          [](const std::optional<HostingPlatform> &p) { return displayName(*p); }));
    return options;
}

QList<FilterPickerOption<std::optional<QUuid>>> RepositoryListHeader::repositoryFilterOptions() const
{
    // The "all" entry, with no id, is index 0, which the tooltip loop in updateRepositoryPicker
    // skips.
    QList<FilterPickerOption<std::optional<QUuid>>> options{{std::nullopt, QStringLiteral("全部仓库")}};
    for (const Repository &repository : m_repositories.repositories())
        options.append({repository.id, repository.name});
    return options;
}

// ---- Building ---------------------------------------------------------------------------

QWidget *RepositoryListHeader::scopePicker(SegmentedControl *&control, int width)
{
    QWidget *frame = fixedFrame(width, this);
    QLabel *title = pickerTitle(QStringLiteral("范围"), frame);
    // The segmented control gets the frame width less the title's advance and the layout's 6-pixel
    // spacing.
    const int room = width - Fonts::advance(title->text(), title->font()) - 6;
    control = new SegmentedControl(filterPickerTitles(scopeOptions()), room, frame);
    control->setAccessibleName(QStringLiteral("范围"));
    frame->layout()->addWidget(title);
    frame->layout()->addWidget(control);
    m_row->addWidget(frame);
    return frame;
}

QWidget *RepositoryListHeader::labelledPicker(const QString &title, QComboBox *&picker, int width, const QString &help)
{
    QWidget *frame = fixedFrame(width, this);
    QLabel *label = pickerTitle(title, frame);
    picker = new QComboBox(frame);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A minimum contents length of 2 lets the combo box shrink to fit its fixed-width frame.
    picker->setMinimumContentsLength(2);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setAccessibleName(title);
    picker->setToolTip(help);
    label->setBuddy(picker);
    frame->layout()->addWidget(label);
    frame->layout()->addWidget(picker);
    m_row->addWidget(frame);
    return frame;
}

QAbstractButton *RepositoryListHeader::button(const QString &symbol, const QString &title)
{
    QAbstractButton *button = nullptr;
    // The compact form uses an IconButton built from the symbol and the title. The wide form uses
    // a push button with icon, text and the same title as its tooltip.
    if (m_form == Form::compact) {
        button = new IconButton(symbol, title, title, this);
    } else {
        button = new QPushButton(SymbolIcon::icon(symbol), title, this);
        button->setToolTip(title);
    }
    m_row->addWidget(button);
    return button;
}

// ---- State ------------------------------------------------------------------------------

bool RepositoryListHeader::isShowingInbox() const
{
    return m_dashboard.selectedSource() == RepositoryDashboardSource::actionInbox;
}

void RepositoryListHeader::updateSource()
{
    const bool inbox = isShowingInbox();
    // The dashboard scope, add and clone show only for the dashboard; the inbox scope and filters
    // show only for the inbox.
    m_dashboardScopeFrame->setVisible(!inbox);
    m_inboxScopeFrame->setVisible(inbox);
    m_repositoryFrame->setVisible(inbox);
    if (m_platformFrame)
        m_platformFrame->setVisible(inbox);
    m_add->setVisible(!inbox);
    m_clone->setVisible(!inbox);
    m_search->setPlaceholderText(inbox ? QStringLiteral("搜索行动项、仓库、Issue、PR/MR…")
                                       : QStringLiteral("搜索项目、仓库、Issue、MR/PR…"));
    // The accessible name follows the placeholder, so it changes with the source.
    m_search->setAccessibleName(m_search->placeholderText());
    if (m_trailing) {
        m_trailing->setFont(inbox ? Fonts::ui(11) : Fonts::monospace(11));
        ViewPalette::setTextColor(m_trailing, inbox ? ViewPalette::secondaryText : ViewPalette::tertiaryText);
        // The tooltip explains the version text, which is shown only for the dashboard.
        m_trailing->setToolTip(inbox ? QString() : QStringLiteral("当前安装版本，用于确认是否打开了最新包"));
    }
    updateTrailing();
}

void RepositoryListHeader::updateScopes()
{
    m_dashboardScope->setCurrentIndex(filterPickerIndex(scopeOptions(), m_dashboard.selectedFilter()));
    m_inboxScope->setCurrentIndex(filterPickerIndex(scopeOptions(), m_inbox.selectedFilter()));
}

void RepositoryListHeader::updateRepositoryPicker()
{
    m_repositoryOptions = repositoryFilterOptions();
    fillFilterPicker(m_repositoryPicker, m_repositoryOptions, m_inbox.selectedRepositoryID());
    // Long names are cut in the picker: the list tells them whole.
    for (int i = 1; i < m_repositoryOptions.size(); ++i)
        m_repositoryPicker->setItemData(i, PlainToolTip::text(m_repositoryOptions.at(i).title), Qt::ToolTipRole);
}

void RepositoryListHeader::updatePlatformPicker()
{
    if (m_platformPicker)
        fillFilterPicker(m_platformPicker, platformFilterOptions(), m_inbox.selectedPlatform());
}

void RepositoryListHeader::updateRefresh()
{
    // Follows whichever source is on screen, so the inbox refreshing does not disable the button
    // on the dashboard, and the reverse.
    const bool refreshing = isShowingInbox() ? m_inbox.isRefreshing() : m_dashboard.isRefreshing();
    m_refresh->setEnabled(!refreshing && !m_repositories.repositories().isEmpty());
}

void RepositoryListHeader::updateTrailing()
{
    if (!m_trailing)
        return;
    // The inbox shows its visible action count, and the dashboard shows the app version.
    m_trailing->setText(isShowingInbox() ? QStringLiteral("共 %1 项待处理").arg(m_inbox.visibleActionCount())
                                         : RavidivAppVersion::current());
}
