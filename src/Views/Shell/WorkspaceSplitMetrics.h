#pragma once

// Column widths shared by the main window and the stash screen, in logical pixels.
// Every triple is ordered minimum <= ideal <= maximum.
struct WorkspaceSplitMetrics
{
    static constexpr int sidebarMinWidth = 210;
    static constexpr int sidebarIdealWidth = 250;
    static constexpr int sidebarMaxWidth = 300;
    static constexpr int stashListMinWidth = 220;
    static constexpr int stashListIdealWidth = 280;
    static constexpr int stashListMaxWidth = 320;
    static constexpr int stashFilesMinWidth = 200;
    static constexpr int stashFilesIdealWidth = 260;
    static constexpr int stashFilesMaxWidth = 360;
    static constexpr int detailMinWidth = 300;
};
