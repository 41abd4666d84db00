#pragma once

#include "Views/Common/ScreenHeaderBar.h"

class CapsuleLabel;
class QLabel;

// The header of a list section: a title, its count on a badge, and trailing items (an
// action, a spinner) after a stretch.
class SectionHeader : public ScreenHeaderBar
{
    Q_OBJECT

public:
    static constexpr int height = 34;

    explicit SectionHeader(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    CapsuleLabel *countBadge() const { return m_count; }
    void setCount(qsizetype count);
    void addTrailing(QWidget *widget);

private:
    QLabel *m_title;
    CapsuleLabel *m_count;
};
