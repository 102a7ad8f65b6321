#!/bin/sh
# Fails when a C++ source of the repository differs from .clang-format, or when a leftover of a
# patch or an editor (*.orig, *.rej, *~, *.swp, *.bak) is tracked; prints the files.
cd "$(dirname "$0")/.."
leftovers=$(git ls-files -- '*.orig' '*.rej' '*~' '*.swp' '*.bak')
if [ -n "$leftovers" ]; then
  echo "These tracked files are leftovers of a patch or an editor (git rm them):"
  for f in $leftovers; do echo "  $f"; done
  exit 1
fi
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is missing (Debian package clang-format)"; exit 1; }
bad=""
for f in $(git ls-files '*.cpp' '*.h'); do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad="$bad $f"
done
[ -z "$bad" ] && exit 0
echo "These files differ from .clang-format (run: clang-format -i FILE):"
for f in $bad; do echo "  $f"; done
exit 1
