/*
 * Edits the note sent with a changes-requested review in a sheet frame, reporting every edit
 * through reviewEdited and allowing the primary action only while the note has non-blank text.
 */
#include "Views/Reviews/RequestChangesSheet.h"

#include "Utilities/StringUtils.h"
#include "Views/Common/TextEditorField.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

RequestChangesSheet::RequestChangesSheet(const QString &review, std::function<void(const QString &)> submit,
                                         QWidget *parent)
    : SheetFrame(480, parent)
    , m_submit(std::move(submit))
{
    setObjectName(QStringLiteral("requestChangesSheet"));
    setHeading(QStringLiteral("要求修改"), QStringLiteral("GitHub 会记录原生 Request changes 评审状态。"));
    setPrimaryText(QStringLiteral("提交评审"));
    auto *field = new TextEditorField(0, this);
    field->setMinimumHeight(140);
    m_editor = field->editor();
    m_editor->setAccessibleName(QStringLiteral("评审意见"));
    m_editor->setTabChangesFocus(true);
    m_editor->setPlainText(review);
    contentLayout()->addWidget(field);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        emit reviewEdited(m_editor->toPlainText());
        updatePrimary();
    });
    // Run once here so a prefilled note of blanks starts with the primary button disabled.
    updatePrimary();
}

bool RequestChangesSheet::primaryAllowed() const
{
    return !StringUtils::isBlank(m_editor->toPlainText());
}

void RequestChangesSheet::runPrimary(std::function<void()> finished)
{
    // Closed before the host answers; the detail shows the outcome.
    const QString trimmed = StringUtils::trimmed(m_editor->toPlainText());
    // The callback is copied before finished() closes the sheet, so the call does not go through
    // the sheet's member afterwards.
    const auto submit = m_submit;
    finished();
    submit(trimmed);
}
