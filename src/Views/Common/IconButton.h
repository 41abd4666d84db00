#pragma once

#include <QToolButton>

// A tool button showing a symbol, or a short text when no glyph is bundled for it, with
// its help text as tool tip and accessible name. The accent look puts the symbol in the
// accent colour on a faint accent square (the commit form's AI button).
class IconButton : public QToolButton
{
    Q_OBJECT

public:
    IconButton(const QString &symbol, const QString &fallbackText, const QString &help, QWidget *parent = nullptr);

    void setAccentLook(bool accent);
    // Shows nothing of its own (a spinner laid over it stands in), or the symbol again.
    void setContentHidden(bool hidden);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateContent();

    QString m_symbol;
    QString m_fallbackText;
    bool m_accent = false;
    bool m_contentHidden = false;
};
