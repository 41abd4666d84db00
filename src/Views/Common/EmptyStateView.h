#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a pane shows in place of an empty list, an empty selection or a failed load: a
// symbol and a title above a wrapping detail, in the top-leading corner.
class EmptyStateView : public QWidget
{
    Q_OBJECT

public:
    EmptyStateView(const QString &title, const QString &detail, const QString &systemImage, QWidget *parent = nullptr);

    void setMessage(const QString &title, const QString &detail, const QString &systemImage);
    QString title() const;
    QString detail() const;
    QString systemImage() const { return m_systemImage; }
    // A button under the detail, at the leading edge ("重试"); owned by the view.
    QPushButton *addButton(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateColors();

    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_detail;
    QString m_systemImage;
};
