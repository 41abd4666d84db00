/*
 * Builds the settings screen: a fixed-width tab list, a hairline, and a scrollable, width-capped
 * column holding a heading above a stack of three pages. The list's rows, the stack's pages and
 * allTabs() share one order, so a row number, a page index and a position in allTabs() always name
 * the same tab. Choosing a row switches the page and heading. Only the shown page's size counts.
 * The AI page writes user edits to its view model and re-reads the model on every model signal.
 * The appearance page writes to and follows the shared ThemeManager.
 */
#include "Views/Settings/SettingsView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/AIServiceSettingsViewModel.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Settings/SettingsPanel.h"
#include "Views/Settings/SourceControlSettingsTab.h"
#include "Views/Shell/ThemeManager.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The list is exactly this wide; its items are 8 px narrower.
constexpr int tabListWidth = 190;
// The content column grows with the window up to this width, then stops.
constexpr int contentMaximumWidth = 640;
// Space around the content column, on all four sides, inside the scroll area.
constexpr int contentInset = 28;

QString tabSymbol(SettingsView::Tab tab)
{
    switch (tab) {
    case SettingsView::Tab::sourceControl: return QStringLiteral("terminal");
    case SettingsView::Tab::aiService: return QStringLiteral("brain.head.profile");
    case SettingsView::Tab::appearance: return QStringLiteral("paintbrush");
    }
    // Only for a value outside the enum; the icon is then built from an empty name.
    return {};
}

const QList<SettingsView::Tab> &allTabs()
{
    // The single order of tabs: list rows, stacked pages and currentTab() all index into it.
    static const QList<SettingsView::Tab> tabs = {SettingsView::Tab::sourceControl, SettingsView::Tab::aiService,
                                                  SettingsView::Tab::appearance};
    return tabs;
}

// The hairline between the tab list and the content.
class VerticalRule : public QWidget
{
public:
    explicit VerticalRule(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // One pixel wide and as tall as the layout makes it.
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ViewPalette::separator(palette()));
    }
};

// The tab list keeps its icons in the text colour of the palette in use.
class TabList : public QListWidget
{
public:
    using QListWidget::QListWidget;

    void updateIcons()
    {
        // Row n gets the symbol of allTabs()[n], so the list must hold exactly the tabs of
        // allTabs(), in that order.
        for (int row = 0; row < count(); ++row)
            item(row)->setIcon(SymbolIcon::icon(tabSymbol(allTabs().at(row)), ViewPalette::text(palette())));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QListWidget::changeEvent(event);
        // A theme switch changes the palette; the icons are painted into pixmaps in a fixed
        // colour, so they are rebuilt here to keep matching the text.
        if (event->type() == QEvent::PaletteChange)
            updateIcons();
    }
};

QRadioButton *radio(const QString &text, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setFont(Fonts::ui(13));
    return button;
}

QString themeSymbol(AppTheme theme)
{
    switch (theme) {
    case AppTheme::light: return QStringLiteral("sun.max");
    case AppTheme::dark: return QStringLiteral("moon");
    case AppTheme::system: return QStringLiteral("circle.lefthalf.filled");
    }
    return {};
}

} // namespace

