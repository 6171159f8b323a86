#!/usr/bin/env bash
# Benchmark: kestrel-cli against Debian's z80dasm and dz80 (package d52) on
# the same program bodies at the same origin.
#
#   bench/bench.sh [RUNS]        (RUNS per tool and program, default 7)
#   KESTREL_CLI=PATH bench/bench.sh   (another kestrel-cli than build/kestrel-cli)
#
# Programs of 1, 6, 12, 24 and 48 KiB are concatenations of the bodies of the
# shared corpus's assembly programs; a sixth one of 48 KiB is made of the
# corpus's data files (level data, tables). Kestrel reads each as a squished
# TI-83 program (a link file around the body), the peers read the body as a
# .bin; all start at origin 4000h, so that 48 KiB end at FFFFh. Kestrel runs
# with its defaults (two passes when data is found, labels, strings,
# equates), z80dasm with labels, addresses and bytes (-l -g ORG -a -t), dz80
# with code tracing and addresses and bytes (-t -d -xORG); the three take
# turns in every round. The tables show the median wall time of each and the
# ratios kestrel/z80dasm, kestrel/dz80 and kestrel/fastest peer (the faster
# of the two at that size), the median CPU time (user + sys, from wait4) of
# kestrel and dz80 and their ratio, the growth from 6 to 48 KiB, and the
# peak memory of kestrel-cli (/usr/bin/time -v, largest of all programs).
#
# A batch row: the corpus's code programs as files of one folder, taken by
# one kestrel-cli -r, by kestrel-cli started once per file and by dz80
# started once per file; the wall time per program of each.
#
# Targets: wall time at most 1.0x the fastest peer's at every size; CPU time
# at most 0.5x dz80's from 24 KiB on; growth at most linear; peak memory
# under 16 MiB; a batch's program at most half the time of a run of its
# own. Growth is the
# wall time of the code programs, t(48 KiB)/t(6 KiB), at most 8 = 48/6: work
# linear in the size gives 8, and the fixed startup (process start,
# instruction table, include file) only lowers the ratio, so 8 already holds
# the startup's slack. The CPU time's growth is shown beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
corpus=${KESTREL_CORPUS:-../shared/corpus}
cli=${KESTREL_CLI:-build/kestrel-cli}

if [ ! -f "$corpus/MANIFEST.tsv" ]; then
  echo "bench: no program corpus at $corpus (set KESTREL_CORPUS); nothing to measure"
  exit 0
fi
if [ ! -x "$cli" ]; then
  echo "bench: $cli is missing; build it first (cmake --build build)" >&2
  exit 1
fi

missing=()
command -v z80dasm >/dev/null || missing+=(z80dasm)
command -v dz80 >/dev/null || missing+=(d52)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$corpus" "$work" "$(realpath "$cli")" "$runs" <<'EOF'
import csv, os, statistics, subprocess, sys, time

corpus, work, cli, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
ORIGIN = 0x4000


def body(path):
    """The program bytes of a squished link file: after the length word (and,
    for a TI-83 Plus program, its two-byte token), before the checksum."""
    data = open(path, "rb").read()
    plus = data[6:8] != b"**"
    start = 74 if plus else 72
    if data[start:start + 2] == b"\xbb\x6d":
        start += 2
    return data[start:-2]


rows = list(csv.DictReader(open(os.path.join(corpus, "MANIFEST.tsv")), delimiter="\t"))
shared = os.path.dirname(os.path.abspath(corpus))
code = [body(os.path.join(shared, r["path"])) for r in rows
        if r["guess"] == "asm-squished" and "NOT code" not in r["notes"]]
data = [body(os.path.join(shared, r["path"])) for r in rows if "large data tables" in r["notes"]]
data += [body(os.path.join(shared, r["path"])) for r in rows if "NOT code" in r["notes"]]


def fill(pieces, size):
    out = b""
    while len(out) < size:
        for p in pieces:
            out += p
    return out[:size]


