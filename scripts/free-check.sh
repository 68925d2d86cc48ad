#!/usr/bin/env bash
# Finds every delete of an object a script can reach (and every clear of a list of them) that does
# not go through the one free (the rule: scripts/free-check.py; the reasons for the rest:
# scripts/free-check-allowed.txt). The checker first checks itself on its fixtures
# (tests/free-check), so that a change that breaks it is noticed rather than taken for a clean tree.
# Reads the sources only: no build needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python3 "$root/scripts/free-check.py" --self-test
python3 "$root/scripts/free-check.py" "$root"