SettingsView::SettingsView(Parts parts, QWidget *parent)
    : ScreenPage(parent)
    , m_parts(parts)
    , m_ai(new AIServiceSettingsViewModel({parts.store, parts.keychain}, this))
{
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    auto *tabs = new TabList(this);
    m_tabs = tabs;
    m_tabs->setFixedWidth(tabListWidth);
    m_tabs->setFrameShape(QFrame::NoFrame);
    m_tabs->setIconSize(QSize(16, 16));
    m_tabs->setSpacing(2);
    m_tabs->setAccessibleName(QStringLiteral("设置"));
    // One row at a time; the currentRowChanged handler below keeps a row chosen at all times.
    m_tabs->setSelectionMode(QAbstractItemView::SingleSelection);
    for (Tab tab : allTabs()) {
        auto *item = new QListWidgetItem(tabTitle(tab), m_tabs);
        item->setFont(Fonts::ui(13));
        item->setSizeHint(QSize(tabListWidth - 8, 28));
    }
    // Needs the items above to exist, since it walks the current rows.
    tabs->updateIcons();
    frame->addWidget(m_tabs);
    frame->addWidget(new VerticalRule(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes straight to the controls; the area follows the focused one.
    scroll->setFocusPolicy(Qt::NoFocus);
    // No parent yet; setWidget on the scroll area below takes it.
    auto *canvas = new QWidget;
    auto *canvasLayout = new QHBoxLayout(canvas);
    canvasLayout->setContentsMargins(contentInset, contentInset, contentInset, contentInset);
    canvasLayout->setSpacing(0);
    // The content gets stretch 1 up to its maximum width; the trailing stretch takes any width
    // beyond that, so the column stays at the left.
    auto *content = new QWidget(canvas);
    content->setMaximumWidth(contentMaximumWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_heading = SettingsParts::label(QString(), Fonts::ui(17, QFont::DemiBold), content);
    column->addWidget(m_heading);
    m_pages = new QStackedWidget(content);
    // Added first, so it is page 0, matching sourceControl's place in allTabs(); the two built
    // pages follow in the same order.
    m_sourceControl = new SourceControlSettingsTab(*parts.hosting);
    m_pages->addWidget(m_sourceControl);
    m_pages->addWidget(buildAIServiceTab());
    m_pages->addWidget(buildAppearanceTab());
    column->addWidget(m_pages);
    column->addStretch(1);
    canvasLayout->addWidget(content, 1);
    canvasLayout->addStretch(0);
    scroll->setWidget(canvas);
    frame->addWidget(scroll, 1);

    // Only the shown page counts towards the size, so a short or narrow tab does not scroll.
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        for (int page = 0; page < m_pages->count(); ++page)
            m_pages->widget(page)->setSizePolicy(page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                                 page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        // Recomputes the stack's size now that the hidden pages are ignored.
        m_pages->adjustSize();
    });
    connect(m_tabs, &QListWidget::currentRowChanged, this, [this](int row) {
        // Exactly one tab is chosen at all times.
        if (row < 0) {
            // Setting a row of -1, for example through setCurrentTab with a tab missing from
            // allTabs(), is undone by reselecting the shown page's row.
            m_tabs->setCurrentRow(m_pages->currentIndex());
            return;
        }
        m_pages->setCurrentIndex(row);
        m_heading->setText(tabTitle(allTabs().at(row)));
    });
    // The list starts with no row, so this fires currentRowChanged and sets the heading.
    m_tabs->setCurrentRow(0);
    // The stack already shows page 0 from its first addWidget, so setCurrentIndex(0) emits
    // nothing; the signal is sent by hand to apply the size policies once.
    emit m_pages->currentChanged(0);

    // Any one of these signals refreshes every AI field, since updateAIService reads the whole
    // model.
    for (auto signal : {&AIServiceSettingsViewModel::serviceTypeChanged, &AIServiceSettingsViewModel::baseURLChanged,
                        &AIServiceSettingsViewModel::modelChanged, &AIServiceSettingsViewModel::apiKeyChanged,
                        &AIServiceSettingsViewModel::keyErrorChanged})
        connect(m_ai, signal, this, &SettingsView::updateAIService);
    connect(m_parts.theme, &ThemeManager::currentThemeChanged, this, &SettingsView::updateTheme);
    // Initial sync of the controls with the model and the theme, before any signal has arrived.
    updateAIService();
    updateTheme();
}

SettingsView::~SettingsView() = default;

QString SettingsView::tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::sourceControl: return QStringLiteral("代码托管");
    case Tab::aiService: return QStringLiteral("AI 服务");
    case Tab::appearance: return QStringLiteral("外观");
    }
    // Only for a value outside the enum.
    return {};
}

SettingsView::Tab SettingsView::currentTab() const
{
    // Read from the stack, which the row handler keeps in step with the list.
    return allTabs().at(m_pages->currentIndex());
}

void SettingsView::setCurrentTab(Tab tab)
{
    // Goes through the list, so the row handler switches the page and the heading.
    m_tabs->setCurrentRow(int(allTabs().indexOf(tab)));
}

void SettingsView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Each time the screen comes into view: the stored settings and the key, read again.
    m_ai->load();
}

