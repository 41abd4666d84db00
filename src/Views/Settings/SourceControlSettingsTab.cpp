/*
 * Builds the source-control settings page from three panels: the current repository with a
 * platform picker, the command-line tool's diagnostics, and a fixed note on credentials. The
 * repository and diagnostics rows are rebuilt from the HostingWorkspaceViewModel each time one of
 * its signals fires, by emptying their layouts and adding fresh widgets. When the provider is not
 * usable, an issue card shows what went wrong and, where one can be formed, a command with a copy
 * button. The copy buttons are tracked only until the next rebuild. The last copied command is
 * kept across rebuilds, so its button stays marked.
 */
#include "Views/Settings/SourceControlSettingsTab.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Settings/SettingsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

QString capabilityTitle(ProviderCapability capability)
{
    using C = ProviderCapability;
    switch (capability) {
    case C::workItems: return QStringLiteral("Issue");
    case C::workItemCustomStatus: return QStringLiteral("工作流标签");
    case C::workItemPriority: return QStringLiteral("优先级标签");
    case C::changeRequests: return QStringLiteral("PR/MR");
    case C::approvals: return QStringLiteral("批准评审");
    case C::changesRequestedReview: return QStringLiteral("要求修改");
    case C::changeRequestsMerge: return QStringLiteral("平台合并");
    case C::inlineComments: return QStringLiteral("行内评论");
    case C::checks: return QStringLiteral("CI 检查");
    case C::notifications: return QStringLiteral("通知");
    }
    // Only for a value outside the enum; that title is then empty.
    return {};
}

// A host the user may paste into a shell: letters, digits, dots and dashes, a port of digits.
bool isPlainHost(const QString &host)
{
    // Example: "gitlab.example.com:8443" matches; "my host", "host;ls" or "-oProxy" do not, so
    // only such plain hosts are put into a suggested command.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]+)?$"));
    // A leading dash is refused even though the pattern allows dashes, so the host cannot be read
    // as a command-line option.
    return !host.startsWith(u'-') && plain.match(host).hasMatch();
}

// The command row of a card: on the control colour, rounded.
class CommandRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        // Uses the control colour of this widget, so the row stands out from the group's faint
        // fill.
        painter.fillPath(shape, ViewPalette::controlBackground(this));
    }
};

void clearLayout(QLayout *layout)
{
    // takeAt(0) removes each item in turn until the layout is empty.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deleting the widget also deletes everything it contains.
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace

SourceControlSettingsTab::SourceControlSettingsTab(HostingWorkspaceViewModel &hosting, QWidget *parent)
    : QWidget(parent)
    , m_hosting(hosting)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Each build function returns a parentless panel; adding it to this layout makes this page its
    // parent.
    layout->addWidget(buildRepositoryBox());
    layout->addWidget(buildDiagnosticsBox());
    layout->addWidget(buildCredentialBox());
    layout->addStretch(1);

    // These four signals can change both the repository rows and the status rows, so each one runs
    // both updates, repository first.
    for (auto signal :
         {&HostingWorkspaceViewModel::repositoryChanged, &HostingWorkspaceViewModel::identityChanged,
          &HostingWorkspaceViewModel::errorMessageChanged, &HostingWorkspaceViewModel::platformOverrideChanged}) {
        connect(&hosting, signal, this, &SourceControlSettingsTab::updateRepository);
        connect(&hosting, signal, this, &SourceControlSettingsTab::updateStatus);
    }
    // A new status affects only the status rows, and a refresh only the spinner and button.
    connect(&hosting, &HostingWorkspaceViewModel::providerStatusChanged, this, &SourceControlSettingsTab::updateStatus);
    connect(&hosting, &HostingWorkspaceViewModel::isRefreshingChanged, this,
            &SourceControlSettingsTab::updateDiagnostics);
    // First fill of all rows and states from the view model's current values.
    updateRepository();
    updateDiagnostics();
    updateStatus();
}

