#pragma once

#include "Models/AppTheme.h"
#include "Views/Shell/ScreenPage.h"

#include <QHash>

class AIServiceSettingsViewModel;
class HostingWorkspaceViewModel;
class KeychainManager;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class SourceControlSettingsTab;
class ThemeManager;
class UserDefaultsManager;

// The settings screen of a project window: a list of three tabs (source control, AI
// service, appearance) beside the chosen tab's content. Every change applies at once: the
// AI settings through their view model, the appearance through the program's theme, which
// every window follows.
class SettingsView : public ScreenPage
{
    Q_OBJECT

public:
    enum class Tab { sourceControl, aiService, appearance };

    struct Parts
    {
        // All required; they must outlive the screen.
        HostingWorkspaceViewModel *hosting = nullptr;
        UserDefaultsManager *store = nullptr;
        KeychainManager *keychain = nullptr;
        ThemeManager *theme = nullptr;
    };

    explicit SettingsView(Parts parts, QWidget *parent = nullptr);
    ~SettingsView() override;

    QString title() const override { return QStringLiteral("设置"); }

    static QString tabTitle(Tab tab);

    Tab currentTab() const;
    void setCurrentTab(Tab tab);

    AIServiceSettingsViewModel *aiSettings() const { return m_ai; }
    QListWidget *tabList() const { return m_tabs; }
    SourceControlSettingsTab *sourceControlTab() const { return m_sourceControl; }
    QRadioButton *serviceButton(bool custom) const { return custom ? m_customService : m_openAIService; }
    QLineEdit *baseURLField() const { return m_baseURL; }
    QLineEdit *keyField() const { return m_key; }
    QLineEdit *modelField() const { return m_model; }
    QLabel *keyErrorLabel() const { return m_keyError; }
    QRadioButton *themeButton(AppTheme theme) const { return m_themeButtons.value(int(theme)); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAIServiceTab();
    QWidget *buildAppearanceTab();
    void updateAIService();
    void updateTheme();

    Parts m_parts;
    AIServiceSettingsViewModel *m_ai;
    QListWidget *m_tabs = nullptr;
    QLabel *m_heading = nullptr;
    QStackedWidget *m_pages = nullptr;
    SourceControlSettingsTab *m_sourceControl = nullptr;
    QRadioButton *m_openAIService = nullptr;
    QRadioButton *m_customService = nullptr;
    QWidget *m_baseURLRow = nullptr;
    QLineEdit *m_baseURL = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyError = nullptr;
    QLineEdit *m_model = nullptr;
    QHash<int, QRadioButton *> m_themeButtons;
};
