#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class RepositoryViewModel;

// The page of a window without an open repository, until the cross-project workbench
// takes its place: the remembered repositories to open again, and a button to open a
// local folder.
class HomeStageView : public QWidget
{
    Q_OBJECT
public:
    explicit HomeStageView(RepositoryViewModel &repositories, QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Ravidiv"); }
    static QString subtitle() { return QStringLiteral("跨项目工作台"); }

    QListWidget *repositoryList() const { return m_list; }
    QPushButton *openButton() const { return m_open; }

private:
    void reloadList();
    void openFolder();
    void openRow(int row);
    void showError();

    RepositoryViewModel &m_repositories;
    QListWidget *m_list;
    QPushButton *m_open;
    QLabel *m_empty;
    QLabel *m_error;
};
