#!/usr/bin/env bash
# Installs a build into a temporary prefix, then plays a headless run of the installed program
# from another folder with a bare environment: it must find its content beside itself, never in
# the source tree; a window opens through the desktop module installed with it, and without the
# module the program says so and plays headless. A copy of the program without content must say
# so and stop.
# Usage: installed_run.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
# moved after installing, as a package manager or a user may
mv "$work/prefix" "$work/moved"
mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
run() { env -i HOME="$work/home" PATH=/usr/bin:/bin "$@"; }

run "$work/moved/bin/fpsgame" --version | grep -qx 'fpsgame [0-9.]*'
out=$(run "$work/moved/bin/fpsgame" play --headless --seconds 4)
echo "$out"
grep -q "content from $work/moved/share/fpsgame\$" <<<"$out"
# headless play goes through the menus into a level that the bot plays
grep -q "headless; scene 'GamePlay'" <<<"$out"
test -f "$work/home/.local/share/fpsgame/preferences.sqlite"
# a window (SDL's display-less driver) comes from the desktop module installed beside it
out=$(run SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null "$work/moved/bin/fpsgame" play --scene MainMenu \
    --seconds 0.2)
grep -q "in a window; scene 'MainMenu'" <<<"$out" || { echo "$out"; exit 1; }
# without its module the program says what it looked for and plays headless
mkdir -p "$work/no-module/bin"
cp "$work/moved/bin/fpsgame" "$work/no-module/bin/"
cp -r "$work/moved/share" "$work/no-module/"
out=$(run SDL_VIDEODRIVER=dummy "$work/no-module/bin/fpsgame" play --scene MainMenu --seconds 0.2)
grep -q "headless (no desktop module (looked for $work/no-module/bin/fpsgame-desktop.so" \
    <<<"$out" || { echo "$out"; exit 1; }
grep -q "headless; scene 'MainMenu'" <<<"$out" || { echo "$out"; exit 1; }

mkdir "$work/lonely"
cp "$work/moved/bin/fpsgame" "$work/lonely/"
if run "$work/lonely/fpsgame" play --headless --seconds 1 >"$work/lonely.out" 2>&1; then
    echo "a program without content beside it ran"; cat "$work/lonely.out"; exit 1
fi
grep -q "no game content found" "$work/lonely.out"
echo "installed run ok"
