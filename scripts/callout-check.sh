#!/usr/bin/env bash
# Finds every control's event handler that Qt's own code calls (a slot of a signal, a virtual Qt
# calls in the middle of its work, an event function or filter) without qiv::ui::guarded around it,
# every handler or loop inside Qt's work without a qiv::ui::QtWork scope, and every event loop
# started without qiv::ui::refuseEventLoop (the rules: scripts/callout-check.py).
# The checker first checks itself on its fixtures (tests/callout-check), so that a change that breaks
# it is noticed rather than taken for a clean tree. Reads the sources only: no build needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python3 "$root/scripts/callout-check.py" --self-test
python3 "$root/scripts/callout-check.py" "$root"
