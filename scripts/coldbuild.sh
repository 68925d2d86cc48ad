#!/usr/bin/env bash
# Measures cold builds as a newcomer or a new CI machine meets them: each command runs in a fresh
# clone of the committed tree, with build folders and an empty compiler cache of its own, and the
# minutes it took are printed at the end.
#   bash scripts/coldbuild.sh [run] [test] [ci]     (default: run test)
#     run   scripts/run.sh until the program's first window is up
#     test  scripts/test.sh to its end
#     ci    .ci/run to its end
# The measures run one after another, so each has the whole machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
legs=("$@")
[ ${#legs[@]} -gt 0 ] || legs=(run test)
work=$(mktemp -d /tmp/qiv-cold-XXXXXX)
trap 'rm -rf "$work"' EXIT
results=()

# A fresh clone for a leg; the caller gives the leg its own empty cache (CCACHE_DIR).
fresh() {
  local clone="$work/$1"
  git clone -q "$root" "$clone"
  echo "$clone"
}

for leg in "${legs[@]}"; do
  export CCACHE_DIR="$work/ccache-$leg"
  start=$SECONDS
  status=0
  case "$leg" in
    run)
      clone=$(fresh run)
      # The program runs offscreen (run.sh ends by becoming it); its first window is up once it has
      # run for two seconds.
      QT_QPA_PLATFORM=offscreen setsid bash "$clone/scripts/run.sh" >"$work/run.log" 2>&1 &
      pid=$!
      up=0
      while kill -0 "$pid" 2>/dev/null; do
        if [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = qiv ]; then
          up=$((up + 1))
          [ "$up" -ge 2 ] && break
        fi
        sleep 1
      done
      if [ "$up" -lt 2 ]; then
        status=1
        tail -20 "$work/run.log"
      fi
      elapsed=$((SECONDS - start - up))
      kill -- -"$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      ;;
    test)
      clone=$(fresh test)
      bash "$clone/scripts/test.sh" >"$work/test.log" 2>&1 || { status=$?; tail -30 "$work/test.log"; }
      elapsed=$((SECONDS - start))
      ;;
    ci)
      clone=$(fresh ci)
      (cd "$clone" && CI=true bash .ci/run) >"$work/ci.log" 2>&1 || { status=$?; tail -30 "$work/ci.log"; }
      elapsed=$((SECONDS - start))
      ;;
    *)
      echo "未知的测量：$leg（可选 run、test、ci）" >&2
      exit 2
      ;;
  esac
  outcome="完成"
  [ "$status" -eq 0 ] || outcome="失败"
  results+=("$(printf '%-5s %s，%d.%d 分钟（%d 核，空的编译缓存）' "$leg" "$outcome" $((elapsed / 60)) $((elapsed % 60 * 10 / 60)) "$(nproc)")")
done
printf '%s\n' "${results[@]}"
