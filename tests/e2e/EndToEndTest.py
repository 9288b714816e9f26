#!/usr/bin/python3
"""Orbika as a user meets it: the real program on a private X server, driven from the keyboard.

The test makes an installation of its own (a copy of the program beside a demo orbika.ini and accounts), starts a
real FTP server (pyftpdlib) on 127.0.0.1 and an X server (Xvfb), and walks the usual road with xdotool: the splash,
English, sign-in as User7, a report typed into the calculator and appended to the report list, upload, clearing the
list, download, CSV export after each, sign-out, sign-in as Admin, the global consolidation and its CSV, and closing
the program. Every outcome is read from outside: the files on the server, the exported CSV files, the window titles
and the program's exit code. The window titles are those the window manager reads, and must be exactly the program's:
the splash and the transfer window have none, the main window names the signed-in account.

The mouse only parks the pointer in a corner, where no window is, so no hover changes what the keys select.

Usage: EndToEndTest.py --program BUILD/src/orbika --cli BUILD/src/orbika-cli --work FOLDER
Exit code 0 when the road is walked, 1 on a failure (the work folder then keeps the logs and a picture of the screen:
failure.xwd from xwd, and failure.png when ImageMagick's `convert` is there), 77 when Xvfb or xdotool is missing.
"""

import argparse
import configparser
import csv
import ctypes
import datetime
import io
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

SKIPPED = 77
# Titles and sizes the program gives its windows. The message boxes carry the program's title; the splash, the
# transfer window and the menus have none; the main window names the signed-in account.
BOX_TITLE = "O.R.B.I.k.a. Project"
MAIN_TITLE = "Orbika Project -  v1.66"  # two blanks before the version
SPLASH_SIZE = (513, 309)
TRANSFER_SIZE = (408, 469)
PASSWORD_TITLE = "Accesso autenticato"
SAVE_TITLE = "Save As"

# The report list's menu (the Menu key on the list), walked from its top. Each submenu opens on its first item.
APPEND = ("Down", "Right", "Return")  # Current report > Append current report to DB
UPLOAD = ("Down", "Down", "Right", "Return")  # Database > Upload current DB on server
DOWNLOAD = ("Down", "Down", "Right", "Down", "Return")  # Database > Download most current DB
EXPORT_CSV = ("Down", "Down", "Right", "Down", "Down", "Down", "Down", "Return")  # Database > Export (.CSV)
CLEAR = ("Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Return")  # Database > Clear current DB
CONSOLIDATE = ("Down", "Down", "Down", "Right", "Return")  # Globale > Scarica e consolida database globale
# The Run menu of the menu bar (Alt, then Down opens it on its first item), walked from its bottom.
SIGN_OUT = ("Up", "Up", "Return")  # <-- Login...
CLOSE = ("Up", "Return")  # Close

# The report typed in: ID, T, N, M, then central location, size 2.1-3 cm, adenocarcinoma, CT positive, PET-CT
# negative. The CSV columns it must come back in.
REPORT_ID = "E2E road 7"
EXPECTED_FIELDS = {
    "posizione": "2", "dimensioni": "3", "contatto pleurico": "1", "istologico": "2", "cea": "1", "n1": "1",
    "TC": "2", "PET-TC": "3", "TBNA": "1", "EUS": "1", "T": "2a", "N": "1", "M": "0", "mediastino": "1",
}
# Databases on the server before the program starts: an older one of User7, which neither the download nor the
# consolidation may take, and one of User3, which the consolidation must merge.
SEEDS = {
    "USER7/USER7_20180101_000000.EOD":
        "<id_>old seven<c01_>1<c02_>2<c07_>3<user>user7<appv>v1.66<oggi>01/01/2018<end!>\r\n",
    "USER3/USER3_20190101_000000.EOD":
        "<id_>three a<c01_>2<c02_>4<c07_>2<c11_>3<c12_>2<c13_>0<user>user3<appv>v1.66<oggi>01/01/2019<end!>\r\n"
        "<id_>three b<c01_>1<c02_>1<c07_>3<user>user3<appv>v1.66<oggi>02/01/2019<end!>\r\n",
}
ACCOUNT_FOLDERS = ["ADMIN", "ZOLVEK"] + [f"USER{n}" for n in range(1, 41)]

FTP_SERVER = r"""
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(stream=sys.stderr, level=logging.INFO, format="%(asctime)s %(message)s")
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[1], os.environ.pop("ORBIKA_E2E_FTP_PASSWORD"), sys.argv[2], perm="elradfmw")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
"""

LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


class Failure(Exception):
    pass


def die_with_parent():
    # Whatever ends this script, a failure or CTest's time-out, ends the servers and the program as well.
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Processes:
    """Every process the test starts, stopped in reverse order at the end whatever happened."""

    def __init__(self):
        self.started = []

    def start(self, argv, **options):
        process = subprocess.Popen(argv, preexec_fn=die_with_parent, **options)
        self.started.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.started):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class Clock:
    def __init__(self, budget):
        self.start = time.monotonic()
        self.deadline = self.start + budget

    def elapsed(self):
        return time.monotonic() - self.start


CLOCK = Clock(150)  # well inside CTest's TIMEOUT, so a hang still ends with the screen described


def wait_until(condition, what, timeout=20.0, program=None):
    """Polls `condition` until it gives a true value, which it returns; fails after `timeout` seconds."""
    end = min(time.monotonic() + timeout, CLOCK.deadline)
    while True:
        value = condition()
        if value:
            return value
        if program is not None and program.poll() is not None:
            raise Failure(f"the program ended with exit code {program.returncode} while waiting for {what}")
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


class Window:
    def __init__(self, wid, name, size):
        self.id, self.name, self.size = wid, name, size

    def __repr__(self):
        return f"{self.id} '{self.name}' {self.size[0]}x{self.size[1]}"


