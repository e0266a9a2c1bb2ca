#!/usr/bin/env bash
# The window's cost side by side with the floor (bench/floor/floor.cpp: a bare SDL2 program
# showing a 108 x 192 picture in a 540 x 960 window at 60 fps), measured from outside under
# a private Xvfb. Rounds run floor and game in turn with the same renderer, so that a busy
# moment of the machine hits both; the ratios are taken run by run and printed as
# median [min, max], with the machine and its load before and after. It prints figures;
# it is not a test.
#
#   bench/window_vs_floor.sh [--seconds S] [--warmup S] [--rounds N] [--no-idle]
#                            [--build DIR] [--game BINARY] [--first-launch] [--cpus LIST]
#
#   --seconds S   the measuring window of each run (default 10)
#   --warmup S    seconds each program runs before the window opens (default 3)
#   --rounds N    rounds of every row (default 5)
#   --no-idle     leave out the game idle on its start screen
#   --build DIR   the build folder holding meowclimb and meowclimb_floor (default build)
#   --game BIN    another game binary to measure (e.g. an older build; without a
#                 --renderer flag it is given the renderer through SDL's environment)
#   --first-launch  every game run starts from an empty save folder, as the very first
#                 launch does (the game then writes its four maps before its first
#                 picture); by default each run starts from a copy of a folder saved by
#                 one earlier start, as a player's every later launch does
#   --cpus LIST   run Xvfb, the floor and the game on these CPUs only (taskset -c LIST), so
#                 that other work on a shared machine disturbs them less
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10 warmup=3 rounds=5 idle=1 build=build game="" first_launch=0 cpus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --no-idle) idle=0; shift ;;
    --build) build="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    --first-launch) first_launch=1; shift ;;
    --cpus) cpus="$2"; shift 2 ;;
    *) sed -n '2,27p' "$0" >&2; exit 2 ;;
  esac
done

scripts/deps.sh xvfb procps python3
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
if [ ! -x "$build/meowclimb" ] || [ ! -x "$build/meowclimb_floor" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target meowclimb meowclimb_floor >/dev/null
[ -n "$game" ] || game="$build/meowclimb"

# A display nobody uses: no socket and no lock file.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
"${pin[@]}" Xvfb ":$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start on :$display" >&2; exit 1; }

launch="a returning player's (saves from one earlier start)"
[ "$first_launch" -eq 1 ] && launch="the first launch (empty save folder)"
echo "Xvfb :$display, $rounds rounds, ${warmup} s warm-up + ${seconds} s window per run; game starts: $launch"
echo "machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores${cpus:+, runs on CPUs $cpus}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=":$display" python3 - "$build/meowclimb_floor" "$game" "$seconds" "$warmup" "$rounds" "$idle" \
  "$work" "$xvfb_pid" "$first_launch" "$cpus" <<'PY'
import os, shutil, signal, statistics, subprocess, sys, time

floor, game, seconds, warmup, rounds, idle, work, xvfb_pid, first_launch, cpus = sys.argv[1:]
pin = ["taskset", "-c", cpus] if cpus else []
first_launch = first_launch == "1"
seconds, warmup, rounds, idle, xvfb_pid = float(seconds), float(warmup), int(rounds), idle == "1", int(xvfb_pid)
tick = os.sysconf("SC_CLK_TCK")
game_knows_renderer = "--renderer" in subprocess.run([game, "--help"], capture_output=True, text=True).stdout

# An older game takes the renderer through SDL's own environment instead of the flag.
SDL_SOFTWARE_ENV = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}

def floor_cmd(renderer):
    return [floor, "--renderer", renderer], {}

