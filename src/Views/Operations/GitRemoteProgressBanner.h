#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QWidget>

#include <optional>

class GitWorkspaceViewModel;
class QLabel;
class QProgressBar;

// The strip above a window's screens while a workspace operation publishes progress: its
// title, git's latest progress line elided in the middle, and a bar that fills from the
// line's percentage (busy while none can be read). Hidden, and so taking no space, while
// nothing runs.
class GitRemoteProgressBanner : public QWidget
{
    Q_OBJECT

public:
    explicit GitRemoteProgressBanner(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    // The share a progress line reports: the ASCII digits, with at most one decimal point,
    // directly before its first "%", over 100 and clamped to 0…1. None when there is no
    // "%", nothing numeric stands right before it, or the number is written in other digits.
    static std::optional<double> progressFraction(const std::optional<QString> &detail);

    QLabel *titleLabel() const { return m_title; }
    // Shows the detail elided in the middle to its width.
    QLabel *detailLabel() const { return m_detail; }
    QProgressBar *progressBar() const { return m_bar; }
    // The full detail, before eliding ("进行中" when there is none): the accessible value.
    QString accessibleValue() const;

    // Shows this progress (hides the banner for none); called on every change of the view
    // model's progress.
    void showProgress(const std::optional<WorkspaceOperationProgress> &progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GitWorkspaceViewModel *m_viewModel;
    QLabel *m_title;
    QLabel *m_detail;
    QProgressBar *m_bar;
    QString m_detailText;
};
