#pragma once

#include "Models/TodoInbox.h"

#include <QWidget>

#include <functional>
#include <optional>

class AccentButton;
class ElidedLabel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RepositoryAvatar;
class SpinnerButton;
class SymbolLabel;

// The panel below the to-do lanes: the chosen action's header and description, its first
// four checks, its context (platform, branches or path, reason) and three buttons: handle it
// in the program, open it on its host, mark it handled (a spinner while that runs). Without
// an action, a short prompt. Host texts are shown as plain text.
class TodoInboxInspector : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShownChecks = 4;

    explicit TodoInboxInspector(QWidget *parent = nullptr);

    void setAction(const std::optional<TodoInboxAction> &action, bool isHandling);
    const std::optional<TodoInboxAction> &action() const { return m_action; }

    bool isShowingEmptyState() const;
    QLabel *emptyTitle() const { return m_emptyTitle; }
    QLabel *emptyDetail() const { return m_emptyDetail; }
    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *descriptionLabel() const { return m_description; }
    ElidedLabel *referenceLabel() const { return m_reference; }
    // The rows of the checks column: a symbol and a text each.
    QWidget *checksColumn() const { return m_checks; }
    SymbolLabel *platformSymbol() const { return m_platformSymbol; }
    QLabel *platformName() const { return m_platformName; }
    SymbolLabel *locationSymbol() const { return m_locationSymbol; }
    ElidedLabel *locationText() const { return m_locationText; }
    SymbolLabel *reasonSymbol() const { return m_reasonSymbol; }
    ElidedLabel *reasonText() const { return m_reasonText; }
    AccentButton *openInRavidivButton() const { return m_openInRavidiv; }
    QPushButton *openOnPlatformButton() const { return m_openOnPlatform; }
    SpinnerButton *markHandledButton() const { return m_markHandled; }

signals:
    void openInRavidivRequested(const TodoInboxAction &action);
    void openOnPlatformRequested(const TodoInboxAction &action);
    void markHandledRequested(const TodoInboxAction &action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildEmptyState();
    QWidget *buildDetail();
    void fillChecks(const QList<ChangeRequestCheck> &checks);

    std::optional<TodoInboxAction> m_action;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyDetail = nullptr;
    RepositoryAvatar *m_avatar = nullptr;
    ElidedLabel *m_repositoryName = nullptr;
    ElidedLabel *m_reference = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_description = nullptr;
    QWidget *m_checks = nullptr;
    QVBoxLayout *m_checksLayout = nullptr;
    SymbolLabel *m_platformSymbol = nullptr;
    QLabel *m_platformName = nullptr;
    SymbolLabel *m_locationSymbol = nullptr;
    ElidedLabel *m_locationText = nullptr;
    SymbolLabel *m_reasonSymbol = nullptr;
    ElidedLabel *m_reasonText = nullptr;
    AccentButton *m_openInRavidiv = nullptr;
    QPushButton *m_openOnPlatform = nullptr;
    SpinnerButton *m_markHandled = nullptr;
};
