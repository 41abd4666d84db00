#pragma once

#include "Models/Hosting.h"
#include "Models/RepositoryDashboard.h"
#include "Views/Common/FilterPickerOption.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class HomeInbox;
class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class RepositoryDashboardViewModel;
class RepositoryViewModel;
class SegmentedControl;

// One form of the home screen's header row. On the dashboard: the scope, the search field,
// "添加本地仓库", "克隆远程仓库", "刷新状态" and the installed version; in the inbox: its scope,
// repository and platform pickers, the search field, "刷新状态" and the count of actions.
// The compact form is narrower, shows its buttons as symbols only, and leaves out the platform
// picker and the trailing text. Every choice is written to the view models at once and read
// back from them, so it survives the switch between the forms and between the sources; the
// search text belongs to the home screen.
class RepositoryListHeader : public QWidget
{
    Q_OBJECT

public:
    enum class Form { wide, compact };

    RepositoryListHeader(Form form, RepositoryViewModel &repositories, RepositoryDashboardViewModel &dashboard,
                         HomeInbox &inbox, QWidget *parent = nullptr);

    Form form() const { return m_form; }

    // The four scopes, "全部" first.
    static QList<FilterPickerOption<RepositoryDashboardFilter>> scopeOptions();
    // "全部平台", then each hosting platform by its name.
    static QList<FilterPickerOption<std::optional<HostingPlatform>>> platformFilterOptions();
    // "全部仓库", then the known repositories in their order.
    QList<FilterPickerOption<std::optional<QUuid>>> repositoryFilterOptions() const;

    SegmentedControl *dashboardScope() const { return m_dashboardScope; }
    SegmentedControl *inboxScope() const { return m_inboxScope; }
    QComboBox *repositoryPicker() const { return m_repositoryPicker; }
    // Null in the compact form.
    QComboBox *platformPicker() const { return m_platformPicker; }
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *cloneButton() const { return m_clone; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    // Null in the compact form.
    QLabel *trailingText() const { return m_trailing; }

signals:
    void addRequested();
    void cloneRequested();
    void refreshRequested();

private:
    QWidget *scopePicker(SegmentedControl *&control, int width);
    QWidget *labelledPicker(const QString &title, QComboBox *&picker, int width, const QString &help);
    QAbstractButton *button(const QString &symbol, const QString &title);

    bool isShowingInbox() const;
    void updateSource();
    void updateScopes();
    void updateRepositoryPicker();
    void updatePlatformPicker();
    void updateRefresh();
    void updateTrailing();

    Form m_form;
    RepositoryViewModel &m_repositories;
    RepositoryDashboardViewModel &m_dashboard;
    HomeInbox &m_inbox;
    QHBoxLayout *m_row;

    QWidget *m_dashboardScopeFrame;
    SegmentedControl *m_dashboardScope = nullptr;
    QWidget *m_inboxScopeFrame;
    SegmentedControl *m_inboxScope = nullptr;
    QWidget *m_repositoryFrame;
    QComboBox *m_repositoryPicker = nullptr;
    QWidget *m_platformFrame = nullptr;
    QComboBox *m_platformPicker = nullptr;
    QLineEdit *m_search;
    QAbstractButton *m_add;
    QAbstractButton *m_clone;
    QAbstractButton *m_refresh;
    QLabel *m_trailing = nullptr;
    QList<FilterPickerOption<std::optional<QUuid>>> m_repositoryOptions;
};