class Display:
    """The X server and xdotool: the windows on the screen, the input focus and the keyboard."""

    def __init__(self, number):
        self.name = f":{number}"
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.name}

    def xdotool(self, *args, check=True):
        try:
            done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(args)} did not return")
        if check and done.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
        return done

    def windows(self):
        """The mapped top-level windows with their titles (empty for a window without one), read in one call of
        xdotool."""
        for _ in range(10):
            done = self.xdotool("search", "--onlyvisible", "--name", "", "getwindowgeometry", "--shell", "%@",
                                "getwindowname", "%@", check=False)
            if done.returncode == 0 or not (done.stdout or done.stderr):
                break
            time.sleep(0.05)  # a window went away while it was read: read again
        else:
            raise Failure(f"xdotool cannot list the windows: {done.stderr.strip()}")
        lines = done.stdout.splitlines()
        ids = [line.split("=", 1)[1] for line in lines if line.startswith("WINDOW=")]
        sizes = [int(line.split("=", 1)[1]) for line in lines if line.startswith(("WIDTH=", "HEIGHT="))]
        # The geometries, six lines for each window, come first; then the names, one line each.
        names = lines[len(lines) - len(ids):]
        return [Window(wid, name, (sizes[2 * i], sizes[2 * i + 1])) for i, (wid, name) in enumerate(zip(ids, names))]

    def find(self, predicate):
        return next((window for window in self.windows() if predicate(window)), None)

    def ids(self):
        return {window.id for window in self.windows()}

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window.id)

    def try_focus(self, window):
        """Focuses `window` if it can: false when X refuses, as it does for a window that has just been hidden."""
        try:
            return self.xdotool("windowfocus", "--sync", window.id, check=False).returncode == 0
        except Failure:  # xdotool waited in vain for the focus to arrive
            return False

    def keys(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "25", text)

    def park_pointer(self):
        self.xdotool("mousemove", "0", "0")

    def screenshot(self, stem):
        """Pictures of the whole screen, STEM.xwd and, with ImageMagick's convert, STEM.png: those that were made."""
        commands = []
        if shutil.which("xwd"):
            commands.append(["xwd", "-root", "-display", self.name, "-out", stem + ".xwd"])
            if shutil.which("convert"):
                commands.append(["convert", stem + ".xwd", stem + ".png"])
        for command in commands:
            try:
                subprocess.run(command, env=self.env, capture_output=True, timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                break
        return [path for path in (stem + ".xwd", stem + ".png") if os.path.exists(path)]


def read_first_line(fd, timeout, what, log=None):
    """The first line a starting server writes to the pipe `fd`; fails when none comes within `timeout` seconds."""
    see = f" (see {log})" if log else ""
    text = b""
    end = min(time.monotonic() + timeout, CLOCK.deadline)
    while not text.endswith(b"\n"):
        if not select.select([fd], [], [], max(0.0, end - time.monotonic()))[0]:
            raise Failure(f"{what} did not start: it wrote nothing within {timeout} s{see}")
        chunk = os.read(fd, 64)
        if not chunk:
            raise Failure(f"{what} ended before it wrote its first line{see}")
        text += chunk
    return text


def start_xvfb(processes, log):
    read_end, write_end = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                    pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    # Xvfb writes the number of the display it found free once it accepts clients.
    try:
        number = read_first_line(read_end, 15, "Xvfb")
    finally:
        os.close(read_end)
    display = Display(int(number))
    wait_until(lambda: display.xdotool("getdisplaygeometry", check=False).returncode == 0,
               f"the X server on {display.name} to take clients", 15)
    return display


class FtpServer:
    def __init__(self, processes, user, password, root, log_path):
        self.log_path = log_path
        env = dict(os.environ, ORBIKA_E2E_FTP_PASSWORD=password)
        with open(log_path, "wb") as log:
            self.process = processes.start(["/usr/bin/python3", "-c", FTP_SERVER, user, root], env=env,
                                           stdout=subprocess.PIPE, stderr=log)
        # The server writes its port once it listens.
        line = read_first_line(self.process.stdout.fileno(), 15, "the FTP server", log_path)
        if not line.strip().isdigit():
            raise Failure(f"the FTP server wrote {line!r}, not its port (see {log_path})")
        self.port = int(line)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def sessions_closed(self):
        return self.log().count("FTP session closed")


def make_installation(args, work):
    """A copy of the program in a folder of its own, with a demo orbika.ini and accounts beside it."""
    program_folder = os.path.join(work, "program")
    os.makedirs(program_folder)
    program = os.path.join(program_folder, "orbika")
    shutil.copy2(args.program, program)
    made = subprocess.run([args.cli, "make-demo-config", program_folder], capture_output=True, text=True, timeout=60)
    if made.returncode != 0:
        raise Failure(f"orbika-cli make-demo-config failed: {made.stderr}")
    config = configparser.RawConfigParser()
    config.optionxform = str
    config.read(os.path.join(program_folder, "orbika.ini"))
    passwords = {}
    with open(os.path.join(program_folder, "demo-passwords.txt")) as listing:
        for line in listing:
            if ":" in line and not line.startswith("#"):
                name, password = line.split(":", 1)
                passwords[name.strip()] = password.strip()
    return program, program_folder, config["server"], passwords


def set_ftp_port(config_path, port):
    with open(config_path) as file:
        text = file.read()
    text, count = re.subn(r"(?m)^ftpPort\s*=.*$", f"ftpPort = {port}", text)
    if count != 1:
        raise Failure(f"{config_path} has no ftpPort line to point at the test's server")
    with open(config_path, "w") as file:
        file.write(text)


def csv_rows(path):
    """The report rows of an exported CSV, each as a dict by the header's column names."""
    with open(path, encoding="latin-1", newline="") as file:
        lines = list(csv.reader(io.StringIO(file.read()), delimiter=";"))
    if len(lines) < 3 or "ID" not in lines[2]:
        raise Failure(f"{path} does not start with the export's header:\n{lines[:3]}")
    header = lines[2]
    return [dict(zip(header, line)) for line in lines[3:] if any(line)]


def cli_csv_rows(args, config_path, database, out):
    done = subprocess.run([args.cli, "export-csv", "--config", config_path, database, out], capture_output=True,
                          text=True, timeout=30)
    if done.returncode != 0:
        raise Failure(f"orbika-cli export-csv {database} failed: {done.stderr}")
    return csv_rows(out)


def ids_of(rows):
    return [row["ID"] for row in rows]


class Road:
    """The program's windows as the keyboard reaches them."""

    def __init__(self, display, program, ftp, outputs):
        self.display, self.program, self.ftp, self.outputs = display, program, ftp, outputs

    def wait_window(self, what, predicate, timeout=20.0):
        return wait_until(lambda: self.display.find(predicate), what, timeout, self.program)

    def wait_gone(self, what, window, timeout=20.0):
        wait_until(lambda: window.id not in self.display.ids(), what, timeout, self.program)

    def main_window(self, account, role):
        main = self.wait_window(f"the main window of {account}", lambda w: f":: {account}]" in w.name)
        expect_title(main, f"{MAIN_TITLE} [{role}:: {account}]", "the main window")
        return main

    def message_box(self, what, before):
        return self.wait_window(what, lambda w: w.id not in before and w.name == BOX_TITLE)

    def answer_yes(self, what, before):
        box = self.message_box(what, before)
        self.display.focus(box)
        self.display.keys("y")  # the mnemonic of the Yes button
        self.wait_gone(f"the question ({what}) to close", box)

    def sign_in(self, account, role, password, choose_english=False):
        splash = self.wait_window("the splash", lambda w: w.size == SPLASH_SIZE, 30)
        expect_title(splash, "", "the splash")
        self.display.focus(splash)
        if choose_english:
            self.display.keys("Down", "Tab")  # a fresh splash has the focus on its language list
        self.display.keys("space")  # on Password, where it stays for the next sign-in
        box = self.wait_window("the password box", lambda w: w.name.startswith(PASSWORD_TITLE))
        self.display.focus(box)
        self.display.type(password)
        self.display.keys("Return")
        main = self.main_window(account, role)
        self.wait_gone("the splash to give way to the main window", splash)
        return main

    def list_menu(self, main, keys, what):
        """Opens the report list's menu with the Menu key and walks it; the list must have the focus."""
        for _ in range(3):
            self.display.focus(main)
            before = self.display.ids()
            self.display.keys("Menu")
            # Right after a transfer the program may still swallow input for a moment: then press again.
            try:
                menu = wait_until(lambda: self.display.ids() - before, "the report list's menu", 4, self.program)
                break
            except Failure:
                continue
        else:
            raise Failure(f"the report list's menu did not open with the Menu key ({what})")
        return self.walk_menu(menu, keys, what)

    def run_menu(self, main, keys, what):
        self.display.focus(main)
        before = self.display.ids()
        self.display.keys("alt", "Down")
        menu = wait_until(lambda: self.display.ids() - before, "the Run menu to open from Alt", 5, self.program)
        return self.walk_menu(menu, keys, what)

    def walk_menu(self, menu, keys, what):
        """Presses `keys` in the open menu whose windows are `menu`, then waits until it and its submenus are gone.

        Returns the windows that a box the chosen item opens must not be taken for: those on the screen before the
        last keys and every window of the menu."""
        menus = set(menu)
        # Each submenu that Right opens is noted before the keys go on into it.
        segments = [[]]
        for key in keys:
            segments[-1].append(key)
            if key == "Right":
                segments.append([])
        for segment in segments[:-1]:
            seen = self.display.ids()
            self.display.keys(*segment)
            menus |= wait_until(lambda: self.display.ids() - seen, f"a submenu to open ({what})", 10, self.program)
        before = self.display.ids() | menus
        self.display.keys(*segments[-1])
        wait_until(lambda: not menus & self.display.ids(), f"the menu to close ({what})", 10, self.program)
        return before

    def export_csv(self, main, name):
        path = os.path.join(self.outputs, name)
        self.list_menu(main, EXPORT_CSV, "export")
        dialog = self.wait_window("the save dialog of the CSV export", lambda w: w.name.startswith(SAVE_TITLE))
        self.display.focus(dialog)
        self.display.type(path)
        self.display.keys("Return")
        wait_until(lambda: os.path.isfile(path), f"{path} to be written", 15, self.program)
        self.wait_gone("the save dialog to close", dialog)
        return csv_rows(path)

    def wait_session(self, sessions, what):
        wait_until(lambda: self.ftp.sessions_closed() >= sessions, f"the FTP session of the {what} to end", 30,
                   self.program)

    def dismiss_transfer_window(self, what):
        window = self.wait_window(f"the transfer window after the {what}", lambda w: w.size == TRANSFER_SIZE)
        expect_title(window, "", "the transfer window")

        def gone():
            return window.id not in self.display.ids()

        # Until the transfer has ended the program swallows every key: press OK until the window goes. The window
        # may hide at any moment, before the focus is given or after, which is as good as an accepted Return.
        def pressed():
            if gone():
                return True
            if not self.display.try_focus(window):
                return gone()
            self.display.keys("Return")
            end = time.monotonic() + 2
            while time.monotonic() < end:
                if gone():
                    return True
                time.sleep(0.05)
            return False

        wait_until(pressed, f"the transfer window to close with Return after the {what}", 20, self.program)


def expect_title(window, title, what):
    """The title the window manager shows must be the program's own, nothing added."""
    if window.name != title:
        raise Failure(f"{what} is titled {window.name!r}, not {title!r}")


def program_environment(display, work, home, runtime):
    """The program's environment: the test's display and folders of its own, nothing of the caller's desktop."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display.name, "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        # A session bus address that fails at once, as a desktop's bus answers at once. Without one, libdbus forks
        # to launch a bus; in a sanitizer build that child can hang on a lock another thread held at the fork, and
        # the program then waits for the bus, and never shows its splash.
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "no-session-bus"),
    }
    # The clock the upload's name is checked against, and the sanitizers' settings of a sanitizer build.
    for name in ("TZ", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    # For a sanitizer build: what the X platform's libraries do on their own is not the program's fault.
    # libxkbcommon-x11 hands strndup key names without a final NUL, which strndup may be given but
    # strict_string_checks takes for an overflow (the last setting wins); libdbus, which Qt asks for a session bus
    # that is not there, keeps a buffer at exit.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    suppressions = os.path.join(work, "leaks.supp")
    with open(suppressions, "w") as file:
        file.write("leak:libdbus-1.so\n")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
    return env


class Run:
    def __init__(self, work):
        self.work = work
        self.processes = Processes()
        self.display = None


def walk(args, run):
    work, processes = run.work, run.processes
    outputs = os.path.join(work, "csv")
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    served = os.path.join(work, "ftp")
    for folder in (outputs, home, runtime, served):
        os.makedirs(folder)
    os.chmod(runtime, 0o700)

    step("installation")
    program_path, program_folder, server, passwords = make_installation(args, work)
    config_path = os.path.join(program_folder, "orbika.ini")
    db_root = os.path.join(served, server["dbRoot"].strip("/"))
    for folder in ACCOUNT_FOLDERS:
        os.makedirs(os.path.join(db_root, folder))
    ftp = FtpServer(processes, server["ftpUser"], server["ftpPassword"], served, os.path.join(work, "ftp.log"))
    set_ftp_port(config_path, ftp.port)
    seeds = {}
    for name, text in SEEDS.items():
        plain = os.path.join(work, "seed-" + os.path.dirname(name) + ".orb")
        with open(plain, "w", newline="") as file:
            file.write(text)
        seeds[name] = os.path.join(db_root, name)
        converted = subprocess.run([args.cli, "convert", "--config", config_path, plain, seeds[name]],
                                   capture_output=True, text=True, timeout=30)
        if converted.returncode != 0:
            raise Failure(f"orbika-cli convert {plain} failed: {converted.stderr}")
    user3_rows = cli_csv_rows(args, config_path, seeds["USER3/USER3_20190101_000000.EOD"],
                              os.path.join(work, "user3.csv"))

    with open(os.path.join(work, "xvfb.log"), "wb") as xvfb_log:
        display = run.display = start_xvfb(processes, xvfb_log)
    display.park_pointer()
    env = program_environment(display, work, home, runtime)
    with open(os.path.join(work, "program.log"), "wb") as program_log:
        program = processes.start([program_path], cwd=work, env=env, stdout=program_log, stderr=program_log)
    road = Road(display, program, ftp, outputs)

    step("splash: English, sign-in as User7")
    main = road.sign_in("User7", "USER", passwords["User7"], choose_english=True)

    step("a report typed in and appended to the list")
    display.focus(main)
    display.type(REPORT_ID)  # the ID box has the focus
    # T, N and M by typing their items; in each group of options Tab lands on the first (selected) option and the
    # arrows move the selection.
    display.keys("Tab", "2", "a", "Tab", "1", "Tab", "0",
                 "Tab", "Right",  # location: central
                 "Tab", "Right", "Right",  # size: 2.1-3 cm
                 "Tab",  # pleural contact: no
                 "Tab", "Right",  # histology: adenocarcinoma
                 "Tab", "Tab",  # CEA unknown, hilar nodes no
                 "Tab", "Right",  # CT: positive
                 "Tab", "Right", "Right",  # PET-CT: negative
                 # past TBNA, EBUS/EUS-NA, mediastinoscopy, Reset and the Ok of the hint over the list, to the list
                 "Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
    road.list_menu(main, APPEND, "append")

    step("upload")
    user7_folder = os.path.join(db_root, "USER7")
    started = datetime.datetime.now().replace(microsecond=0)
    before = road.list_menu(main, UPLOAD, "upload")
    road.answer_yes("the upload question", before)
    road.wait_session(1, "upload")
    uploads = sorted(set(os.listdir(user7_folder)) - {os.path.basename(n) for n in SEEDS if n.startswith("USER7")})
    if len(uploads) != 1 or not re.fullmatch(r"USER7_\d{8}_\d{6}\.EOD", uploads[0]):
        raise Failure(f"the upload left {uploads} in USER7 on the server, not one USER7_<date>_<time>.EOD")
    moment = datetime.datetime.strptime(uploads[0], "USER7_%Y%m%d_%H%M%S.EOD")
    if not started - datetime.timedelta(seconds=1) <= moment <= datetime.datetime.now():
        raise Failure(f"{uploads[0]} is not named after the moment of the upload ({started})")
    uploaded = cli_csv_rows(args, config_path, os.path.join(user7_folder, uploads[0]), os.path.join(work, "up.csv"))
    report = uploaded[0] if len(uploaded) == 1 else {}
    if report.get("ID", "").lower() != REPORT_ID.lower() or report.get("utente", "").lower() != "user7" \
            or {key: report.get(key) for key in EXPECTED_FIELDS} != EXPECTED_FIELDS:
        raise Failure(f"the uploaded database does not hold the typed report alone:\n{uploaded}\n"
                      f"expected {REPORT_ID}, user7 and {EXPECTED_FIELDS}")
    road.dismiss_transfer_window("upload")

    step("clear the list, export")
    before = road.list_menu(main, CLEAR, "clear")
    road.answer_yes("the clear question", before)
    cleared = road.export_csv(main, "1-cleared.csv")
    if cleared:
        raise Failure(f"the list still holds {ids_of(cleared)} after Clear current DB")

    step("download, export")
    road.list_menu(main, DOWNLOAD, "download")
    road.wait_session(2, "download")
    wait_until(lambda: not display.find(lambda w: w.size == TRANSFER_SIZE),
               "the transfer window to close after the download", 20, program)
    downloaded = road.export_csv(main, "2-downloaded.csv")
    if downloaded != uploaded:
        raise Failure(f"after the download the list exports\n{downloaded}\nnot the newest database on the server\n"
                      f"{uploaded}")

    step("sign-out")
    before = road.run_menu(main, SIGN_OUT, "sign-out")
    road.answer_yes("the question before signing out", before)
    road.wait_gone("the main window to close on sign-out", main)

    step("sign-in as Admin, consolidation, export")
    main = road.sign_in("Admin", "ADMIN", passwords["Admin"])
    display.focus(main)
    display.keys("shift+Tab", "shift+Tab")  # from the ID box, where a session starts, back round to the list
    road.list_menu(main, CONSOLIDATE, "consolidation")
    road.wait_session(3, "consolidation")
    road.dismiss_transfer_window("consolidation")
    consolidated = road.export_csv(main, "3-consolidated.csv")
    if consolidated != user3_rows + uploaded:
        raise Failure(f"the consolidated list exports {ids_of(consolidated)}, not the newest databases of USER3 and "
                      f"USER7 {ids_of(user3_rows + uploaded)}:\n{consolidated}")

    step("close the program")
    before = road.run_menu(main, CLOSE, "close")
    road.answer_yes("the question before closing", before)
    try:
        code = program.wait(min(15, max(1, CLOCK.deadline - time.monotonic())))
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Run > Close")
    if code != 0:
        raise Failure(f"the program ended with exit code {code} after Run > Close")


def step(name):
    print(f"[{CLOCK.elapsed():5.1f} s] {name}", flush=True)


def tail(path, lines=25):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return "".join(file.readlines()[-lines:])
    except OSError:
        return "(none)\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {' and '.join(missing)} not installed (scripts/install-deps.sh installs them)")
        return SKIPPED

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # CTest ends a test that overruns with a signal: leave through the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    run = Run(work)
    try:
        walk(args, run)
        step("done")
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        describe(run)
        return 1
    finally:
        run.processes.stop_all()
    shutil.rmtree(work, ignore_errors=True)
    return 0


def describe(run):
    if run.display:
        print("Windows on the screen:", run.display.windows())
        for shot in run.display.screenshot(os.path.join(run.work, "failure")):
            print(f"Picture of the screen: {shot}")
    print(f"Program output:\n{tail(os.path.join(run.work, 'program.log'))}")
    print(f"FTP server log:\n{tail(os.path.join(run.work, 'ftp.log'))}")
    print(f"Work folder kept: {run.work}")


if __name__ == "__main__":
    sys.exit(main())
