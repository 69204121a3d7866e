#!/usr/bin/env bash
# Takes the README's screenshots: the game in a window under a private Xvfb server, once fresh,
# once with all ten slots filled, each a few seconds in, and once as the first-run hint's finger
# reaches the character. Writes docs/screenshot-fresh.png, docs/screenshot-full.png and
# docs/screenshot-first-run-hint.png, cropped to the game window, and docs/screenshot-faces.png: the
# character's calm, happy and sad faces side by side, each a 120 x 120 crop of the 540 x 960 window.
# Needs Xvfb, xdotool and ImageMagick
# (scripts/setup.sh installs them) and a built game: build/bin/ragdoll-arena, or the one given.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="$(realpath "${1:-$here/../build/bin/ragdoll-arena}")"
docs="$here/../docs"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "take-screenshots: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[[ -x "$game" ]] || { echo "take-screenshots: no game at $game (./run.sh builds it)" >&2; exit 1; }
mkdir -p "$docs"
work="$(mktemp -d)"
xvfb=""
cleanup() {
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A portrait screen like a phone's. SCREENSHOT_DISPLAY=:N uses an Xvfb already running on :N (a
# shared machine hands out display numbers); otherwise Xvfb picks a free number and writes it once
# it is ready.
if [[ -n "${SCREENSHOT_DISPLAY:-}" ]]; then
    export DISPLAY="$SCREENSHOT_DISPLAY"
    xdpyinfo >/dev/null 2>&1 || xdotool getdisplaygeometry >/dev/null 2>&1 ||
        { echo "take-screenshots: no X server on $DISPLAY" >&2; exit 1; }
else
    Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
    xvfb=$!
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || { echo "take-screenshots: Xvfb did not start: $(cat "$work/xvfb.err")" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$work/display")"
fi
export SDL_AUDIODRIVER=dummy

# shot NAME SECONDS [game options...]: a fresh save each time.
shot() {
    local name=$1 seconds=$2
    shift 2
    "$game" --data-dir "$work/data-$name" "$@" >"$work/$name.log" 2>&1 &
    local pid=$! window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Ragdoll Arena$' 2>/dev/null | head -1) && [[ -n "$window" ]] && break
        sleep 0.1
    done
    [[ -n "$window" ]] || { echo "take-screenshots: no window; $(cat "$work/$name.log")" >&2; kill "$pid"; exit 1; }
    sleep "$seconds"
    import -window "$window" "$docs/screenshot-$name.png"
    xdotool key --window "$window" ctrl+q
    wait "$pid"
    echo "docs/screenshot-$name.png $(identify -format '%wx%h' "$docs/screenshot-$name.png")"
}

shot fresh 5
full=()
for slot in UpperLeftPoint=0 UpperRightPoint=0 DownLeftPoint=1 DownRightPoint=1 RemoteUpperLeftPoint=2 \
    RemoteUpperRightPoint=3 RemoteLeftMidPoint=4 RemoteRightMidPoint=5 RemoteDownLeftPoint=6 RemoteDownRightPoint=6; do
    full+=(--set-pref "${slot%=*}=int:${slot#*=}")
done
# The bat, the axe and the knife owned with the axe chosen, the cleaver and the shuriken on sale.
# A returning player: the first-run hint was seen and tapped away long ago.
full+=(--set-pref Axe=int:3 Knife=int:3 Cleaver=int:2 Shuriken=int:2 Nowbuttton=string:Axe --set-pref MainTapHint=int:0)
shot full 4 "${full[@]}"
shot first-run-hint 2.3

# The three moods on a game without workers (nothing hits it), set with the developer keys H and S.
"$game" --data-dir "$work/data-faces" --dev --set-pref UpperLeftPoint=int:-1 MainTapHint=int:0 >"$work/faces.log" 2>&1 &
pid=$! window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Ragdoll Arena$' 2>/dev/null | head -1) && [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "take-screenshots: no window; $(cat "$work/faces.log")" >&2; kill "$pid"; exit 1; }
sleep 2
for mood in calm happy sad; do
    case $mood in
        happy) xdotool key --window "$window" h && sleep 2 ;;
        sad) xdotool key --window "$window" s && sleep 2 ;;
    esac
    import -window "$window" -crop 120x120+210+280 +repage "$work/face-$mood.png"
done
xdotool key --window "$window" ctrl+q
wait "$pid"
convert "$work/face-calm.png" "$work/face-happy.png" "$work/face-sad.png" +append "$docs/screenshot-faces.png"
echo "docs/screenshot-faces.png $(identify -format '%wx%h' "$docs/screenshot-faces.png")"
