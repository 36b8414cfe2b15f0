#!/usr/bin/env bash
# The desktop entry the run command installs: valid for the desktop's menu, with
# the program's icon, starting the program it was installed for (also from a
# folder whose name holds characters the entry must quote).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/Beleg \$Daten & \"Tests\""
mkdir -p "$folder"
printf '#!/bin/sh\necho started >"%s/started"\n' "$work" >"$folder/receipts"
chmod +x "$folder/receipts"
XDG_DATA_HOME="$work/data" "$top/scripts/install-desktop-entry.sh" "$folder/receipts"
entry="$work/data/applications/tolvane4.desktop"
desktop-file-validate "$entry"
test -s "$work/data/icons/hicolor/256x256/apps/tolvane4.png"
grep -q '^Icon=tolvane4$' "$entry"
# Undo the Exec key's quoting by its rules and start what it names.
exec_value="$(sed -n 's/^Exec=//p' "$entry")"
python3 - "$exec_value" <<'PY'
import subprocess, sys
value = sys.argv[1].replace("\\\\", "\\")  # the string rule first
argv, arg, quoted, i = [], "", False, 0
while i < len(value):  # then the quoting rule of the Exec key
    c = value[i]
    if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
        arg += value[i + 1]
        i += 2
        continue
    if c == '"':
        quoted = not quoted
    elif c == " " and not quoted:
        if arg:
            argv.append(arg)
        arg = ""
    else:
        arg += c
    i += 1
argv.append(arg)
subprocess.run(argv, check=True)
PY
test -s "$work/started"
echo "desktop entry: valid"