QWidget *SettingsView::buildAIServiceTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *direct = new SettingsPanel(SettingsPanel::Look::group, 12, tab);
    direct->column()->addWidget(SettingsParts::heading(QStringLiteral("network"), QStringLiteral("直连服务"), direct));
    // The choices wrap under each other in a narrow window instead of widening the screen.
    auto *serviceRow = new QWidget(direct);
    auto *serviceFlow = new FlowLayout(serviceRow, 16, 6);
    serviceFlow->setContentsMargins(0, 0, 0, 0);
    serviceFlow->addWidget(SettingsParts::label(QStringLiteral("服务"), Fonts::ui(13), serviceRow));
    m_openAIService = radio(QStringLiteral("OpenAI"), serviceRow);
    m_customService = radio(QStringLiteral("OpenAI 兼容接口"), serviceRow);
    // A button group is exclusive by default, so checking one service unchecks the other.
    auto *services = new QButtonGroup(direct);
    services->addButton(m_openAIService);
    services->addButton(m_customService);
    serviceFlow->addWidget(m_openAIService);
    serviceFlow->addWidget(m_customService);
    direct->column()->addWidget(serviceRow);
    QLabel *note =
        SettingsParts::tintedLabel(QStringLiteral("AI 请求由桌面客户端直接发出，不再经过 Ravidiv 自建后端。"),
                                   Fonts::ui(10), &ViewPalette::secondaryText, direct);
    note->setWordWrap(true);
    direct->column()->addWidget(note);
    for (QRadioButton *button : {m_openAIService, m_customService}) {
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            // Both buttons emit toggled on a switch; only the newly checked one writes, so the
            // type is set once.
            if (checked)
                m_ai->setServiceType(button == m_customService ? AIServiceType::custom : AIServiceType::openAI);
        });
    }
    layout->addWidget(direct);

    auto *api = new SettingsPanel(SettingsPanel::Look::group, 14, tab);
    api->column()->addWidget(SettingsParts::heading(QStringLiteral("key"), QStringLiteral("API 配置"), api));
    m_baseURL = new QLineEdit(api);
    m_baseURL->setPlaceholderText(QStringLiteral("https://api.example.com/v1"));
    m_baseURL->setAccessibleName(QStringLiteral("Base URL"));
    // The base URL "row" is the field itself; updateAIService shows it only for the custom
    // service.
    m_baseURLRow = m_baseURL;
    api->column()->addWidget(m_baseURL);
    m_key = new QLineEdit(api);
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(QStringLiteral("API Key（保存在系统密钥环）"));
    m_key->setAccessibleName(QStringLiteral("API Key"));
    api->column()->addWidget(m_key);
    // Empty and hidden until the model reports a key error.
    m_keyError =
        SettingsParts::tintedLabel(QString(), Fonts::ui(10), SettingsParts::hue(ColorPalette::systemRed()), api);
    m_keyError->setWordWrap(true);
    api->column()->addWidget(m_keyError);
    m_model = new QLineEdit(api);
    m_model->setPlaceholderText(QStringLiteral("默认模型"));
    m_model->setAccessibleName(QStringLiteral("默认模型"));
    api->column()->addWidget(m_model);
    api->column()->addWidget(SettingsParts::symbolRow(
        QStringLiteral("lock.shield.fill"), QStringLiteral("密钥仅写入系统密钥环，不进入设置文件、日志或 Git。"),
        Fonts::ui(10), SettingsParts::hue(ColorPalette::systemGreen()), api));
    // Only the user's edits write; texts the view model shows are set without a signal.
    connect(m_baseURL, &QLineEdit::textEdited, m_ai, &AIServiceSettingsViewModel::setBaseURL);
    connect(m_key, &QLineEdit::textEdited, m_ai, &AIServiceSettingsViewModel::setAPIKey);
    connect(m_model, &QLineEdit::textEdited, m_ai, &AIServiceSettingsViewModel::setModel);
    layout->addWidget(api);
    layout->addStretch(1);
    return tab;
}

QWidget *SettingsView::buildAppearanceTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new SettingsPanel(SettingsPanel::Look::group, 12, tab);
    layout->addWidget(box);
    layout->addStretch(1);
    box->column()->addWidget(SettingsParts::heading(QStringLiteral("paintbrush"), QStringLiteral("主题"), box));
    auto *group = new QButtonGroup(box);
    // One radio per theme, in the enum's order, labelled with its raw value.
    for (AppTheme theme : allCases<AppTheme>()) {
        QRadioButton *button = radio(rawValue(theme), box);
        button->setIcon(SymbolIcon::icon(themeSymbol(theme)));
        group->addButton(button);
        // Keyed by the theme's int value so updateTheme and themeButton can find a theme's button.
        m_themeButtons.insert(int(theme), button);
        box->column()->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this, theme](bool checked) {
            if (checked)
                m_parts.theme->setTheme(theme);
        });
    }
    return tab;
}

void SettingsView::updateAIService()
{
    const bool custom = m_ai->serviceType() == AIServiceType::custom;
    {
        // Both buttons are blocked because checking one also unchecks the other, and either
        // toggled signal would write the service type back to the model.
        const QSignalBlocker openAI(m_openAIService);
        const QSignalBlocker other(m_customService);
        (custom ? m_customService : m_openAIService)->setChecked(true);
    }
    m_baseURLRow->setVisible(custom);
    // setText keeps the cursor only when the text is the same; never rewrite what is typed.
    if (m_baseURL->text() != m_ai->baseURL())
        m_baseURL->setText(m_ai->baseURL());
    if (m_key->text() != m_ai->apiKey())
        m_key->setText(m_ai->apiKey());
    if (m_model->text() != m_ai->model())
        m_model->setText(m_ai->model());
    // An absent error clears the text and hides the label; a present one, even empty, shows it.
    m_keyError->setText(m_ai->keyError().value_or(QString()));
    m_keyError->setVisible(m_ai->keyError().has_value());
}

void SettingsView::updateTheme()
{
    QRadioButton *button = m_themeButtons.value(int(m_parts.theme->currentTheme()));
    // Blocked so that following the theme does not call setTheme again from the toggled handler.
    const QSignalBlocker blocker(button);
    button->setChecked(true);
}
