#pragma once

#include <QWidget>

class QPlainTextEdit;

// A multi-line text field: a plain-text editor inside a rounded frame on the base colour
// with a hairline border. `trailingInset` keeps room on the right for a button laid over
// the field's top-right corner (placeOverlay).
class TextEditorField : public QWidget
{
    Q_OBJECT

public:
    explicit TextEditorField(int trailingInset = 0, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    // Keeps `overlay` (a child of this field) `inset` points from the top-right corner.
    void placeOverlay(QWidget *overlay, int inset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *m_editor;
    QWidget *m_overlay = nullptr;
    int m_overlayInset = 0;
};