QString SourceControlSettingsTab::capabilityTitles(const QSet<ProviderCapability> &capabilities)
{
    QStringList titles;
    // A set's order is unspecified, so the titles are sorted to keep the text stable.
    for (ProviderCapability capability : capabilities)
        titles << capabilityTitle(capability);
    // By code point: the Latin titles first, then the Chinese ones.
    std::sort(titles.begin(), titles.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // Example: checks, workItems and notifications give "CI 检查、Issue、通知", because 'C' sorts before
    // 'I' and both come before the Chinese title.
    return titles.join(QStringLiteral("、"));
}

std::optional<QString> SourceControlSettingsTab::remedyCommand(const RemoteRepositoryIdentity &identity,
                                                               const ProviderConnectionState &state)
{
    const QString cli = cliExecutableName(identity.platform);
    using State = ProviderConnectionState;
    // A missing tool gets an install suggestion whatever the host: a package command for GitHub,
    // the install page link for any other platform.
    if (state.as<State::ExecutableMissing>()) {
        if (identity.platform == HostingPlatform::github)
            return QStringLiteral("sudo apt install gh");
        return QStringLiteral("https://gitlab.com/gitlab-org/cli#installation");
    }
    // The login and status commands below contain the host, so a host that is not plain gets no
    // command at all.
    if (!isPlainHost(identity.host))
        return std::nullopt;
    if (state.as<State::Unauthenticated>())
        return cli + QStringLiteral(" auth login --hostname ") + identity.host;
    if (state.as<State::Failed>())
        return cli + QStringLiteral(" auth status --hostname ") + identity.host;
    // Ready and any other state need no remedy.
    return std::nullopt;
}

// ---- Building -----------------------------------------------------------------------------------

QWidget *SourceControlSettingsTab::buildRepositoryBox()
{
    auto *box = new SettingsPanel(SettingsPanel::Look::group, 14);
    box->column()->addWidget(
        SettingsParts::heading(QStringLiteral("folder.badge.gearshape"), QStringLiteral("当前仓库"), box));
    // Rebuilt by updateRepository; nothing else is put into it.
    m_repositoryRows = new QVBoxLayout;
    m_repositoryRows->setSpacing(8);
    box->column()->addLayout(m_repositoryRows);

    auto *pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    QLabel *pickerLabel = SettingsParts::label(QStringLiteral("平台识别"), Fonts::ui(13), box);
    m_platformPicker = new QComboBox(box);
    for (HostingPlatform platform : allCases<HostingPlatform>())
        m_platformPicker->addItem(displayName(platform), int(platform));
    m_platformPicker->setAccessibleName(QStringLiteral("平台识别"));
    pickerLabel->setBuddy(m_platformPicker);
    pickerRow->addWidget(pickerLabel);
    pickerRow->addWidget(m_platformPicker);
    pickerRow->addStretch(1);
    box->column()->addLayout(pickerRow);
    // activated fires only on a choice by the user, so the setCurrentIndex in updateRepository
    // does not send the override back.
    connect(m_platformPicker, &QComboBox::activated, this, [this](int index) {
        // Not awaited: the hosting context shows the outcome.
        m_hosting.setPlatformOverride(HostingPlatform(m_platformPicker->itemData(index).toInt()));
    });
    return box;
}

QWidget *SourceControlSettingsTab::buildDiagnosticsBox()
{
    auto *box = new SettingsPanel(SettingsPanel::Look::group, 14);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SettingsParts::heading(QStringLiteral("terminal.fill"), QStringLiteral("CLI 诊断"), box));
    header->addStretch(1);
    // Shown only while the view model is refreshing; see updateDiagnostics.
    m_refreshSpinner = new Spinner(12, box);
    header->addWidget(m_refreshSpinner);
    m_redetect = new QPushButton(QStringLiteral("重新检测"), box);
    header->addWidget(m_redetect);
    box->column()->addLayout(header);
    connect(m_redetect, &QPushButton::clicked, this, [this] { m_hosting.refreshProviderStatus(); });

    // Rebuilt by updateStatus, which owns its contents.
    m_statusRows = new QVBoxLayout;
    m_statusRows->setSpacing(10);
    box->column()->addLayout(m_statusRows);
    return box;
}

