#pragma once

#include "Views/Common/SheetFrame.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class RepositoryViewModel;

// What the user typed in the clone sheet. The home screen keeps it, so "取消" and a failed
// clone leave both texts for the next time the sheet opens; a successful clone clears them.
struct CloneRepositoryDraft
{
    QString url;
    QString path;
};

// The home screen's clone sheet: a repository address and the folder to clone into. "克隆"
// is disabled while either raw text is empty (spaces count as text: git says what is wrong
// with them). It clones through the window's repository view model; when a repository is
// open afterwards `onOpened` runs, the sheet closes and the draft is cleared, else the sheet
// stays with its texts and the home screen's alert shows the view model's error.
class CloneRepositorySheet : public SheetFrame
{
    Q_OBJECT

public:
    CloneRepositorySheet(RepositoryViewModel &repositories, std::shared_ptr<CloneRepositoryDraft> draft,
                         std::function<void()> onOpened, QWidget *parent = nullptr);

    QLineEdit *urlField() const { return m_url; }
    QLineEdit *pathField() const { return m_path; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    RepositoryViewModel &m_repositories;
    std::shared_ptr<CloneRepositoryDraft> m_draft;
    std::function<void()> m_onOpened;
    QLineEdit *m_url;
    QLineEdit *m_path;
};
