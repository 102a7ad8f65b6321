#!/bin/sh
# Runs test programs each whole in one process, their tests in a shuffled order: ctest gives every
# test a process of its own, which hides a test that leans on what an earlier one left behind or
# leaves something that breaks a later one.
#
# Usage: tools/run-shuffled.sh [-j JOBS] [-s SEED] [-o LOGS] [BUILD_DIR [PROGRAM...]]
#   BUILD_DIR  the sanitizer test tree (default build-test); PROGRAMs are names in BUILD_DIR/tests/
#              (default: the list below).
#   SEED       the shuffle's seed (default: from the commit, so a run can be repeated exactly;
#              $SHUFFLE_SEED overrides it too).
# Each program's output goes to LOGS/PROGRAM.log (default BUILD_DIR/shuffled); the failing ones
# are named at the end with the command that repeats them.
set -u
cd "$(dirname "$0")/.."

# The programs whose whole run fits the CI's time; NAME:N splits a long one into N processes, each
# with its share of the tests (gtest's shards), shuffled. game_levels_test and game_e2e_test
# (several minutes of level plays and whole-game runs each) are left to ctest.
PROGRAMS="host_test velm_runtime_test velm_ui_test velm_gfx_test velm_gameui3_test velm_net_test
game_data_test game_services_test tools_test game_rules_test game_core_test game_app_test game_screens_test:3"

jobs=4
seed=${SHUFFLE_SEED:-}
out=""
while getopts j:s:o: opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    s) seed=$OPTARG ;;
    o) out=$OPTARG ;;
    *) echo "usage: $0 [-j JOBS] [-s SEED] [-o LOGS] [BUILD_DIR [PROGRAM...]]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-build-test}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && PROGRAMS="$*"
if [ -z "$seed" ]; then
  # 1..99999 from the commit's hash (gtest takes seeds up to 99999; 0 would mean the clock).
  hash=$(git rev-parse --short=6 HEAD 2>/dev/null || echo 1)
  seed=$(( (0x$hash % 99999) + 1 ))
fi

[ -n "$out" ] || out=$build/shuffled
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.rc
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "shuffled runs, seed $seed, $jobs at a time:"
start=$(date +%s)
# One process: a program, or one shard of it; its exit status to LOG.rc, a line of its outcome.
one='bin=$1/tests/$4; out=$2; seed=$3; p=$4; shards=$5; shard=$6
log=$p; [ "$shards" -gt 1 ] && log=$p.$shard
if [ ! -x "$bin" ]; then echo "  $p: not built" | tee "$out/$log.log"; echo 1 >"$out/$log.rc"; exit 0; fi
t0=$(date +%s)
GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
  "$bin" --gtest_shuffle --gtest_random_seed="$seed" >"$out/$log.log" 2>&1
rc=$?
echo $rc >"$out/$log.rc"
if [ $rc -eq 0 ]; then r=passed; else r=FAILED; fi
echo "  $log: $r in $(( $(date +%s) - t0 )) s"'
runs=""
for entry in $PROGRAMS; do
  p=${entry%%:*}
  n=1
  [ "$p" != "$entry" ] && n=${entry#*:}
  i=0
  while [ $i -lt "$n" ]; do
    runs="$runs $p:$n:$i"
    i=$((i + 1))
  done
done
for r in $runs; do echo "$r"; done | tr ':' ' ' |
  xargs -P "$jobs" -L 1 sh -c "$one" sh "$build" "$out" "$seed"

failed=""
for r in $runs; do
  p=${r%%:*}
  n=${r#*:}
  n=${n%%:*}
  i=${r##*:}
  log=$p
  [ "$n" -gt 1 ] && log=$p.$i
  [ "$(cat "$out/$log.rc" 2>/dev/null)" = 0 ] || failed="$failed $r"
done
echo "shuffled runs took $(( $(date +%s) - start )) s"
[ -z "$failed" ] && exit 0
echo "Failed in one shuffled process (logs in $out/):"
for r in $failed; do
  p=${r%%:*}
  n=${r#*:}
  n=${n%%:*}
  i=${r##*:}
  log=$p
  shard=""
  if [ "$n" -gt 1 ]; then
    log=$p.$i
    shard="GTEST_TOTAL_SHARDS=$n GTEST_SHARD_INDEX=$i "
  fi
  echo "  $log:"
  if grep -q '^\[  FAILED  \]' "$out/$log.log"; then
    grep -E '^\[  FAILED  \] [A-Za-z_0-9/]+\.' "$out/$log.log" | sed 's/ (.*//' | sort -u | sed 's/^/    /'
  else
    tail -n 5 "$out/$log.log" | sed 's/^/    /'  # it ended before gtest's summary: a crash
  fi
  echo "    repeat: $shard$build/tests/$p --gtest_shuffle --gtest_random_seed=$seed"
done
exit 1
