#!/usr/bin/env bash
# Writes PNGs of the main screens, light and dark, over a generated repository: under Xvfb
# with openbox, a throw-away home and a Chinese locale.
#   scripts/screenshots.sh [output folder] [shot name...]      (default: build/screenshots)
#   SCREENSHOT_SIZE=720x480 scripts/screenshots.sh ...           (the window's size; default 1100x720)
# The pictures are listed in tests/Screenshots/ScreenShots.cpp; a new screen adds itself there.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
shift || true
[ -f build/build.ninja ] || bash scripts/build.sh
cmake --build build --target ravidiv_screenshots >/dev/null
tool=$PWD/build/tests/ravidiv_screenshots

work=$(mktemp -d)
xvfb="" wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TZ=UTC
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME="Lin Wei" GIT_AUTHOR_EMAIL=lin@example.com
export GIT_COMMITTER_NAME="Lin Wei" GIT_COMMITTER_EMAIL=lin@example.com
mkdir -p "$HOME"

# The repository: a pushed history, one local commit, staged and unstaged changes, two
# stashes, a few branches and tags. Fixed dates keep the pictures the same run to run.
repo=$work/ravidiv-demo
remote=$work/remote.git
tick=0
at() { tick=$((tick + 1)); printf '2024-03-01T10:%02d:00Z' "$tick"; }
g() { local d; d=$(at); GIT_AUTHOR_DATE=$d GIT_COMMITTER_DATE=$d git -C "$repo" "$@"; }
put() { mkdir -p "$(dirname "$repo/$1")"; printf '%b' "$2" >"$repo/$1"; }

git init -q -b main "$repo"
git init -q --bare -b main "$remote"
put README.md '# Demo\n\nA small project.\n'
put Sources/App/main.c '#include <stdio.h>\n\nint main(void)\n{\n    return 0;\n}\n'
put Sources/App/util.c 'int twice(int x) { return 2 * x; }\n'
put docs/guide.md 'Guide\n'
g add -A && g commit -q -m "初始提交"
g remote add origin "$remote"
g push -q -u origin main
for b in feature/登录页面 fix/crash-on-open release/1.2 feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024; do g branch "$b"; done
for t in v1.0.0 v1.1.0; do g tag "$t"; done
g tag -a v0.9.0 -m "内部预览版本：登录与搜索的第一轮试用"
# Remote branches on two remotes, one with a long name.
g push -q origin feature/登录页面 release/1.2 feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断-2024
git init -q --bare -b main "$work/backup.git"
g remote add backup "$work/backup.git"
g push -q backup main fix/crash-on-open
# A feature merged back, so the history draws a branch and a merge.
g switch -q -c feature/搜索
put Sources/App/search.c 'int search(void) { return 0; }\n'
g add -A && g commit -q -m "搜索：基础实现"
put Sources/App/search.c 'int search(const char *q) { return q != 0; }\n'
g add -A && g commit -q -m "搜索：支持关键字"
g switch -q main
put docs/login.md '登录说明\n'
g add -A && g commit -q -m "登录页面文档"
g merge -q --no-ff -m "合并 feature/搜索" feature/搜索
g tag v1.2.0-rc1
put notes.txt 'remember\n'
g add -A && g commit -q -m "记录待办"
put Sources/App/main.c '#include <stdio.h>\n\nint main(void)\n{\n    printf("hello\\n");\n    return 0;\n}\n'
g add Sources/App/main.c
put Sources/App/util.c 'int twice(int x) { return x + x; }\nint thrice(int x) { return 3 * x; }\n'
put docs/guide.md 'Guide\n\nMore words.\n'
put Sources/Lib/new.c 'void f(void) {}\n'
put README.md '# Demo\n\nA small project, stashed.\n'
g stash push -q -m "README wording" -- README.md
put docs/guide.md 'Guide\n\nMore words.\nEven more.\n'
g stash push -q -m "guide draft" -- docs/guide.md
put docs/guide.md 'Guide\n\nMore words.\n'

# Linked worktrees in the sibling folder: one on a new branch with a long folder name, one
# detached and locked.
git -C "$repo" worktree add -q -b worktree/登录页面-copy "$work/Worktrees/ravidiv-demo-登录页面-一个相当长的目录名称用来检查窄窗口里的截断" feature/登录页面
git -C "$repo" worktree add -q --detach "$work/Worktrees/hotfix-preview" v1.1.0
git -C "$repo" worktree lock --reason "demo" "$work/Worktrees/hotfix-preview"

# A display with a window manager.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5

QT_QPA_PLATFORM=xcb "$tool" --size "${SCREENSHOT_SIZE:-1100x720}" "$repo" "$out" "$@"
