#!/usr/bin/env bash
# Pictures of the main window, its menus, the viewer with a routine's
# references and a sprite shown as a picture (in its window and in the
# viewer's Picture panel), taken on a virtual X display:
# tools/screenshot.sh [BUILD_DIR] [OUT_DIR]. The README shows those in
# docs/screenshots: tools/screenshot.sh build docs/screenshots remakes them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/screenshots}"
if ! command -v xvfb-run >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y xvfb xauth
fi
cmake --build "$build" --target kestrel_ui_screenshot
mkdir -p "$out"
# A runtime folder of its own keeps Qt quiet and away from a running copy.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$build/kestrel_ui_screenshot" "$out"
