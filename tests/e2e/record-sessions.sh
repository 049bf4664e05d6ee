#!/usr/bin/env bash
# Records the sessions the end-to-end tests replay, by playing the game in a 1280x720 window on a
# virtual X display (needs Xvfb, xdotool and x11-utils) and clicking through it as a player would.
# usage: tests/e2e/record-sessions.sh [BUILD_DIR] [DISPLAY_NUMBER]
set -euo pipefail
build=${1:-build}
display=:${2:-93}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb"; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

click() { xdotool mousemove "$1" "$2" click 1; sleep "$3"; }
# Starts the game recording to $1 with progress in $2; the game's pid is left in $game.
start() {
  "$build/app/crater" --data-dir "$2" --record "$1" >"$work/game.log" 2>&1 &
  game=$!
  sleep 4  # the planet loads
}
# SDL turns the terminate signal into a quit, so the recording ends with its quit line.
quit() {
  kill -TERM "$game"
  wait "$game"
}

start "$here/full-session.jsonl" "$work/data"
click 124 536 1.5   # weapon group 2
click 69 642 1      # its first weapon
click 640 330 3.5   # the planet's centre
click 1150 50 1     # pause
click 1236 50 1     # double speed
click 63 60 1.5     # planets
click 450 320 4     # the green one
click 560 300 2.5   # its surface
click 263 60 1.5    # reset
click 526 413 6     # yes
click 163 60 1.5    # level up
click 866 350 4     # TNT, through the advert
click 966 140 1     # close
xdotool windowfocus "$(xwininfo -root | awk '/Window id/{print $4}')"; sleep 1.5   # the game loses focus
xdotool windowfocus "$(xdotool search --name Crater | head -1)"; sleep 1
quit

start "$here/level-up-again.jsonl" "$work/data"
click 163 60 1.5    # level up
click 866 350 4     # TNT again, through the advert
click 966 140 1     # close
quit
