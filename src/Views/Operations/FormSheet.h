#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPalette>

#include "Views/Common/SheetKeys.h"

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A window-modal dialog laid out as a grouped form: a bar with "取消" at its leading edge
// and the title in the middle, then sections on rounded panels, each with an optional
// caption above it. Unlike a SheetFrame it stays open after its actions have run; only
// "取消" (or closing the window) ends it. Open it with open(); it deletes itself when closed.
// It opens with the focus on its first field; Tab goes down the sections, then to "取消".
// Return in a field presses its action button, unless the action is destructive (SheetKeys).
class FormSheet : public QDialog
{
    Q_OBJECT

public:
    struct Section
    {
        QWidget *container = nullptr; // caption and panel, to show or hide together
        QVBoxLayout *layout = nullptr; // the panel's rows
    };

    FormSheet(const QString &title, int width, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

protected:
    // A secondary line under the title (the project a sheet acts on); none while empty.
    void setSubtitle(const QString &text, const QFont &font);
    // Puts the sheet's action at the trailing end of the bar, across from "取消" (the title
    // stays in the middle). Make it after the rows, so Tab reaches it after them.
    void setBarAction(QWidget *action);
    // A sheet of this fixed height; the sections take what their content leaves.
    void fixHeight(int height);
    // The button Return and Ctrl+Return press (see SheetKeys).
    void setPrimaryAction(QAbstractButton *button, SheetKeys::Primary kind = SheetKeys::Primary::ordinary);
    // A section with `caption` above its panel (none when empty).
    Section addSection(const QString &caption = {});
    using ColorRule = std::function<QColor(const QPalette &)>;
    // A row of a symbol before a text, for warnings and notices.
    static QWidget *noticeRow(const QString &symbol, const ColorRule &tint, QLabel *text, QWidget *parent);
    // A section of one notice row whose text the sheet sets later (an error, a success);
    // `text` receives the label.
    Section addNoticeSection(const QString &symbol, const ColorRule &tint, QLabel *&text);
    // A wrapping caption-sized text in the secondary colour.
    static QLabel *caption(const QString &text, QWidget *parent);

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_cancel;
    QWidget *m_balance;
    QHBoxLayout *m_barRow;
    QVBoxLayout *m_sections;
};
