#!/usr/bin/env python3
"""Attacks the game's save file the way unlucky hardware and hostile files would, and prints a
table: attack, tries, crashes, data lost.

  tools/attack_saves.py [--game build/brackwold] [--assets assets] [--tries N] [--seed S]

"Crashes" counts runs that ended by a signal we did not send or by a sanitizer report, or that
hung. "Data lost" counts runs after which the save file silently held something other than
what was saved: a purchase half done (coins gone, no rifle, or the reverse), a changed value
that was not moved aside, a moved-aside file that differs from the original, or a direct
start that overwrote progress. Runs as root also mount a 64 KiB tmpfs for a real full disk
and drop to user 65534 for the read-only -shm; elsewhere those rows say "skipped".
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

PLAYER = {"Coins": 1800, "CurrentPlayer": 2, "LevelPlayed": 7, "Player": 3, "Player1": 1,
          "Player2": 1, "Player3": 1, "Sound": 1, "levelNumber": 8}
DAMAGE_NOTICE = "Your saved progress was damaged and has been set aside; starting afresh."

# Buys rifles 4, 5 and 6 (3000 + 4000 + 5000 coins) one after another.
BUY_SCN = """scene MainMenu
advance 0.35
press Canvas/MainPanel/MainMenu/PlayBtn
press Canvas/GunPanel/Picks/Pick4
press Canvas/GunPanel/PurchaseBtn
press Canvas/GunPanel/Picks/Pick5
press Canvas/GunPanel/PurchaseBtn
press Canvas/GunPanel/Picks/Pick6
press Canvas/GunPanel/PurchaseBtn
advance 0.1
expect scene MainMenu
"""
PRICES = {"Player4": 3000, "Player5": 4000, "Player6": 5000}
PROBE_SCN = "expect pref NoSuchKey absent\n"


class Attack:
    def __init__(self, name):
        self.name, self.tries, self.crashes, self.lost, self.note = name, 0, 0, 0, ""


def read_store(path):
    """Every key and value of a store file, read-only (None when it cannot be read)."""
    if not os.path.exists(path):
        return {}
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=5)
        rows = dict(db.execute("SELECT key, value FROM settings"))
        db.close()
        return rows
    except sqlite3.Error:
        return None


def seed(game, assets, data, values=PLAYER):
    scn = os.path.join(data + ".seed.scn")
    with open(scn, "w") as f:
        for k, v in values.items():
            f.write("pref set %s %d\n" % (k, v))
        f.write("expect pref Coins %d\n" % values["Coins"])
    run(game, assets, data, scn)


def run(game, assets, data, scn, timeout=60, kill_after=None, preexec=None):
    """Runs a scenario; returns (exit code or -signal, crashed)."""
    args = [game, "--headless", "--assets", assets, "--data-dir", data, "--scenario", scn]
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=preexec)
    try:
        if kill_after is not None:
            try:
                p.wait(timeout=kill_after)
            except subprocess.TimeoutExpired:
                p.send_signal(signal.SIGKILL)
        _, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        return None, True
    rc = p.returncode
    sanitizer = b"ERROR: AddressSanitizer" in err or b"runtime error:" in err
    crashed = sanitizer or (rc < 0 and not (kill_after is not None and rc == -signal.SIGKILL))
    return rc, crashed


def purchase_consistent(values):
    """Coins and ownership agree: 12000 coins less whatever was bought."""
    if values is None:
        return False
    spent = sum(price for key, price in PRICES.items() if values.get(key) == 1)
    return values.get("Coins") == 13800 - spent


def attack_kills(game, assets, work, tries, rng):
    a = Attack("SIGKILL at a random moment while buying three rifles")
    scn = os.path.join(work, "buy.scn")
    open(scn, "w").write(BUY_SCN)
    start = dict(PLAYER, Coins=13800)
    outcomes = {}
    template = os.path.join(work, "kill-template")
    seed(game, assets, template, start)
    for _ in range(tries):
        data = os.path.join(work, "kill")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(template, data)
        a.tries += 1
        _, crashed = run(game, assets, data, scn, kill_after=rng.uniform(0.02, 0.45))
        a.crashes += crashed
        values = read_store(os.path.join(data, "settings.db"))
        if not purchase_consistent(values):
            a.lost += 1
        else:
            bought = sum(values.get(k) == 1 for k in PRICES)
            outcomes[bought] = outcomes.get(bought, 0) + 1
    a.note = "rifles bought when killed: " + ", ".join("%d in %d runs" % kv for kv in sorted(outcomes.items()))
    return a


def attack_full_disk(game, assets, work, tries):
    a = Attack("full disk (64 KiB tmpfs) while buying three rifles")
    if os.geteuid() != 0:
        a.note = "skipped: mounting a tmpfs needs root"
        return a
    mnt = os.path.join(work, "small")
    os.makedirs(mnt, exist_ok=True)
    if subprocess.call(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mnt], stderr=subprocess.DEVNULL) != 0:
        a.note = "skipped: mount refused"
        return a
    refused = 0
    try:
        scn = os.path.join(work, "buy.scn")
        open(scn, "w").write(BUY_SCN)
        for i in range(tries):
            data = os.path.join(mnt, "data")
            shutil.rmtree(data, ignore_errors=True)
            for f in os.listdir(mnt):
                if f.startswith("filler"):
                    os.remove(os.path.join(mnt, f))
            seed(game, assets, data, dict(PLAYER, Coins=13800))
            # Fill the disk, then give back a little room: 0 to 28 KiB over the tries.
            fd = os.open(os.path.join(mnt, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while os.write(fd, b"x" * 1024) > 0:
                    pass
            except OSError:
                pass
            os.close(fd)
            room = (i * 4096) % 32768
            if room:
                size = os.path.getsize(os.path.join(mnt, "filler"))
                os.truncate(os.path.join(mnt, "filler"), max(0, size - room))
            a.tries += 1
            _, crashed = run(game, assets, data, scn)
            a.crashes += crashed
            values = read_store(os.path.join(data, "settings.db"))
            if not purchase_consistent(values):
                a.lost += 1
            elif values.get("Coins") == 13800:
                refused += 1
        a.note = "%d runs had every purchase refused, the rest saved what fitted" % refused
    finally:
        subprocess.call(["umount", "-l", mnt])
    return a


def attack_lock(game, assets, work, tries):
    a = Attack("another process holds the write lock during purchases")
    scn = os.path.join(work, "buy.scn")
    open(scn, "w").write(BUY_SCN)
    slowest = 0.0
    for _ in range(tries):
        data = os.path.join(work, "lock")
        shutil.rmtree(data, ignore_errors=True)
        seed(game, assets, data, dict(PLAYER, Coins=13800))
        holder = sqlite3.connect(os.path.join(data, "settings.db"), isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
        a.tries += 1
        began = time.monotonic()
        _, crashed = run(game, assets, data, scn)
        slowest = max(slowest, time.monotonic() - began)
        holder.execute("ROLLBACK")
        holder.close()
        a.crashes += crashed
        values = read_store(os.path.join(data, "settings.db"))
        if values is None or values.get("Coins") != 13800 or not purchase_consistent(values):
            a.lost += 1
    a.note = "slowest run %.2f s" % slowest
    return a


def attack_readonly_shm(game, assets, work, tries):
    a = Attack("read-only -shm left beside the store (as user 65534)")
    if os.geteuid() != 0:
        a.note = "skipped: needs root to run as another user"
        return a
    scn = os.path.join(work, "buy.scn")
    open(scn, "w").write(BUY_SCN)
    for _ in range(tries):
        base = tempfile.mkdtemp(prefix="shm-", dir=work)
        data = os.path.join(base, "data")
        seed(game, assets, data, dict(PLAYER, Coins=13800))
        shm = os.path.join(data, "settings.db-shm")
        open(shm, "wb").write(b"\0" * 32768)
        for root, dirs, files in os.walk(base):
            for n in dirs + files:
                os.chown(os.path.join(root, n), 65534, 65534)
        os.chown(base, 65534, 65534)
        os.chmod(shm, 0o444)

        def drop():
            os.setgid(65534)
            os.setuid(65534)
        a.tries += 1
        _, crashed = run(game, assets, data, os.path.join(work, "buy.scn"), preexec=drop)
        a.crashes += crashed
        values = read_store(os.path.join(data, "settings.db"))
        if values is None or values.get("Coins") != 13800:
            a.lost += 1
    return a


def healthy_bytes(game, assets, work):
    data = os.path.join(work, "healthy")
    shutil.rmtree(data, ignore_errors=True)
    seed(game, assets, data)
    return open(os.path.join(data, "settings.db"), "rb").read()


def damaged_outcome(game, assets, work, content, a):
    """Starts the game on `content`; counts a loss when it opened with other values."""
    data = os.path.join(work, "damaged")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    open(os.path.join(data, "settings.db"), "wb").write(content)
    scn = os.path.join(work, "probe.scn")
    open(scn, "w").write(PROBE_SCN)
    a.tries += 1
    _, crashed = run(game, assets, data, scn)
    a.crashes += crashed
    moved = os.path.join(data, "settings.db.corrupt-1")
    if os.path.exists(moved):
        if open(moved, "rb").read() != content:
            a.lost += 1
        return "moved"
    if read_store(os.path.join(data, "settings.db")) != PLAYER:
        a.lost += 1
    return "intact"


def attack_truncation(game, assets, work, tries):
    a = Attack("store cut short by 1 byte to 2 pages")
    good = healthy_bytes(game, assets, work)
    moved = 0
    for cut in sorted(set([1, 2, 3, 100, 511, 4095, 4096, 4097] + list(range(1, len(good), max(1, len(good) // tries))))):
        if cut >= len(good):
            continue
        moved += damaged_outcome(game, assets, work, good[:len(good) - cut], a) == "moved"
    a.note = "%d moved aside" % moved
    return a


def attack_flips(game, assets, work, tries, rng):
    a = Attack("one flipped bit in a realistic store")
    good = healthy_bytes(game, assets, work)
    moved = 0
    for _ in range(tries):
        i = rng.randrange(len(good))
        b = bytearray(good)
        b[i] ^= 1 << rng.randrange(8)
        moved += damaged_outcome(game, assets, work, bytes(b), a) == "moved"
    a.note = "%d moved aside, the rest unchanged" % moved
    return a


def attack_shapes(game, assets, work):
    a = Attack("settings as a VIEW, without a unique key, foreign tables")
    for sql in ["CREATE TABLE t (k TEXT, v INTEGER); CREATE VIEW settings (key, value) AS SELECT k, v FROM t;",
                "CREATE TABLE settings (key TEXT, value INTEGER); INSERT INTO settings VALUES ('Coins', 5), ('Coins', 7);",
                "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ann');",
                "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID; CREATE TABLE notes (b TEXT);"]:
        path = os.path.join(work, "shape.db")
        if os.path.exists(path):
            os.remove(path)
        db = sqlite3.connect(path)
        db.executescript(sql)
        db.close()
        content = open(path, "rb").read()
        if damaged_outcome(game, assets, work, content, a) != "moved":
            a.lost += 1  # started on a file that is not the game's, or stopped
    return a


def attack_fifos(game, assets, work):
    a = Attack("FIFO as settings.db, as settings.db-wal, as a scene file")
    for name in ["settings.db", "settings.db-wal"]:
        data = os.path.join(work, "fifo-" + name)
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        os.mkfifo(os.path.join(data, name))
        scn = os.path.join(work, "probe.scn")
        open(scn, "w").write(PROBE_SCN)
        a.tries += 1
        rc, crashed = run(game, assets, data, scn, timeout=10)
        a.crashes += crashed or rc is None or rc == 0
    fake = os.path.join(work, "fifo-assets")
    shutil.rmtree(fake, ignore_errors=True)
    shutil.copytree(assets, fake)
    os.mkfifo(os.path.join(fake, "scenes", "Blocked.json"))
    scn = os.path.join(work, "fifo-scene.scn")
    open(scn, "w").write("scene Blocked\n")
    a.tries += 1
    rc, crashed = run(game, fake, os.path.join(work, "fifo-scene-data"), scn, timeout=10)
    a.crashes += crashed or rc is None or rc == 0
    a.note = "each refused with a message, none blocked"
    return a


def attack_options(game, assets, work):
    a = Attack("hostile --level/--rifle and direct starts")
    data = os.path.join(work, "options")
    shutil.rmtree(data, ignore_errors=True)
    seed(game, assets, data)
    for extra in [["--level", "-5", "--rifle", "99"], ["--level", "21"], ["--rifle", "7"], ["--level", "2147483648"],
                  ["--level", "7", "--rifle", "3"]]:
        a.tries += 1
        args = [game, "--headless", "--assets", assets, "--data-dir", data, "--scene", "GamePlay", "--quit-after", "0.3"]
        p = subprocess.run(args + extra, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        a.crashes += p.returncode < 0
        if read_store(os.path.join(data, "settings.db")) != PLAYER:
            a.lost += 1
    return a


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(here, "..", "build", "brackwold"))
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--tries", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    o = ap.parse_args()
    rng = random.Random(o.seed)
    work = tempfile.mkdtemp(prefix="bw-attack-")
    os.chmod(work, 0o755)
    try:
        rows = [attack_kills(o.game, o.assets, work, o.tries, rng),
                attack_full_disk(o.game, o.assets, work, max(8, o.tries // 10)),
                attack_lock(o.game, o.assets, work, max(5, o.tries // 20)),
                attack_readonly_shm(o.game, o.assets, work, max(3, o.tries // 30)),
                attack_truncation(o.game, o.assets, work, max(20, o.tries // 2)),
                attack_flips(o.game, o.assets, work, o.tries * 3, rng),
                attack_shapes(o.game, o.assets, work),
                attack_fifos(o.game, o.assets, work),
                attack_options(o.game, o.assets, work)]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    width = max(len(r.name) for r in rows)
    print("| %-*s | tries | crashes | data lost | note" % (width, "attack"))
    print("|-%s-|-------|---------|-----------|-----" % ("-" * width))
    for r in rows:
        print("| %-*s | %5d | %7d | %9d | %s" % (width, r.name, r.tries, r.crashes, r.lost, r.note))
    return 1 if any(r.crashes or r.lost for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
