#pragma once

#include "Views/Common/SheetFrame.h"

#include <functional>

class QPlainTextEdit;

// The review note sent with "要求修改": the text as last typed comes in and every edit goes
// back out (reviewEdited), so "取消" loses nothing. "提交评审" closes the sheet first, then
// hands the trimmed note on; it needs a note that is not blank.
class RequestChangesSheet : public SheetFrame
{
    Q_OBJECT

public:
    RequestChangesSheet(const QString &review, std::function<void(const QString &trimmed)> submit,
                        QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }

signals:
    void reviewEdited(const QString &text);

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    QPlainTextEdit *m_editor;
    std::function<void(const QString &)> m_submit;
};
