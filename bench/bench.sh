#!/usr/bin/env bash
# Benchmark: kestrel-cli against Debian's z80dasm and dz80 (package d52) on
# the same program bodies at the same origin.
#
#   bench/bench.sh [RUNS]        (RUNS per tool and program, default 7)
#
# Programs of 6, 12, 24 and 48 KiB are concatenations of the bodies of the
# shared corpus's assembly programs; a fifth one of 48 KiB is made of the
# corpus's data files (level data, tables). Kestrel reads each as a squished
# TI-83 program (a link file around the body), the peers read the body as a
# .bin; all start at origin 4000h, so that 48 KiB end at FFFFh. Kestrel runs
# with its defaults (two passes when data is found, labels, strings,
# equates), z80dasm with labels, addresses and bytes (-l -g ORG -a -t), dz80
# with code tracing and addresses and bytes (-t -d -xORG); the three take
# turns in every round. The table shows the median wall time of each, the ratios kestrel/z80dasm and kestrel/dz80,
# the growth time(48 KiB)/time(6 KiB), and the peak memory of kestrel-cli on
# 48 KiB (/usr/bin/time -v).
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
    """A TI-83 link file holding the body as a squished program. The first
    byte must not be a hexadecimal digit, which would mean hex text."""
    head = b"**TI83**\x1a\x0a".ljust(55, b"\0") + bytes(15)
    return head + (len(program) & 0xFFFF).to_bytes(2, "little") + program + b"\0\0"


programs = [(f"code {k} KiB", fill(code, k * 1024)) for k in (6, 12, 24, 48)]
programs.append(("data 48 KiB", fill(data, 48 * 1024)))
for name, program in programs:
    assert program[:1] not in b"0123456789ABCDEF", name


def medians_ms(commands):
    """Median wall time of each (command, folder); the commands take turns
    in every round, so that a slow moment of the machine hits all alike."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for (command, cwd), spent in zip(commands, times):
            start = time.perf_counter()
            subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            spent.append((time.perf_counter() - start) * 1000)
    return [statistics.median(spent) for spent in times]


results = []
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

peak_kib = None
folder = os.path.join(work, "3", "kestrel")  # code 48 KiB
report = subprocess.run(["/usr/bin/time", "-v", cli, "--quiet", "--org", f"{ORIGIN:X}", "prog.83p"], cwd=folder,
                        check=True, capture_output=True, text=True).stderr
for line in report.splitlines():
    if "Maximum resident set size" in line:
        peak_kib = int(line.split(":")[1])

print(f"Kestrel benchmark: median of {runs} runs, wall time in ms, origin {ORIGIN:04X}h")
print()
print(f"| {'program':<12} | {'bytes':>6} | {'kestrel':>8} | {'z80dasm':>8} | {'dz80':>8} | {'k/z80dasm':>9} | {'k/dz80':>7} |")
print(f"|{'-' * 14}|{'-' * 7}:|{'-' * 9}:|{'-' * 9}:|{'-' * 9}:|{'-' * 10}:|{'-' * 8}:|")
for name, size, k, z, d in results:
    print(f"| {name:<12} | {size:>6} | {k:>8.1f} | {z:>8.1f} | {d:>8.1f} | {k / z:>9.2f} | {k / d:>7.2f} |")
print()
code6, code48 = results[0], results[3]
growth = [code48[j] / code6[j] for j in (2, 3, 4)]
print(f"growth time(48 KiB)/time(6 KiB): kestrel {growth[0]:.2f}, z80dasm {growth[1]:.2f}, dz80 {growth[2]:.2f}")
print(f"peak memory of kestrel-cli at 48 KiB: {peak_kib / 1024:.1f} MiB")
print()
ok_ratio = all(k <= z and k <= d for _, _, k, z, d in results[3:])
checks = [("both ratios <= 1.0 at 48 KiB (code and data)", ok_ratio), ("growth <= 10", growth[0] <= 10),
          ("peak memory < 32 MiB", peak_kib < 32 * 1024)]
print("targets: " + ", ".join(f"{what}: {'met' if ok else 'MISSED'}" for what, ok in checks))
EOF