QWidget *SourceControlSettingsTab::buildCredentialBox()
{
    auto *box = new SettingsPanel(SettingsPanel::Look::group, 12);
    box->column()->addWidget(SettingsParts::heading(QStringLiteral("key.horizontal"), QStringLiteral("凭据边界"), box));
    QLabel *boundary = SettingsParts::tintedLabel(
        QStringLiteral("Ravidiv 不读取、不保存 GitHub/GitLab Token。登录、刷新凭据和企业主机配置全部交给 "
                       "gh / glab；应用只启动参数化子进程并解析结构化输出。"),
        Fonts::ui(13), &ViewPalette::secondaryText, box);
    boundary->setWordWrap(true);
    box->column()->addWidget(boundary);
    box->column()->addWidget(SettingsParts::tintedLabel(QStringLiteral("自建 Git 服务登录已经移除。"),
                                                        Fonts::ui(10, QFont::DemiBold),
                                                        SettingsParts::hue(ColorPalette::systemGreen()), box));
    return box;
}

void SourceControlSettingsTab::addRow(QVBoxLayout *layout, const QString &label, const QString &value)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *name = SettingsParts::tintedLabel(label, Fonts::ui(13), &ViewPalette::secondaryText);
    // A common minimum width keeps the values of consecutive rows lined up.
    name->setMinimumWidth(72);
    row->addWidget(name, 0, Qt::AlignTop);
    // Long paths and hosts are cut in the middle so both ends stay visible, within two lines.
    auto *shown = new ElidedLabel(Qt::ElideMiddle);
    shown->setFont(Fonts::ui(13));
    shown->setMaximumLines(2);
    shown->setFullText(value);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(shown, 1);
    layout->addLayout(row);
}

// ---- Updating -----------------------------------------------------------------------------------

void SourceControlSettingsTab::updateRepository()
{
    // Drops the previous rows before adding the ones for the current state.
    clearLayout(m_repositoryRows);
    const std::optional<Repository> &repository = m_hosting.repository();
    // Worked out before the branch because the picker's enabled state at the end needs it too.
    const std::optional<GitRemote> remote = repository ? repository->preferredRemote() : std::nullopt;
    if (!repository) {
        m_repositoryRows->addWidget(SettingsParts::tintedLabel(QStringLiteral("请先打开一个 Git 仓库。"), Fonts::ui(13),
                                                               &ViewPalette::secondaryText));
    } else {
        addRow(m_repositoryRows, QStringLiteral("本地路径"), repository->path);
        addRow(m_repositoryRows, QStringLiteral("首选远端"), remote ? remote->name : QStringLiteral("无"));
        if (const std::optional<RemoteRepositoryIdentity> &identity = m_hosting.identity()) {
            addRow(m_repositoryRows, QStringLiteral("平台"), displayName(identity->platform));
            addRow(m_repositoryRows, QStringLiteral("主机"), identity->host);
            addRow(m_repositoryRows, QStringLiteral("仓库"), identity->repositoryPath());
        } else if (const std::optional<QString> &error = m_hosting.errorMessage()) {
            m_repositoryRows->addWidget(SettingsParts::symbolRow(QStringLiteral("exclamationmark.triangle.fill"),
                                                                 *error, Fonts::ui(13),
                                                                 SettingsParts::hue(ColorPalette::systemOrange())));
        }
    }

    // The picker shows the detected platform first, then the user's override, and GitHub when
    // there is neither.
    HostingPlatform shown = HostingPlatform::github;
    if (m_hosting.identity())
        shown = m_hosting.identity()->platform;
    else if (m_hosting.platformOverride())
        shown = *m_hosting.platformOverride();
    // If the platform is not in the picker, findData gives -1 and the picker shows no selection.
    m_platformPicker->setCurrentIndex(m_platformPicker->findData(int(shown)));
    // Changing the platform only makes sense for a repository that has a preferred remote.
    m_platformPicker->setEnabled(repository && remote);
}

void SourceControlSettingsTab::updateDiagnostics()
{
    m_refreshSpinner->setVisible(m_hosting.isRefreshing());
    // Re-detection needs a known identity and is blocked while a refresh runs.
    m_redetect->setEnabled(m_hosting.identity() && !m_hosting.isRefreshing());
}

