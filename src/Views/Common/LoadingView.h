#pragma once

#include <QWidget>

class QLabel;
class Spinner;

// A centred spinner beside a secondary text ("正在读取代码差异…"): what a pane shows while
// its content loads.
class LoadingView : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingView(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    Spinner *spinner() const { return m_spinner; }

private:
    Spinner *m_spinner;
    QLabel *m_label;
};
