/*
 * Builds the clone sheet on SheetFrame: a section caption, a form whose address and destination
 * fields start from the shared draft, and a footer hint. Each edit goes straight into the draft
 * and re-evaluates the primary button through primaryAllowed. When the frame calls runPrimary, the
 * destination's tilde is expanded and the view model clones. The continuation keeps the sheet open
 * unless a repository is current afterwards; otherwise it runs onOpened, clears the draft and
 * calls finished.
 */
#include "Views/Dashboard/CloneRepositorySheet.h"

#include "Models/FilePaths.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// A null draft becomes a fresh one, so m_draft is never null. The header declares m_draft before
// both fields, so it is already set when the fields read their first texts from it.
CloneRepositorySheet::CloneRepositorySheet(RepositoryViewModel &repositories,
                                           std::shared_ptr<CloneRepositoryDraft> draft, std::function<void()> onOpened,
                                           QWidget *parent)
    : SheetFrame(500, parent)
    , m_repositories(repositories)
    , m_draft(draft ? std::move(draft) : std::make_shared<CloneRepositoryDraft>())
    , m_onOpened(std::move(onOpened))
    , m_url(new QLineEdit(m_draft->url, this))
    , m_path(new QLineEdit(m_draft->path, this))
{
    setObjectName(QStringLiteral("cloneRepositorySheet"));
    setHeading(QStringLiteral("克隆仓库"), QString());
    setPrimaryText(QStringLiteral("克隆"));
    setMinimumHeight(300);

    auto *section = new QLabel(QStringLiteral("克隆信息"), this);
    section->setFont(Fonts::ui(11, QFont::DemiBold));
    ViewPalette::makeSecondary(section);
    contentLayout()->addWidget(section);
    QFormLayout *form = addForm();
    m_url->setObjectName(QStringLiteral("cloneURLField"));
    m_url->setPlaceholderText(QStringLiteral("https://github.com/username/repository.git"));
    m_path->setObjectName(QStringLiteral("clonePathField"));
    m_path->setPlaceholderText(QStringLiteral("/home/username/Projects"));
    form->addRow(QStringLiteral("仓库 URL"), m_url);
    form->addRow(QStringLiteral("保存路径"), m_path);

    auto *footer = new QLabel(QStringLiteral("请输入 Git 仓库的 URL 和本地保存路径"), this);
    footer->setObjectName(QStringLiteral("cloneFooter"));
    footer->setWordWrap(true);
    footer->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(footer);
    contentLayout()->addWidget(footer);
    contentLayout()->addStretch(1);

    // The texts belong to the home screen: every keystroke goes to the draft.
    connect(m_url, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_draft->url = text;
        updatePrimary();
    });
    connect(m_path, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_draft->path = text;
        updatePrimary();
    });
    // The fields got their texts before the connections existed, so the button is evaluated once
    // here for a draft that may already be filled.
    updatePrimary();
}

bool CloneRepositorySheet::primaryAllowed() const
{
    // The raw texts are tested, so a field holding only spaces still allows the clone; isRunning
    // keeps a second clone from starting.
    return !isRunning() && !m_url->text().isEmpty() && !m_path->text().isEmpty();
}

void CloneRepositorySheet::runPrimary(std::function<void()> finished)
{
    updatePrimary();
    // No shell reads the path, so "~/src/x" would reach git as a folder named "~".
    const QString destination = FilePaths::expandingTilde(m_path->text());
    RepositoryViewModel *repositories = &m_repositories;
    std::shared_ptr<CloneRepositoryDraft> draft = m_draft;
    std::function<void()> onOpened = m_onOpened;
    // The continuation gets its own copies and holds the sheet only through QPointer, because the
    // sheet can be closed and deleted before the clone ends.
    QPointer<CloneRepositorySheet> self(this);
    m_repositories.cloneRepository(m_url->text(), destination)
        .then(repositories, [self, repositories, draft, onOpened, finished](QFuture<void>) {
            // Success is judged by whether a repository is open afterwards; the finished future
            // itself is not inspected.
            if (!repositories->currentRepository()) {
                if (self)
                    self->stayOpen();
                return;
            }
            if (onOpened)
                onOpened();
            // The draft is shared with the home screen, so it is cleared even when the sheet is
            // already gone.
            draft->url.clear();
            draft->path.clear();
            // finished belongs to the sheet's frame, so it is only called while the sheet still
            // exists.
            if (self)
                finished();
        });
}
