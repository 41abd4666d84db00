#pragma once

#include "Views/Shell/ScreenPage.h"

class QLabel;

// The page of a destination whose screen is not part of the program yet: its title on an
// otherwise empty page. It offers nothing that could look like working.
class PlaceholderScreen : public ScreenPage
{
    Q_OBJECT
public:
    explicit PlaceholderScreen(const SidebarItem &item, QWidget *parent = nullptr);

    QString title() const override { return m_item.title(); }
    void showItem(const SidebarItem &item) override;
    const SidebarItem &item() const { return m_item; }

private:
    SidebarItem m_item;
    QLabel *m_icon;
    QLabel *m_title;
};
