#!/usr/bin/env bash
# Crash hunt: starts Ravidiv under Xvfb with openbox, a throw-away home and a Chinese locale, on
# generated repositories, and drives it with a seeded random sequence of real input (clicks,
# double-clicks, wheel turns, keys, resizes, sidebar destinations, sheets opened and cancelled).
# Stops at the first sanitizer report, crash or hang (a window not answering an X ping for 5 s)
# and exits non-zero, keeping the program's log, the last 200 inputs and a screenshot.
#
#   scripts/monkey.sh [--seed N] [--duration SECONDS] [--program PATH] [--out FOLDER]
#
# The program defaults to the sanitizer build in build-asan (configured with RAVIDIV_SANITIZE and
# built when missing); the seed defaults to a new one. The same seed gives the same sequence.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seed="" duration=120 program="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 64 ;;
  esac
done
[ -n "$seed" ] || seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 1000000000 ))
echo "seed $seed"

if [ -z "$program" ]; then
  if [ ! -f build-asan/build.ninja ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVIDIV_SANITIZE=ON \
      -DRAVIDIV_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build build-asan --target ravidiv >/dev/null
  program=$root/build-asan/ravidiv
fi
program=$(realpath "$program")
out=$(realpath -m "${out:-build-asan/monkey/$seed}")
mkdir -p "$out"
rm -f "$out"/program.log "$out"/inputs.log "$out"/last-inputs.log "$out"/screenshot.png "$out"/stacks.txt
echo "seed $seed" >"$out/monkey.log"

work=$(mktemp -d)
xvfb="" wm="" bus=""
cleanup() {
  set +e
  # The driver ends the program; this is for a run stopped from outside.
  [ -s "$work/pid" ] && kill -KILL "$(cat "$work/pid")" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$bus" ] && kill "$bus" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 130" INT TERM

export HOME=$work/home TZ=UTC
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME="Lin Wei" GIT_AUTHOR_EMAIL=lin@example.com
export GIT_COMMITTER_NAME="Lin Wei" GIT_COMMITTER_EMAIL=lin@example.com
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Stand-ins that keep the run on this machine: no hosting CLI, no browser, no file manager.
stubs=$work/bin
mkdir -p "$stubs"
for tool in gh glab xdg-open; do
  printf '#!/bin/sh\necho "%s: not available in this run" >&2\nexit 1\n' "$tool" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

# The repositories: every kind of state the screens show. The history is written by one
# fast-import and the rest with as few git children as will do, so a loaded machine still
# starts the run in seconds.
repo=$work/ravidiv-demo
big=$work/many-changes
mark=0 tick=0
# data LENGTH, then the text as it is: fast-import counts bytes.
data() { local LC_ALL=C text; text=$(printf '%b.' "$1"); text=${text%.}; printf 'data %d\n%s\n' "${#text}" "$text"; }
# commit REF MESSAGE [from MARK] [merge MARK], then "M path text" lines on standard input.
commit() {
  mark=$((mark + 1)) tick=$((tick + 1))
  printf 'commit %s\nmark :%d\ncommitter Lin Wei <lin@example.com> %d +0000\n' "$1" "$mark" $((1709280000 + tick * 60))
  data "$2"
  [ -n "${3:-}" ] && printf 'from :%d\n' "$3"
  [ -n "${4:-}" ] && printf 'merge :%d\n' "$4"
  local path text
  while IFS=$'\t' read -r path text; do
    printf 'M 100644 inline %s\n' "$path"
    data "$text"
  done
  printf '\n'
}
history() {
  commit refs/heads/main "初始提交" <<'FILES'
README.md	# Demo\n\nA small project.\n
Sources/App/main.c	#include <stdio.h>\n\nint main(void)\n{\n    return 0;\n}\n
Sources/App/util.c	int twice(int x) { return 2 * x; }\n
docs/guide.md	Guide\n
docs/名字 有空格.txt	空格\n
FILES
  for i in $(seq 1 30); do
    commit refs/heads/main "提交 $i：调整 file$((i % 7))" <<<"$(printf 'Sources/App/file%d.c\tint v%d = %d;\\n\n' $((i % 7)) "$i" "$i")"
  done
  local tip=$mark
  for b in feature/登录页面 fix/crash-on-open release/1.2 feature/一个相当长的分支名称用来检查列表和详情在窄窗口里如何截断; do
    printf 'reset refs/heads/%s\nfrom :%d\n\n' "$b" "$tip"
  done
  printf 'reset refs/tags/v1.0.0\nfrom :%d\n\nreset refs/tags/v1.1.0\nfrom :%d\n\n' 11 21
  printf 'tag v0.9.0\nfrom :6\ntagger Lin Wei <lin@example.com> 1709290000 +0000\n'
  data "内部预览版本"
  commit refs/heads/feature/搜索 "搜索：基础实现" "$tip" <<<"$(printf 'Sources/App/search.c\tint search(void) { return 0; }\\n\n')"
  local feature=$mark
  commit refs/heads/main "登录页面文档" "$tip" <<<"$(printf 'docs/login.md\t登录说明\\n\n')"
  commit refs/heads/main "合并 feature/搜索" "$mark" "$feature" <<<"$(printf 'Sources/App/search.c\tint search(void) { return 0; }\\n\n')"
  # Two sides that change the same lines: merged below, they leave conflicts.
  commit refs/heads/conflicting "另一边的修改" $((tip - 3)) <<<"$(printf 'Sources/App/util.c\tint twice(int x) { return x << 1; }\\n\nREADME.md\t# Demo (branch)\\n\n')"
  commit refs/heads/main "这一边的修改" $((mark - 1)) <<<"$(printf 'Sources/App/util.c\tint twice(int x) { return x + x; }\\n\nREADME.md\t# Demo (main)\\n\n')"
}

{
  git init -q --bare -b main "$work/origin.git"
  git init -q --bare -b main "$work/backup.git"
  # A library for the submodule.
  git init -q -b main "$work/library"
  printf 'lib\n' >"$work/library/lib.txt"
  git -C "$work/library" add -A && git -C "$work/library" commit -q -m "库：初始"

  git init -q -b main "$repo"
  history | git -C "$repo" fast-import --quiet
  git -C "$repo" reset -q --hard
  git -C "$repo" remote add origin "$work/origin.git"
  git -C "$repo" remote add backup "$work/backup.git"
  # Pushed before the last commits, so main is ahead of its upstream.
  git -C "$repo" push -q -u origin main~2:refs/heads/main feature/登录页面 release/1.2 v0.9.0 v1.0.0 v1.1.0
  git -C "$repo" push -q backup main~2:refs/heads/main fix/crash-on-open
  git -C "$repo" -c protocol.file.allow=always submodule add -q "$work/library" vendor/library
  git -C "$repo" commit -q -m "加入子模块"
  printf '# Demo\n\nStashed wording.\n' >"$repo/README.md"
  git -C "$repo" stash push -q -m "README wording"
  printf 'Guide\n\nDraft.\n' >"$repo/docs/guide.md"
  git -C "$repo" stash push -q -m "guide draft"
  # Linked worktrees: one on its own branch, one detached and locked.
  git -C "$repo" worktree add -q -b worktree/登录页面 "$work/Worktrees/ravidiv-demo-登录页面" feature/登录页面
  git -C "$repo" worktree add -q --detach --lock "$work/Worktrees/hotfix-preview" v1.1.0
  # A merge in progress with conflicts, an unstaged change, an untracked text and a binary file.
  git -C "$repo" merge conflicting -m "合并 conflicting" >/dev/null 2>&1 || true
  printf '#include <stdio.h>\n\nint main(void)\n{\n    puts("hi");\n    return 0;\n}\n' >"$repo/Sources/App/main.c"
  mkdir -p "$repo/notes"
  printf '待办\n' >"$repo/notes/todo.txt"
  printf '\x00\x01binary\xff' >"$repo/blob.bin"

  # A second repository with 5,000 changes: modified, deleted and untracked files in folders.
  git init -q -b main "$big"
  mkdir -p "$big"/模块{0..49}
  for d in {0..49}; do
    for f in {0..79}; do printf 'line %d\n' "$f" >"$big/模块$d/file$f.txt"; done
  done
  git -C "$big" add -A
  GIT_AUTHOR_DATE=2024-03-02T00:00:00Z GIT_COMMITTER_DATE=2024-03-02T00:00:00Z git -C "$big" commit -q -m "很多文件"
  for d in {0..49}; do
    for f in {0..39}; do printf 'changed %d\n' "$f" >>"$big/模块$d/file$f.txt"; done
    for f in {0..49}; do printf 'new\n' >"$big/模块$d/new$f.txt"; done
  done
  rm "$big"/模块*/file4[0-9].txt
} >"$work/setup.log" 2>&1 || { cat "$work/setup.log" >&2; exit 1; }

# A display with a window manager and a session bus of their own.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
bus=$!
for _ in $(seq 200); do [ -s "$work/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
sleep 0.3

# Every sanitizer report ends the program; leaks inside Qt and the system libraries are
# suppressed with their reasons in sanitizers/.
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=0:check_initialization_order=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$root/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/sanitizers/ubsan.supp"
# The update check reaches the network only on command; this switch keeps it off altogether.
export XCTestConfigurationFilePath=

set +e
/usr/bin/python3 -B "$root/scripts/monkey.py" --seed "$seed" --duration "$duration" \
  --repository "$repo" --repository "$big" --inputs "$out/inputs.log" --last-inputs "$out/last-inputs.log" \
  --stacks "$out/stacks.txt" --screenshot "$out/screenshot.png" --program-log "$out/program.log" \
  --pid-file "$work/pid" -- \
  env PATH="$stubs:$PATH" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 QT_QPA_PLATFORM=xcb "$program" | tee -a "$out/monkey.log"
verdict=${PIPESTATUS[0]}
set -e

status=0
[ "$verdict" -eq 0 ] || status=1
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$out/program.log"; then
  echo "sanitizer report:"
  grep -m1 -A40 -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$out/program.log" || true
  status=1
fi
echo "log, inputs and screenshot in $out"
exit $status