def link_file(program):
    """A whole TI-83 link file holding the body as a squished program: its
    lengths and checksum agree with the data, so the run takes the ordinary
    path. The first byte must not be a hexadecimal digit, which would mean
    hex text."""
    data = (len(program) + 2).to_bytes(2, "little")
    entry = b"\x0b\x00" + data + b"\x05" + b"PROG".ljust(8, b"\0") + data
    section = entry + len(program).to_bytes(2, "little") + program
    head = b"**TI83**\x1a\x0a\x00".ljust(53, b"\0") + len(section).to_bytes(2, "little")
    return head + section + (sum(section) & 0xFFFF).to_bytes(2, "little")


programs = [(f"code {k} KiB", fill(code, k * 1024)) for k in (1, 6, 12, 24, 48)]
programs.append(("data 48 KiB", fill(data, 48 * 1024)))
for name, program in programs:
    assert program[:1] not in b"0123456789ABCDEF", name


def timed(command, cwd):
    """Wall time and CPU time (user + sys) of one run, in ms."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def medians_ms(commands):
    """Median wall and CPU time of each (command, folder); the commands take
    turns in every round, so that a slow moment of the machine hits all
    alike."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for (command, cwd), spent in zip(commands, times):
            spent.append(timed(command, cwd))
    return [(statistics.median(w for w, _ in spent), statistics.median(c for _, c in spent)) for spent in times]


def peak_kib(folder):
    """Peak resident memory of one kestrel-cli run, in KiB."""
    report = subprocess.run(["/usr/bin/time", "-v", cli, "--quiet", "--org", f"{ORIGIN:X}", "prog.83p"], cwd=folder,
                            check=True, capture_output=True, text=True).stderr
    for line in report.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    raise RuntimeError("no peak memory in /usr/bin/time -v output")


results, peaks = [], []
for i, (name, program) in enumerate(programs):
    mine, peers = os.path.join(work, str(i), "kestrel"), os.path.join(work, str(i), "peers")
    os.makedirs(mine)
    os.makedirs(peers)
    open(os.path.join(mine, "prog.83p"), "wb").write(link_file(program))
    open(os.path.join(peers, "prog.bin"), "wb").write(program)
    k, z, d = medians_ms([
        ([cli, "--quiet", "--org", f"{ORIGIN:X}", "prog.83p"], mine),
        (["z80dasm", "-l", "-g", str(ORIGIN), "-a", "-t", "-o", "z80dasm.asm", "prog.bin"], peers),
        (["dz80", "-t", "-d", f"-x{ORIGIN:X}", "prog.bin"], peers),
    ])
    results.append((name, len(program), k, z, d))
    peaks.append((peak_kib(mine), name))

# The batch: every code program of the corpus as a file of its own, taken
# by one kestrel-cli -r over their folder, against kestrel-cli and dz80
# started once per file.
batch_dirs = [os.path.join(work, "batch", side) for side in ("one", "each", "dz80")]
for folder in batch_dirs:
    os.makedirs(folder)
for j, program in enumerate(code):
    for folder in batch_dirs[:2]:
        open(os.path.join(folder, f"p{j:03}.83p"), "wb").write(link_file(program))
    open(os.path.join(batch_dirs[2], f"p{j:03}.bin"), "wb").write(program)
each_loop = f'for f in *.83p; do "{cli}" --quiet --org {ORIGIN:X} "$f" || exit 1; done'
dz80_loop = f'for f in *.bin; do dz80 -t -d -x{ORIGIN:X} "$f" >/dev/null || exit 1; done'
batch_one, batch_each, batch_dz80 = medians_ms([
    ([cli, "--quiet", "-r", "--org", f"{ORIGIN:X}", "."], batch_dirs[0]),
    (["sh", "-c", each_loop], batch_dirs[1]),
    (["sh", "-c", dz80_loop], batch_dirs[2]),
])