void SourceControlSettingsTab::updateStatus()
{
    // The identity may have changed, which affects whether the re-detect button is enabled.
    updateDiagnostics();
    clearLayout(m_statusRows);
    // clearLayout has just deleted the old copy buttons, so their entries must go too before any
    // new card is added.
    m_copyButtons.clear();
    const std::optional<RemoteRepositoryIdentity> &identity = m_hosting.identity();
    if (!identity) {
        // Without an identity, the view model's error is shown, or a default note when there is
        // none.
        QLabel *text = SettingsParts::tintedLabel(m_hosting.errorMessage().value_or(QStringLiteral("尚未识别平台")),
                                                  Fonts::ui(13), &ViewPalette::secondaryText);
        text->setWordWrap(true);
        m_statusRows->addWidget(text);
        return;
    }
    const std::optional<ProviderStatus> &status = m_hosting.providerStatus();
    // An identity with no status yet means detection is still running, so a spinner row stands in.
    if (!status) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new Spinner(14));
        row->addWidget(SettingsParts::label(QStringLiteral("正在检测 CLI…"), Fonts::ui(13)));
        row->addStretch(1);
        m_statusRows->addLayout(row);
        return;
    }
    const QString cli = cliExecutableName(identity->platform);
    // Worked out once for every state; it is nullopt where no command applies.
    const std::optional<QString> command = remedyCommand(*identity, status->state);
    using State = ProviderConnectionState;
    if (const auto *unauthenticated = status->state.as<State::Unauthenticated>()) {
        addIssueCard(QStringLiteral("CLI 尚未登录 ") + identity->host, unauthenticated->message, command);
    } else if (const auto *failed = status->state.as<State::Failed>()) {
        addIssueCard(QStringLiteral("CLI 检测失败"), failed->message, command);
    } else if (status->state.as<State::ExecutableMissing>()) {
        addIssueCard(QStringLiteral("未安装 ") + cli, QStringLiteral("先安装官方 CLI，再回到这里重新检测。"), command);
    } else if (const auto *ready = status->state.as<State::Ready>()) {
        m_statusRows->addWidget(SettingsParts::symbolRow(QStringLiteral("checkmark.circle.fill"),
                                                         QStringLiteral("连接正常"), Fonts::ui(13),
                                                         SettingsParts::hue(ColorPalette::systemGreen())));
        addRow(m_statusRows, QStringLiteral("账号"), u'@' + ready->account.username);
        addRow(m_statusRows, QStringLiteral("版本"), ready->version);
        if (status->executablePath)
            addRow(m_statusRows, QStringLiteral("可执行文件"), *status->executablePath);
        // The capabilities are joined in sorted order by capabilityTitles.
        addRow(m_statusRows, QStringLiteral("已启用能力"), capabilityTitles(status->capabilities));
    }
}

void SourceControlSettingsTab::addIssueCard(const QString &title, const QString &detail,
                                            const std::optional<QString> &command)
{
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(SettingsParts::symbolRow(QStringLiteral("exclamationmark.triangle.fill"), title, Fonts::ui(13),
                                               SettingsParts::hue(ColorPalette::systemOrange())));
    QLabel *detailText = SettingsParts::tintedLabel(detail, Fonts::ui(10), &ViewPalette::secondaryText);
    detailText->setWordWrap(true);
    detailText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(detailText);
    if (command) {
        auto *row = new CommandRow(card);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 10, 10, 10);
        rowLayout->setSpacing(8);
        QLabel *commandText = SettingsParts::label(*command, Fonts::monospace(10), row);
        commandText->setWordWrap(true);
        commandText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLayout->addWidget(commandText, 1);
        auto *button = new QPushButton(row);
        rowLayout->addWidget(button);
        // Captured by value so the button's handler copies this exact text after the optional is
        // gone.
        const QString copied = *command;
        connect(button, &QPushButton::clicked, this, [this, copied] { copy(copied); });
        // Records the button with its command so updateCopyButtons can relabel it; the list is
        // cleared on each status rebuild.
        m_copyButtons.append({button, copied});
        column->addWidget(row);
    }
    m_statusRows->addWidget(card);
    // Gives a new button its label, which reads as copied if this command was the last one copied,
    // even before the rebuild.
    updateCopyButtons();
}

void SourceControlSettingsTab::copy(const QString &command)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(command);
    // Remembered across rebuilds, so a rebuilt card with the same command still reads as copied.
    m_copiedCommand = command;
    updateCopyButtons();
}

void SourceControlSettingsTab::updateCopyButtons()
{
    // Only the buttons whose command equals the last copied one read as copied; the rest offer to
    // copy.
    for (const auto &[button, command] : m_copyButtons)
        button->setText(m_copiedCommand == command ? QStringLiteral("已复制") : QStringLiteral("复制命令"));
}
