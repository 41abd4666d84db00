#!/usr/bin/python3
"""Drives a running Ravidiv with a seeded random sequence of real input through the X server.

Started by scripts/monkey.sh, which owns the display, the repositories and the program; this
part only types, clicks and watches. Input goes through xdotool (so every line of the input
log can be replayed by hand); the watching (windows, titles, the "not responding" ping) goes
through python3-xlib. The sequence of inputs depends on the seed alone: where an input lands is
a fraction of the window it is aimed at, and pauses are drawn from the same generator.

The driver starts the program itself, and starts it again when the input quits it from its
menu (exit code 0). Exit codes: 0 the time ran out with the program answering, and it quit
cleanly on Ctrl+Q; 2 the program ended otherwise (a crash, a sanitizer report); 3 a window
stopped answering pings, or the program did not quit; 4 the program never opened the
repositories.
"""

import argparse
import collections
import os
import random
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, display as xdisplay, protocol

HANG_SECONDS = 5.0
PING_EVERY = 1.0
SHOT_EVERY = 5.0
KEYS = ["Up", "Down", "Left", "Right", "Tab", "shift+Tab", "Return", "Escape", "space", "Menu",
        "Home", "End", "Page_Up", "Page_Down"]
# Ctrl+Q quits and Ctrl+W closes the window: a run is about what the user meets while working.
CTRL_LETTERS = [c for c in "abcdefghijklmnoprstuvxyz"]
# Titles of the file pickers: a random click there could walk out of the generated folders, so
# they are closed at once.
FILE_PICKER_TITLES = ("添加本地仓库", "打开本地仓库", "选择 Worktree 父级目录")
HOME_TITLE_PART = "跨项目工作台"


class ProgramEnded(Exception):
    pass


class Hang(Exception):
    pass


