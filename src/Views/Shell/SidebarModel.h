#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Shell/SidebarItem.h"

#include <QList>
#include <QString>

#include <optional>

// One row of the sidebar list, prepared before the view asks for it.
struct SidebarRow
{
    enum class Style {
        header, // section title, or an empty gap before the last section
        plain, // symbol and title
        fileStatus, // plus the change count capsule
        aiAssistant, // medium-weight title, coloured symbol
        branch, // plus the check mark of the current branch
        twoLine, // stash and worktree rows
        empty, // "没有…" or "正在加载…" in the tertiary style
        footer, // "显示全部（n）", "管理贮藏", "管理 Worktrees"
        detail, // plus a trailing caption (Git Flow state, submodule count)
    };

    Style style = Style::plain;
    QString title;
    QString symbol;
    // None: the row cannot be selected.
    std::optional<SidebarItem> item;
    // fileStatus: the badge number (0 draws none); detail: the trailing caption.
    QString trailing;
    // twoLine: the caption line, and a second caption 6 px after it.
    QString caption;
    QString captionExtra;
    bool isCurrent = false;
    QString toolTip;
    // branch: the branch a double click switches to.
    QString branchName;

    // Unique within a sidebar: the style with the destination the row selects, else with
    // its title.
    QString key() const;
    bool operator==(const SidebarRow &) const = default;
};

// The sidebar as a flat list: section headers are rows that cannot be selected. Rebuilt
// from each snapshot; unchanged rows stay, so selection and scrolling survive a refresh.
class SidebarModel : public KeyedListModel<SidebarRow>
{
    Q_OBJECT
public:
    static constexpr int branchLimit = 6;
    static constexpr int tagLimit = 4;
    static constexpr int stashLimit = 4;
    static constexpr int worktreeLimit = 3;

    explicit SidebarModel(QObject *parent = nullptr);

    // Every row the snapshot gives, in display order. `loading`: the repository's first
    // snapshot is still coming, so its reference sections are not known yet.
    static QList<SidebarRow> rows(const GitWorkspaceSnapshot &snapshot, bool loading = false);
    static QString showAllTitle(qsizetype total);
    static QString loadingTitle();

    void setSnapshot(const GitWorkspaceSnapshot &snapshot, bool loading = false);
    const QList<SidebarRow> &rowList() const { return KeyedListModel<SidebarRow>::rows(); }
    // The first row that selects `item`, or -1.
    int rowOf(const SidebarItem &item) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QVariant rowData(const SidebarRow &row, int role) const override;
};
