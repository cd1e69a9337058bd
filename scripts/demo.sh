#!/bin/bash
# The demo: builds both installers, then runs the 64-bit twin on a throwaway
# Wine machine seeded with an image editor's registry keys and plug-in
# folders. With a display the dialog opens for you to use; without one it is
# driven under Xvfb: INSTALL, the installed files listed, screenshots of the
# dialog before and after saved in docs/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" win32 win64
exec python3 "$root/scripts/demo/demo.py" \
  --installer "$root/build/win64/app/qtessel-setup.exe" \
  --probe "$root/build/win64/tests/e2e/e2e_probe.exe" \
  --screenshots "$root/docs/screenshots"
