#pragma once

#include "Models/AIChat.h"
#include "Models/Repository.h"
#include "ViewModels/SimpleAIChatViewModel.h"
#include "Views/Shell/ScreenPage.h"

#include <QList>

#include <optional>

class ChatBubbleDelegate;
class ChatBubbleListModel;
class ElidedLabel;
class IconButton;
class QComboBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QuickActionButton;
class RepositoryViewModel;
class SymbolLabel;
class TextEditorField;

// The AI assistant: a chat about the window's open repository. On the left the header with
// the analysis range, the conversation (an introduction with the quick actions while it is
// empty) and the input bar; on the right the repository's live facts, the chosen context
// and the quick actions. The screen keeps only the typed text and the chosen context; the
// conversation and the facts live in its own SimpleAIChatViewModel, made with the screen.
class AIAssistantView : public ScreenPage
{
    Q_OBJECT

public:
    // `repositories` gives the window's open repository (none: the screen works without one).
    AIAssistantView(SimpleAIChatViewModel::Dependencies chat, RepositoryViewModel *repositories,
                    QWidget *parent = nullptr);
    ~AIAssistantView() override;

    QString title() const override { return QStringLiteral("AI 助手"); }

    // Sends the typed question, trimmed; blank text sends nothing and stays.
    void submit();
    // Selects the action's context and sends its prompt; the typed text stays.
    void runQuickAction(QuickAction action);
    AIContext selectedContext() const { return m_selectedContext; }
    void setSelectedContext(AIContext context);
    std::optional<Repository> currentRepository() const;

    SimpleAIChatViewModel *viewModel() const { return m_viewModel; }

    // Child widgets that tests drive and read.
    QComboBox *contextPicker() const { return m_picker; }
    QPlainTextEdit *inputEditor() const;
    TextEditorField *inputField() const { return m_input; }
    IconButton *sendButton() const { return m_send; }
    QListView *conversation() const { return m_list; }
    ChatBubbleListModel *conversationModel() const { return m_model; }
    ChatBubbleDelegate *conversationDelegate() const { return m_delegate; }
    QWidget *introduction() const { return m_introduction; }
    const QList<QuickActionButton *> &introductionActions() const { return m_gridActions; }
    // The progress row while an answer is awaited; null otherwise.
    QWidget *progressRow() const;
    IconButton *refreshButton() const { return m_refresh; }
    ElidedLabel *repositoryName() const { return m_repositoryName; }
    ElidedLabel *repositoryPath() const { return m_repositoryPath; }
    QWidget *noRepositoryRow() const { return m_noRepository; }
    QWidget *readingRow() const { return m_reading; }
    QWidget *metricsBox() const { return m_metrics; }
    // The four values: branch, files, branches, commits.
    QList<QLabel *> metricValues() const { return m_metricValues; }
    QLabel *contextErrorLabel() const { return m_contextError; }
    QLabel *contextTitle() const { return m_contextTitle; }
    QLabel *contextSubtitle() const { return m_contextSubtitle; }
    const QList<QuickActionButton *> &panelActions() const { return m_panelActions; }

    static constexpr int conversationMinimumWidth = 460;
    static constexpr int panelWidth = 300;
    static constexpr int maximumInputLines = 5;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildConversationColumn();
    QWidget *buildHeader();
    QWidget *buildIntroduction();
    QWidget *buildInputBar();
    QWidget *buildPanel();
    QWidget *buildRepositoryCard();
    QWidget *buildContextCard();

    void onRepositoryChanged();
    // Reads the facts when the screen's repository key is not the one last read.
    void readIfKeyChanged();
    void refresh();
    void updateConversation();
    void updateInput();
    void updateInputHeight();
    void updatePanel();
    void updateContext();
    void scrollToLastMessage();

    SimpleAIChatViewModel *m_viewModel;
    RepositoryViewModel *m_repositories;
    AIContext m_selectedContext = AIContext::repository;
    // The normalized path (none: no repository) the facts were last read for; unset until
    // the first read.
    std::optional<std::optional<QString>> m_readKey;
    int m_shownMessageCount = 0;

    QComboBox *m_picker = nullptr;
    QStackedWidget *m_conversationPages = nullptr;
    QScrollArea *m_introductionScroll = nullptr;
    QWidget *m_introduction = nullptr;
    QList<QuickActionButton *> m_gridActions;
    ChatBubbleListModel *m_model = nullptr;
    ChatBubbleDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    TextEditorField *m_input = nullptr;
    IconButton *m_send = nullptr;

    IconButton *m_refresh = nullptr;
    QWidget *m_noRepository = nullptr;
    QWidget *m_repositoryBox = nullptr;
    ElidedLabel *m_repositoryName = nullptr;
    ElidedLabel *m_repositoryPath = nullptr;
    QWidget *m_reading = nullptr;
    QWidget *m_metrics = nullptr;
    QList<QLabel *> m_metricValues;
    QWidget *m_errorRow = nullptr;
    QLabel *m_contextError = nullptr;
    SymbolLabel *m_contextSymbol = nullptr;
    QLabel *m_contextTitle = nullptr;
    QLabel *m_contextSubtitle = nullptr;
    QList<QuickActionButton *> m_panelActions;
};
