#!/usr/bin/env bash
# Finds every write that goes neither through the conditional store nor through the held folder,
# and is not in scripts/write-check-allowed.txt with its reason (the rule: scripts/write-check.py).
# The checker first checks itself on its fixtures (tests/write-check), so that a change that breaks
# it is noticed rather than taken for a clean tree. Reads the sources only: no build needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python3 "$root/scripts/write-check.py" --self-test
python3 "$root/scripts/write-check.py" "$root"