class Driver:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.process = None
        self.pid = None
        self.starts = 0
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.screen_w = self.d.screen().width_in_pixels
        self.screen_h = self.d.screen().height_in_pixels
        # Qt answers a ping to the root window with the structure masks.
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.atom = lambda name: self.d.intern_atom(name)
        self.recent = collections.deque(maxlen=200)
        self.count = 0
        self.last_ping = 0.0
        self.shot = None
        self.shot_at = 0.0
        self.log = open(args.inputs, "w", encoding="utf-8")

    # ---- watching -------------------------------------------------------------------------

    def start_program(self):
        self.starts += 1
        with open(self.args.program_log, "ab") as log:
            log.write(f"==== start {self.starts} after {self.count} inputs\n".encode())
            log.flush()
            self.process = subprocess.Popen(self.args.program, stdout=log, stderr=subprocess.STDOUT,
                                            stdin=subprocess.DEVNULL)
        self.pid = self.process.pid
        with open(self.args.pid_file, "w") as out:
            out.write(f"{self.pid}\n")

    def alive(self):
        return self.process.poll() is None

    def check_alive(self):
        if not self.alive():
            raise ProgramEnded()

    def prop(self, window, name, kind=X.AnyPropertyType):
        try:
            value = window.get_full_property(self.atom(name), kind)
        except Exception:
            return None
        return value.value if value else None

    def windows(self):
        """The program's managed windows, oldest first."""
        ids = self.prop(self.root, "_NET_CLIENT_LIST") or []
        mine = []
        for wid in ids:
            w = self.d.create_resource_object("window", wid)
            pid = self.prop(w, "_NET_WM_PID")
            if pid is not None and len(pid) and pid[0] == self.pid:
                mine.append(w)
        return mine

    def title(self, window):
        value = self.prop(window, "_NET_WM_NAME")
        if value is None:
            return ""
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def is_transient(self, window):
        try:
            return window.get_wm_transient_for() is not None
        except Exception:
            return False

    def geometry(self, window):
        g = window.get_geometry()
        return g.width, g.height

    def project_windows(self):
        return [w for w in self.windows() if not self.is_transient(w)]

    def target(self):
        """The window the next input is aimed at: the active one when it is the program's,
        else the newest of its windows."""
        mine = self.windows()
        if not mine:
            return None
        active = self.prop(self.root, "_NET_ACTIVE_WINDOW")
        if active:
            for w in mine:
                if w.id == active[0]:
                    return w
        return mine[-1]

    def ping(self):
        """_NET_WM_PING to each project window, as a desktop does to find "not responding"."""
        protocols = self.atom("WM_PROTOCOLS")
        ping = self.atom("_NET_WM_PING")
        for w in self.project_windows():
            stamp = int(time.time() * 1000) & 0x7FFFFFFF
            event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                                 data=(32, [ping, stamp, w.id, 0, 0]))
            w.send_event(event, event_mask=0)
            self.d.flush()
            asked = time.monotonic()
            last, queued = asked, self.queued_seconds()
            own = 0.0
            stacks_taken = False
            answered = False
            while True:
                while self.d.pending_events():
                    e = self.d.next_event()
                    if (e.type == X.ClientMessage and e.client_type == protocols
                            and e.data[1][0] == ping and e.data[1][1] == stamp):
                        answered = True
                if answered:
                    break
                if not self.alive():
                    raise ProgramEnded()
                if not any(x.id == w.id for x in self.project_windows()):
                    break  # a window that went away while asked does not count
                now, now_queued = time.monotonic(), self.queued_seconds()
                waited = now - asked
                # The machine is shared: the five seconds count only the GUI thread's own time,
                # not time it spent ready but waiting for a core, nor time it sat idle in its
                # event loop waiting for the X server or Qt's reader thread to get a core.
                if not self.idle_in_event_loop():
                    own += max(0.0, (now - last) - (now_queued - queued))
                last, queued = now, now_queued
                if own >= HANG_SECONDS and not stacks_taken:
                    self.capture()
                    self.take_stacks()
                    stacks_taken = True
                if stacks_taken and waited >= HANG_SECONDS + 60:
                    raise Hang(f"window 0x{w.id:x} \"{self.title(w)}\" has not answered a ping for "
                               f"{waited:.0f} s")
                time.sleep(0.02)
            if stacks_taken:
                raise Hang(f"window 0x{w.id:x} \"{self.title(w)}\" did not answer a ping for {own:.1f} s "
                           f"of its own time ({time.monotonic() - asked:.1f} s in all), then answered")
        self.last_ping = time.monotonic()

    def queued_seconds(self):
        """Time the GUI thread has spent runnable but waiting for a core, in seconds."""
        try:
            with open(f"/proc/{self.pid}/task/{self.pid}/schedstat") as stat:
                return int(stat.read().split()[1]) / 1e9
        except (OSError, ValueError, IndexError):
            return 0.0

    def idle_in_event_loop(self):
        """Whether the GUI thread sleeps in poll, as its event loop does when it has nothing to do."""
        try:
            with open(f"/proc/{self.pid}/task/{self.pid}/syscall") as call:
                return call.read().split()[0] in ("7", "271")  # poll, ppoll
        except (OSError, IndexError):
            return False

    def take_stacks(self):
        """Where every thread stands while the window does not answer."""
        with open(self.args.stacks, "w", encoding="utf-8") as out:
            subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-ex", "thread apply all bt"],
                           stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, check=False)

    def capture(self):
        """Keeps the screen as it is now: after a crash the last one taken is what was seen."""
        try:
            image = self.root.get_image(0, 0, self.screen_w, self.screen_h, X.ZPixmap, 0xFFFFFFFF)
            self.shot = image.data
        except Exception:
            pass
        self.shot_at = time.monotonic()

    def write_screenshot(self):
        if self.shot is None:
            return
        width, height = self.screen_w, self.screen_h
        stride = len(self.shot) // height
        rows = bytearray()
        for y in range(height):
            row = self.shot[y * stride:y * stride + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows += b"\0" + rgb

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(self.args.screenshot, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))

    # ---- input ----------------------------------------------------------------------------

    def xdo(self, *argv):
        # "windowactivate --sync" waits for ever on a window the window manager will not
        # activate (one under a modal sheet).
        try:
            subprocess.run(["xdotool", *map(str, argv)], check=False, timeout=10,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass

    def record(self, text):
        self.count += 1
        line = f"{self.count}\t{time.monotonic() - self.started:.2f}\t{text}"
        self.recent.append(line)
        self.log.write(line + "\n")
        self.log.flush()

    def point(self, w, fx, fy):
        width, height = self.geometry(w)
        return max(1, min(width - 2, int(fx * width))), max(1, min(height - 2, int(fy * height)))

    def click_at(self, w, fx, fy, button=1, repeat=1, what="click"):
        x, y = self.point(w, fx, fy)
        self.record(f"{what} window=0x{w.id:x} at {fx:.3f},{fy:.3f} ({x},{y}) button={button} x{repeat}"
                    f" | xdotool mousemove --window {w.id} {x} {y} click --repeat {repeat} {button}")
        self.xdo("mousemove", "--window", w.id, x, y, "click", "--repeat", repeat, "--delay", 40, button)

    def key(self, w, name):
        self.record(f"key {name} window=0x{w.id:x} | xdotool key {name}")
        self.xdo("key", "--clearmodifiers", name)

    # ---- the run --------------------------------------------------------------------------

    def wait_for(self, condition, seconds, step=0.1):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_alive()
            value = condition()
            if value:
                return value
            time.sleep(step)
        return None

    def open_repository(self, window, path):
        """Opens a repository as a new user does: the home sidebar's "添加仓库", the path typed, Return."""
        for attempt in range(4):
            self.xdo("windowactivate", "--sync", window.id)
            time.sleep(0.3)
            # The button sits at the sidebar's foot, above the status line, whatever the window's size.
            width, height = self.geometry(window)
            x, y = 59, height - 74 - 4 * (attempt % 2)
            self.record(f"click 添加仓库 window=0x{window.id:x} ({x},{y})"
                        f" | xdotool mousemove --window {window.id} {x} {y} click 1")
            self.xdo("mousemove", "--window", window.id, x, y, "click", 1)
            picker = self.wait_for(lambda: next((w for w in self.windows()
                                                 if self.title(w) == FILE_PICKER_TITLES[0]), None), 10)
            if not picker:
                self.close_others(window)
                continue
            time.sleep(0.3)
            self.record(f"type the repository's path | xdotool type {path}")
            self.xdo("type", "--delay", 2, path)
            self.key(picker, "Return")
            if self.wait_for(lambda: HOME_TITLE_PART not in self.title(window), 120, 0.2):
                return True
            self.close_others(window)
        return False

    def close_others(self, window):
        """Closes what covers a window (the first start's walk-through, a picker)."""
        for _ in range(10):
            others = [w for w in self.windows() if self.is_transient(w) or w.id != window.id
                      and w not in self.project_windows()]
            if not others:
                return
            self.xdo("windowactivate", "--sync", others[-1].id)
            self.key(others[-1], "Escape")
            time.sleep(0.5)

    def open_repositories(self):
        first = self.wait_for(lambda: self.project_windows() and self.project_windows()[0], 120)
        if not first:
            return False
        time.sleep(0.5)
        self.close_others(first)
        if not self.open_repository(first, self.args.repository[0]):
            return False
        for path in self.args.repository[1:]:
            known = {w.id for w in self.project_windows()}
            self.xdo("windowactivate", "--sync", first.id)
            self.key(first, "ctrl+n")
            window = self.wait_for(lambda: next((w for w in self.project_windows() if w.id not in known), None), 120)
            if not window or not self.open_repository(window, path):
                return False
        return True

    def close_file_pickers(self):
        for w in self.windows():
            if self.title(w) in FILE_PICKER_TITLES:
                self.xdo("windowactivate", "--sync", w.id)
                self.key(w, "Escape")

    def step(self):
        rng = self.rng
        # Every draw is made whatever the state, so the sequence follows the seed alone.
        kind = rng.choices(
            ["click", "double", "right", "wheel", "key", "ctrl", "resize", "sidebar", "toolbar",
             "sheet-cancel", "switch-window", "new-window"],
            weights=[30, 8, 4, 14, 18, 4, 4, 8, 6, 3, 1, 0.3])[0]
        fx, fy = rng.random(), rng.random()
        amount = rng.randint(1, 8)
        choice = rng.random()
        size = (rng.randint(720, self.screen_w), rng.randint(480, self.screen_h))
        pause = rng.uniform(0.02, 0.25)

        self.close_file_pickers()
        w = self.target()
        if w is None:
            self.check_alive()
            return pause
        projects = self.project_windows()
        main = projects[0] if projects else w
        if kind == "click":
            self.click_at(w, fx, fy)
        elif kind == "double":
            self.click_at(w, fx, fy, repeat=2, what="double-click")
        elif kind == "right":
            self.click_at(w, fx, fy, button=3, what="right-click")
        elif kind == "wheel":
            button = 4 if choice < 0.5 else 5
            self.click_at(w, fx, fy, button=button, repeat=amount, what="wheel")
        elif kind == "key":
            self.key(w, KEYS[int(choice * len(KEYS))])
        elif kind == "ctrl":
            self.key(w, "ctrl+" + CTRL_LETTERS[int(choice * len(CTRL_LETTERS))])
        elif kind == "resize":
            target = w if w in projects else main
            self.record(f"resize window=0x{target.id:x} to {size[0]}x{size[1]}"
                        f" | xdotool windowsize {target.id} {size[0]} {size[1]}")
            self.xdo("windowsize", target.id, *size)
        elif kind == "sidebar":
            # The sidebar is the window's left column; a row at random is a destination at random.
            width, _ = self.geometry(main)
            self.click_at(main, min(0.9, 160.0 / max(width, 1)) * fx, 0.12 + 0.86 * fy, what="sidebar")
        elif kind == "toolbar":
            # The screen's actions sit in the band under the menu bar; most open a sheet or a menu.
            _, height = self.geometry(main)
            self.click_at(main, fx, (28 + 45 * fy) / max(height, 1), what="toolbar")
        elif kind == "sheet-cancel":
            sheets = [x for x in self.windows() if self.is_transient(x)]
            if sheets:
                self.key(sheets[-1], "Escape")
            else:
                self.key(w, "Escape")
        elif kind == "switch-window":
            other = projects[int(choice * len(projects))] if projects else w
            self.record(f"activate window=0x{other.id:x} | xdotool windowactivate {other.id}")
            self.xdo("windowactivate", other.id)
        elif kind == "new-window":
            # One window more than the two the run opened, then closed again.
            if len(projects) > 2:
                self.xdo("windowactivate", "--sync", projects[-1].id)
                self.key(projects[-1], "ctrl+w")
            else:
                self.key(w, "ctrl+n")
        return pause

    def quit(self):
        """Quits as a user does: what covers the window is closed, then Ctrl+Q. True once the
        program has gone."""
        projects = self.project_windows()
        if projects:
            self.close_others(projects[0])
            self.xdo("windowactivate", "--sync", projects[0].id)
            # An open context menu holds the keyboard and would swallow Ctrl+Q: a user closes it first.
            self.key(projects[0], "Escape")
            time.sleep(0.3)
            self.key(projects[0], "ctrl+q")
        try:
            self.process.wait(timeout=60)
            return True
        except subprocess.TimeoutExpired:
            return False

    def run(self):
        self.started = time.monotonic()
        try:
            end = None
            while True:
                self.start_program()
                try:
                    if not self.open_repositories():
                        print("the program did not open the repositories", flush=True)
                        self.capture()
                        self.take_stacks()
                        return 4
                    if end is None:
                        # The time is that of the random input: a slow start does not eat it.
                        print(f"repositories open after {time.monotonic() - self.started:.0f} s", flush=True)
                        end = time.monotonic() + self.args.duration
                    while time.monotonic() < end:
                        pause = self.step()
                        time.sleep(pause)
                        self.check_alive()
                        if time.monotonic() - self.last_ping >= PING_EVERY:
                            self.ping()
                        if time.monotonic() - self.shot_at >= SHOT_EVERY:
                            self.capture()
                    self.ping()
                    self.capture()
                    break
                except ProgramEnded:
                    code = self.process.wait()
                    if code != 0:
                        raise
                    # Quit from its menu: a user starts it again.
                    print(f"the program was quit after {self.count} inputs; starting it again", flush=True)
                    if end is not None and time.monotonic() >= end:
                        break
            print(f"done: {self.count} inputs in {time.monotonic() - self.started:.0f} s, "
                  f"{self.starts} start(s)", flush=True)
            if self.alive() and not self.quit():
                print("the program did not quit within 60 s of Ctrl+Q", flush=True)
                self.take_stacks()
                return 3
            code = self.process.wait()
            if code != 0:
                print(f"the program ended with {describe(code)} on quitting", flush=True)
                return 2
            return 0
        except ProgramEnded:
            print(f"the program ended with {describe(self.process.wait())} after {self.count} inputs", flush=True)
            return 2
        except Hang as hang:
            print(f"hang after {self.count} inputs: {hang}", flush=True)
            return 3
        finally:
            if self.process is not None and self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            if self.shot is None:
                self.capture()
            self.write_screenshot()
            with open(self.args.last_inputs, "w", encoding="utf-8") as out:
                out.write("\n".join(self.recent) + "\n")
            self.log.close()


def describe(code):
    return f"signal {-code}" if code < 0 else f"exit code {code}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--program-log", required=True)
    parser.add_argument("--pid-file", required=True)
    parser.add_argument("--duration", type=float, required=True)
    parser.add_argument("--repository", action="append", required=True)
    parser.add_argument("--inputs", required=True)
    parser.add_argument("--last-inputs", required=True)
    parser.add_argument("--stacks", required=True)
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("program", nargs="+")
    sys.exit(Driver(parser.parse_args()).run())


if __name__ == "__main__":
    main()