print(f"Kestrel benchmark: median of {runs} runs, origin {ORIGIN:04X}h, times in ms")
print()
print(f"| {'program':<12} | {'bytes':>6} | {'kestrel':>8} | {'z80dasm':>8} | {'dz80':>8} | {'k/z80dasm':>9} "
      f"| {'k/dz80':>7} | {'k/fastest':>9} | {'k cpu':>6} | {'dz80 cpu':>8} | {'k/dz80 cpu':>10} |")
print(f"|{'-' * 14}|{'-' * 7}:|{'-' * 9}:|{'-' * 9}:|{'-' * 9}:|{'-' * 10}:|{'-' * 8}:|{'-' * 10}:|{'-' * 7}:|{'-' * 9}:"
      f"|{'-' * 11}:|")


def fastest(z, d):
    """The wall time of the faster peer."""
    return min(z[0], d[0])


for name, size, k, z, d in results:
    print(f"| {name:<12} | {size:>6} | {k[0]:>8.1f} | {z[0]:>8.1f} | {d[0]:>8.1f} | {k[0] / z[0]:>9.2f} "
          f"| {k[0] / d[0]:>7.2f} | {k[0] / fastest(z, d):>9.2f} | {k[1]:>6.1f} | {d[1]:>8.1f} "
          f"| {k[1] / max(d[1], 0.001):>10.2f} |")
print()
code6, code48 = results[1], results[4]
growth = [code48[j][0] / code6[j][0] for j in (2, 3, 4)]
cpu_growth = [code48[j][1] / code6[j][1] for j in (2, 4)]
print(f"growth t(48 KiB)/t(6 KiB), wall: kestrel {growth[0]:.2f}, z80dasm {growth[1]:.2f}, dz80 {growth[2]:.2f}; "
      f"CPU: kestrel {cpu_growth[0]:.2f}, dz80 {cpu_growth[1]:.2f}")
n = len(code)
print(f"batch of {n} programs ({sum(map(len, code))} bytes), wall per program: kestrel -r {batch_one[0] / n:.2f}, "
      f"kestrel once per file {batch_each[0] / n:.2f}, dz80 once per file {batch_dz80[0] / n:.2f}; "
      f"-r/once per file {batch_one[0] / batch_each[0]:.2f}, -r/dz80 {batch_one[0] / batch_dz80[0]:.2f}; "
      f"CPU per program: kestrel -r {batch_one[1] / n:.2f}, once per file {batch_each[1] / n:.2f}, "
      f"dz80 {batch_dz80[1] / n:.2f}")
peak, peak_name = max(peaks)
print(f"peak memory of kestrel-cli: {peak / 1024:.1f} MiB ({peak_name})")
print()
CPU_FROM = 24 * 1024  # smaller runs are mostly the process's start


def misses(size, k, z, d):
    """The targets a program's times miss."""
    return [what for what, bad in (("wall", k[0] > fastest(z, d)), ("CPU", size >= CPU_FROM and k[1] > 0.5 * d[1]))
            if bad]


checks = [
    ("wall <= 1.0x fastest peer at every size", all(k[0] <= fastest(z, d) for _, _, k, z, d in results)),
    ("CPU <= 0.5x dz80 from 24 KiB", all(k[1] <= 0.5 * d[1] for _, size, k, _, d in results if size >= CPU_FROM)),
    ("growth <= 8", growth[0] <= 8),
    ("peak memory < 16 MiB", peak < 16 * 1024),
    ("batch -r wall <= 0.5x once per file", batch_one[0] <= 0.5 * batch_each[0]),
    ("batch -r CPU <= 0.5x once per file", batch_one[1] <= 0.5 * batch_each[1]),
]
print("targets: " + ", ".join(f"{what}: {'met' if ok else 'MISSED'}" for what, ok in checks))
for name, size, k, z, d in results:
    if missed := misses(size, k, z, d):
        print(f"  {name}: {' and '.join(missed)} over target")
EOF
