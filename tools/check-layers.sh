#!/bin/sh
# Fails when the puzzle's rules (src/game/core/rules/) include anything of the timed flow around
# them: of game/core, only game/core/rules/ may be included there; the screens, agents, nodes,
# tweens, armatures and the gesture layer never.
cd "$(dirname "$0")/.."
bad=$(git ls-files 'src/game/core/rules/*.cpp' 'src/game/core/rules/*.h' | xargs grep -nE \
  '#include "(game/core/[^r]|game/core/r[^u]|game/screens/|game/app/|host/(agent|scene|presentation|renderer|texture|input)\.h|velm/(gfx|ui|gameui3)/|velm/runtime/(transition|tween|director)\.h)' )
[ -z "$bad" ] && exit 0
echo "The rules include the timed flow:"
echo "$bad"
exit 1
