#!/bin/sh
# Builds the resource pack twice into fresh folders under the current one and compares them byte
# for byte; also fails when two steps make the same file. $1: the steps' script (build*/pack/pack.sh).
set -e
steps="$1"
rm -rf repro
mkdir repro
# The two builds side by side: neither reads what the other writes.
sh "$steps" repro/a/res repro/a/man &
a=$!
sh "$steps" repro/b/res repro/b/man &
b=$!
failed=0
wait $a || failed=1
wait $b || failed=1
if [ $failed -ne 0 ]; then
  echo "pack-reproducible: a build of the pack failed"
  exit 1
fi
if ! diff -r repro/a/res repro/b/res; then
  echo "pack-reproducible: two builds of the pack differ"
  exit 1
fi
twice=$(cat repro/a/man/*.files | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "pack-reproducible: made by two steps: $twice"
  exit 1
fi
count=$(cat repro/a/man/*.files | wc -l)
rm -rf repro
echo "pack-reproducible: $count files, the same in both builds"
