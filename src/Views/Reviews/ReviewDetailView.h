#pragma once

#include "Models/ChangeRequest.h"

#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class AccentButton;
class ChangeRequestBodyView;
class ChangeRequestViewModel;
class HostingWorkspaceViewModel;
class LoadingView;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RequestChangesSheet;
class ReviewDiffView;
class SymbolLabel;

// The detail of one pull or merge request: a header with its state, title, branches and the
// actions its host allows, then (once the detail has loaded) the overview with the rendered
// description, the checks, the diff on demand, the comment composer and the view model's
// error. Everything shown reads currentRequest(): the view model's loaded copy of the same
// request, else the request handed in. An action disables the others until it ends; the view
// model's reloads show its outcome. Host addresses open only when they are http or https.
class ReviewDetailView : public QWidget
{
    Q_OBJECT

public:
    ReviewDetailView(const ChangeRequest &request, ChangeRequestViewModel &viewModel,
                     HostingWorkspaceViewModel &hosting, QWidget *parent = nullptr);

    // The list chose another request (or a fresher copy): a new id loads its detail, the
    // composer's and the review note's texts stay.
    void setRequest(const ChangeRequest &request);
    const ChangeRequest &request() const { return m_request; }
    ChangeRequest currentRequest() const;
    bool hasCapability(ProviderCapability capability) const;
    bool isRunningAction() const { return m_isRunningAction; }

    // Default: QDesktopServices::openUrl. Gets only http and https addresses (and the
    // description's mailto links).
    void setURLOpener(std::function<void(const QUrl &url)> opener);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    SymbolLabel *stateIcon() const { return m_stateIcon; }
    QPushButton *openInBrowserButton() const { return m_openInBrowser; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *requestChangesButton() const { return m_requestChanges; }
    AccentButton *mergeButton() const { return m_merge; }
    LoadingView *loadingView() const { return m_loading; }
    QScrollArea *sections() const { return m_scroll; }
    // The overview's value of a row ("生命周期", "评审结论", …).
    QString overviewValue(const QString &label) const;
    ChangeRequestBodyView *descriptionPage() const { return m_page; }
    QWidget *checksList() const { return m_checks; }
    QStackedWidget *diffStates() const { return m_diff; }
    QLabel *diffMessage() const { return m_diffMessage; }
    QPushButton *diffButton() const { return m_diffButton; }
    QPushButton *collapseDiffButton() const { return m_collapseDiff; }
    ReviewDiffView *diffView() const { return m_diffView; }
    QPlainTextEdit *commentEditor() const { return m_commentEditor; }
    AccentButton *commentButton() const { return m_comment; }
    QLabel *errorLabel() const { return m_errorText; }
    // The open request-changes sheet, if any.
    RequestChangesSheet *requestChangesSheet() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class DiffPage { message, loading, loaded };

    QVBoxLayout *addGroup(QVBoxLayout *column, const QString &title);
    void buildHeader(QVBoxLayout *page);
    void buildOverview(QVBoxLayout *group);
    void buildDiff(QVBoxLayout *group);
    void buildComposer(QVBoxLayout *group);

    void loadDetail();
    void refresh();
    void refreshButtons();
    void refreshOverview(const ChangeRequest &current);
    void refreshChecks(const ChangeRequest &current);
    void refreshDiff(const ChangeRequest &current);
    void setRunningAction(bool running);
    // Clears the running flag when `action` ends; an action pressed with the keyboard gives
    // the focus back to the first of `focusAfter` that can take it.
    void runAction(QFuture<void> action, bool byKeyboard, QList<QWidget *> focusAfter);
    void giveFocusBack(const QWidget *parked, const QList<QWidget *> &candidates);
    void open(const QUrl &url);

    void approve();
    void merge();
    void showRequestChanges();
    void submitComment();

    ChangeRequest m_request;
    ChangeRequestViewModel &m_viewModel;
    HostingWorkspaceViewModel &m_hosting;
    std::function<void(const QUrl &)> m_openURL;
    QString m_reviewBody;
    bool m_isRunningAction = false;
    QList<ChangeRequestCheck> m_shownChecks;
    bool m_checksShown = false;

    SymbolLabel *m_stateIcon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_openInBrowser;
    QPushButton *m_approve;
    QPushButton *m_requestChanges;
    AccentButton *m_merge;
    QStackedWidget *m_body;
    LoadingView *m_loading;
    QScrollArea *m_scroll;
    QGridLayout *m_overview;
    SymbolLabel *m_decisionIcon;
    QWidget *m_pageDivider;
    ChangeRequestBodyView *m_page;
    QWidget *m_checks;
    QVBoxLayout *m_checkRows;
    QStackedWidget *m_diff;
    SymbolLabel *m_diffSymbol;
    QLabel *m_diffMessage;
    QLabel *m_diffNote;
    QPushButton *m_diffButton;
    QPushButton *m_collapseDiff;
    ReviewDiffView *m_diffView;
    QString m_shownDiff;
    QPlainTextEdit *m_commentEditor;
    AccentButton *m_comment;
    QWidget *m_error;
    QLabel *m_errorText;
    QPointer<RequestChangesSheet> m_sheet;
};
