#!/usr/bin/env bash
# Makes the program known to the desktop's menu: its .desktop file (starting the
# given executable) and its icon in the user's data folder.
#   scripts/install-desktop-entry.sh <program>
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:?usage: install-desktop-entry.sh <program>}")"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/256x256/apps"
mkdir -p "$apps" "$icons"
# The path is quoted for the Exec key: a backslash, a double quote, a backquote
# or a dollar sign get a backslash, and as the value is a string, every
# backslash is then written twice.
quoted="$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g')"
shopt -u patsub_replacement 2>/dev/null || true
entry="$(<"$top/res/tolvane4.desktop.in")"
printf '%s\n' "${entry//@PROGRAM@/\"$quoted\"}" >"$apps/tolvane4.desktop.tmp"
mv "$apps/tolvane4.desktop.tmp" "$apps/tolvane4.desktop"
cp "$top/res/tolvane4.png" "$icons/tolvane4.png"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$apps" >/dev/null 2>&1 || true
fi