# The saves of one earlier start (a headless one: it writes the same four maps).
primed = os.path.join(work, "saves-after-one-start")
os.makedirs(primed)
if not first_launch:
    subprocess.run([game, "--headless", "--frames", "2", "--save-dir", primed],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

def game_cmd(renderer, autopilot):
    save = os.path.join(work, "save-%d" % time.monotonic_ns())
    shutil.copytree(primed, save)
    cmd = [game, "--save-dir", save] + (["--autopilot"] if autopilot else [])
    if game_knows_renderer:
        return cmd + ["--renderer", renderer], {}
    return cmd, (SDL_SOFTWARE_ENV if renderer == "software" else {})

# Rows in the order they run within a round: each game row right after its floor.
ROWS = [
    ("floor, gpu", lambda: floor_cmd("gpu")),
    ("game, gpu", lambda: game_cmd("gpu", True)),
    ("floor, software", lambda: floor_cmd("software")),
    ("game, software", lambda: game_cmd("software", True)),
    ("game, auto", lambda: game_cmd("auto", True)),
]
if idle:
    ROWS.append(("game idle, auto", lambda: game_cmd("auto", False)))

def cpu_seconds(pid):
    """CPU time of all of a process's threads. The scheduler's own count (ns) where the
    kernel keeps one: at 2 % of a core, utime + stime in 10 ms ticks would put a tick's
    error on every ratio."""
    try:
        total = 0
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / tick  # utime, stime

def vm_hwm_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")

def run(cmd, extra_env):
    log = os.path.join(work, "presents-%d.txt" % time.monotonic_ns())  # an older game writes none
    env = dict(os.environ, MC_PRESENT_LOG=log, **extra_env)
    t0 = time.monotonic_ns()
    p = subprocess.Popen(pin + cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(warmup)
    c0, x0, w0 = cpu_seconds(p.pid), cpu_seconds(xvfb_pid), time.monotonic_ns()
    time.sleep(seconds)
    c1, x1, w1 = cpu_seconds(p.pid), cpu_seconds(xvfb_pid), time.monotonic_ns()
    hwm = vm_hwm_mb(p.pid)
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    wall = (w1 - w0) / 1e9
    presents, content = [], None
    with open(log) if os.path.exists(log) else open(os.devnull) as f:
        for line in f:
            what, ns = line.split()
            if what == "present":
                presents.append(int(ns))
            elif what == "content" and content is None:
                content = int(ns)
    window = [t for t in presents if w0 <= t <= w1]
    gaps = sorted((b - a) / 1e6 for a, b in zip(window, window[1:])) or [float("nan")]
    return {
        "cpu": 100 * (c1 - c0) / wall,
        "xvfb": 100 * (x1 - x0) / wall,
        "present": (presents[0] - t0) / 1e6 if presents else float("nan"),
        "content": (content - t0) / 1e6 if content else float("nan"),
        "hwm": hwm,
        "p99": gaps[min(len(gaps) - 1, int(len(gaps) * 0.99))],
        "max": gaps[-1],
        "fps": len(window) / wall if presents else float("nan"),
    }

results = {name: [] for name, _ in ROWS}
for r in range(rounds):
    for name, make in ROWS:
        results[name].append(run(*make()))
        print("  round %d: %-16s cpu %5.1f %%" % (r + 1, name, results[name][-1]["cpu"]), file=sys.stderr)

def spread(values, fmt):
    v = sorted(x for x in values if x == x)  # an older game logs no presents: no figure
    if not v:
        return "-"
    return (fmt + " [" + fmt + ", " + fmt + "]") % (statistics.median(v), v[0], v[-1])

def floor_for(name, r, key):
    """The floor a row is held against in round r: the same renderer, or for the game's
    own choice the cheapest floor of the round."""
    if "gpu" in name:
        return results["floor, gpu"][r][key]
    if "software" in name:
        return results["floor, software"][r][key]
    return min(results["floor, gpu"][r][key], results["floor, software"][r][key])

cols = ["row", "CPU % of a core", "x floor", "Xvfb CPU %", "fps", "first present ms",
        "first content ms", "x floor", "VmHWM MB", "- floor MB", "present p99 ms", "max ms"]
table = []
for name, _ in ROWS:
    runs = results[name]
    row = [name, spread([x["cpu"] for x in runs], "%.1f")]
    is_floor = name.startswith("floor")
    ratio = lambda key: spread([x[key] / floor_for(name, r, key) for r, x in enumerate(runs)], "%.2f")
    diff = lambda key: spread([x[key] - floor_for(name, r, key) for r, x in enumerate(runs)], "%+.0f")
    row.append("-" if is_floor else ratio("cpu"))
    row.append(spread([x["xvfb"] for x in runs], "%.1f"))
    row.append(spread([x["fps"] for x in runs], "%.1f"))
    row.append(spread([x["present"] for x in runs], "%.0f"))
    row.append(spread([x["content"] for x in runs], "%.0f"))
    row.append("-" if is_floor else ratio("content"))
    row.append(spread([x["hwm"] for x in runs], "%.0f"))
    row.append("-" if is_floor else diff("hwm"))
    row.append(spread([x["p99"] for x in runs], "%.2f"))
    row.append(spread([x["max"] for x in runs], "%.2f"))
    table.append(row)

print()
print("| " + " | ".join(cols) + " |")
print("|" + "---|" * len(cols))
for row in table:
    print("| " + " | ".join(row) + " |")
PY
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
