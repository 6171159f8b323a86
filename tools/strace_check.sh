#!/usr/bin/env bash
# Checks what one kestrel-cli run does to the file system, under strace: the
# input is opened once, and the only files created, written or renamed are
# the outputs beside it (NAME.lst, NAME.z80 and the symbol file NAME.sym)
# and their temporary names in the same folder (.kestrel-XXXXXX). Prints the system call summary
# (strace -f -c) and the file operations, and exits 1 when the run breaks
# either rule (a refused program must leave the folder as it was).
#
#   tools/strace_check.sh [PROGRAM]      (default: the corpus's first .8xp)
#   KESTREL_CLI=PATH tools/strace_check.sh   (default build/kestrel-cli)
#
# The program is copied into a temporary folder first; the corpus is never
# written.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${KESTREL_CLI:-build/kestrel-cli}")
program=${1:-$(ls ../shared/corpus/8xp/*.8xp 2>/dev/null | head -n 1)}
if [ -z "$program" ] || [ ! -f "$program" ]; then
  echo "strace_check: no program to run (give one, or put the corpus at ../shared/corpus)" >&2
  exit 2
fi
if [ ! -x "$cli" ]; then
  echo "strace_check: $cli is missing; build it first (cmake --build build)" >&2
  exit 2
fi
if ! command -v strace >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq strace >/dev/null
fi

# The run's folder holds the input alone; the trace and the copy to compare
# with lie beside it.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
work="$root/run"
mkdir "$work"
name=$(basename "$program")
cp "$program" "$work/$name"
chmod u+w "$work/$name"
cp "$work/$name" "$root/original"

echo "== strace -f -c: kestrel-cli $name"
(cd "$work" && strace -f -c -o "$root/summary" "$cli" --quiet "$name") || true
cat "$root/summary"
find "$work" -mindepth 1 ! -name "$name" -delete

calls=openat,open,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,link,linkat,symlink,symlinkat,truncate,write
status=0
(cd "$work" && strace -f -y -e trace=$calls -o "$root/trace" "$cli" --quiet "$name") || status=$?

python3 - "$root/trace" "$work" "$name" "$root/original" "$status" <<'EOF'
import os, re, sys

trace, folder, name, original, status = sys.argv[1:]
base = name.split(".")[0]
input_path = os.path.join(folder, name)
outputs = {os.path.join(folder, base + ext) for ext in (".lst", ".z80", ".sym")}
temp_name = re.compile(re.escape(folder) + r"/\.kestrel-[A-Za-z0-9]{6}$")


def intended(path):
    return path in outputs or bool(temp_name.match(path))


def absolute(path):
    # kestrel-cli runs in the folder, so a relative path is one of its files.
    return os.path.normpath(os.path.join(folder, path))


opens, created, written, renamed, removed, problems = 0, [], [], [], [], []
for line in open(trace):
    call = re.match(r"\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)", line)
    if not call:
        continue
    what, args, result = call.group(1), call.group(2), int(call.group(3))
    paths = [absolute(p) for p in re.findall(r'"((?:[^"\\]|\\.)*)"', args)] if what != "write" else []
    if what in ("open", "openat", "creat"):
        if paths[0] == input_path:
            opens += 1
        if what == "creat" or "O_CREAT" in args or "O_TRUNC" in args or "O_WRONLY" in args or "O_RDWR" in args:
            created.append(paths[0])
    elif what in ("mkdir", "mkdirat", "link", "linkat", "symlink", "symlinkat", "truncate"):
        created.append(paths[-1])
    elif what.startswith("rename"):
        renamed.append((paths[0], paths[1]))
    elif what.startswith("unlink"):
        removed.append(paths[0])
    elif what == "write":
        target = re.match(r"(\d+)<([^>]*)>", args)
        fd, path = (int(target.group(1)), target.group(2)) if target else (-1, "?")
        if fd not in (1, 2):
            written.append(path)

print(f"== files of one run of kestrel-cli {name}")
print(f"kestrel-cli exit status: {status}")
print(f"input opened: {opens} time(s)")
for title, paths in (("created", created), ("written", sorted(set(written))), ("removed", removed)):
    print(f"{title}: " + (", ".join(os.path.relpath(p, folder) for p in paths) or "nothing"))
print("renamed: " + (", ".join(f"{os.path.relpath(a, folder)} -> {os.path.relpath(b, folder)}" for a, b in renamed)
                     or "nothing"))

if opens != 1:
    problems.append(f"the input is opened {opens} times, not once")
for path in created + written + removed + [p for pair in renamed for p in pair]:
    if not intended(path):
        problems.append(f"{path} is touched but is no output nor an output's temporary name")
for _, target in renamed:
    if target not in outputs:
        problems.append(f"a file is renamed to {target}, which is no output")
left = set(os.listdir(folder))
# A refused or failed run writes nothing.
if left != {name} | ({os.path.basename(p) for p in outputs} if status == "0" else set()):
    problems.append(f"the folder holds {sorted(left)}")
if open(input_path, "rb").read() != open(original, "rb").read():
    problems.append("the input changed")

for problem in dict.fromkeys(problems):
    print(f"strace_check: {problem}")
print("strace_check: " + ("FAILED" if problems else "passed"))
sys.exit(1 if problems else 0)
EOF
