#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with prefix /usr and checks what
# a desktop needs of it (mode "files"), or starts the installed program through
# its launcher under Xvfb (mode "launch"; "launch-skip" when the build has no
# program yet, which CTest reports as skipped).
#
#   install_test.sh BUILD_DIR SOURCE_DIR files|launch|launch-skip
set -euo pipefail
build=$1
source=$2
mode=$3
[ "$mode" = launch-skip ] && { echo "the build has no program yet"; exit 77; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
stage=$root/stage
prefix=$stage/usr
app=org.lirabel.Lirabel
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

if [ "$mode" = files ]; then
  [ "$(readlink "$prefix/bin/lirabel")" = ../lib/lirabel/lirabel ] || fail "bin/lirabel is no link to ../lib/lirabel/lirabel"
  for module in lirabel.0407.mui lirabel.0C0A.mui; do
    [ -s "$prefix/lib/lirabel/$module" ] || fail "lib/lirabel/$module is missing"
  done
  # The help page in English and beside every module the page of its language.
  [ -s "$prefix/lib/lirabel/help.html" ] || fail "lib/lirabel/help.html is missing"
  for module in "$prefix"/lib/lirabel/lirabel.*.mui; do
    digits=${module%.mui}
    digits=${digits##*.}
    [ -s "$prefix/lib/lirabel/help.$digits.html" ] || fail "lib/lirabel/help.$digits.html is missing beside $module"
  done
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the desktop entry is not valid"
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "the AppStream entry is not valid"
  grep -q '<release version="3.3.6.2"' "$prefix/share/metainfo/$app.metainfo.xml" || fail "release 3.3.6.2 is missing"
  grep -q '<screenshot' "$prefix/share/metainfo/$app.metainfo.xml" || fail "no screenshot"
  for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -s "$icon" ] || fail "no $size x $size icon"
    # The PNG header: signature, then IHDR's width and height as big-endian words.
    read -r width height < <(od -An -j16 -N8 -tu1 "$icon" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the $size x $size icon is $width x $height"
  done

  # Uninstalling removes every installed file and nothing of the user's own.
  mkdir -p "$root/home/Documents" "$root/home/.local/share/lirabel/backups"
  echo '<lirabel/>' >"$root/home/Documents/lirabel.xml"
  echo '<lirabel/>' >"$root/home/.local/share/lirabel/backups/lirabel-2026-01-01.xml"
  DESTDIR=$stage HOME=$root/home cmake -DMANIFEST="$build/install_manifest.txt" -P "$source/packaging/uninstall.cmake" >/dev/null
  left=$(find "$stage" -type f -o -type l)
  [ -z "$left" ] || fail "uninstall left: $left"
  [ -s "$root/home/Documents/lirabel.xml" ] && [ -s "$root/home/.local/share/lirabel/backups/lirabel-2026-01-01.xml" ] ||
    fail "uninstall touched the user's data"
  exit 0
fi

# launch: the installed program starts from its launcher, finds its modules
# beside its own file, shows its window, and on SIGTERM closes, saving.
home=$root/home
mkdir -p "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$root/run
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
# The desktop libraries SDL2 loads for X11 (D-Bus, and the ones it unloads at
# exit, which no suppression can name) keep memory until exit; the program's
# own memory is leak-checked by the headless suites.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  "$1/bin/lirabel" & program=$!
  xdotool search --sync --onlyvisible --name "^Tavrin" >/dev/null &
  finder=$!
  for _ in $(seq 300); do kill -0 $finder 2>/dev/null || break; sleep 0.1; done
  if kill -0 $finder 2>/dev/null; then kill $finder; kill -KILL $program 2>/dev/null || true; echo "FAIL: no window within 30 s" >&2; exit 1; fi
  kill -TERM $program
  code=0; wait $program || code=$?
  [ $code -eq 0 ] || { echo "FAIL: exit code $code" >&2; exit 1; }
' _ "$prefix"
[ -s "$home/Documents/lirabel.xml" ] || fail "the program wrote no data file on closing"
