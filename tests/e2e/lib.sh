# Helpers of the end-to-end tests: a temporary game folder and a virtual display.
# Sourced by the test scripts; BUILD and SRC are the build and source folders.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Makes a working folder with the repository's data linked in and our own settings file.
# Usage: make_game_dir <dir> [key=value ...] overrides keys of data/settings.txt.
make_game_dir() {
  local dir="$1"; shift
  mkdir -p "$dir/data"
  for entry in "$SRC"/data/* "$SRC"/data/.generated; do
    [ -e "$entry" ] || continue
    ln -s "$entry" "$dir/data/$(basename "$entry")"
  done
  rm -f "$dir/data/settings.txt"
  cp "$SRC/data/settings.txt" "$dir/data/settings.txt"
  local kv key value
  for kv in "$@"; do
    key="${kv%%=*}"; value="${kv#*=}"
    if grep -q "^$key: " "$dir/data/settings.txt"; then
      sed -i "s|^$key: .*|$key: $value|" "$dir/data/settings.txt"
    else
      echo "$key: $value" >> "$dir/data/settings.txt"
    fi
  done
}

# Waits until a window with the caption appears; prints its id.
wait_for_window() {
  local caption="$1" timeout="${2:-60}" id=""
  for _ in $(seq 1 "$timeout"); do
    id=$(xdotool search --name "$caption" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 1
  done
  return 1
}

# Waits until a line appears in a file.
wait_for_line() {
  local file="$1" pattern="$2" timeout="${3:-60}"
  for _ in $(seq 1 "$timeout"); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 1
  done
  return 1
}

# Checks that the lines appear in the file in this order.
expect_in_order() {
  local file="$1"; shift
  local last=0 line n
  for line in "$@"; do
    n=$(grep -n -F -x -- "$line" "$file" | awk -F: -v min="$last" '$1 > min {print $1; exit}')
    [ -n "$n" ] || fail "line \"$line\" missing or out of order in $file"
    last=$n
  done
}

# Runs the program (maront or maront_irrklang) under a virtual display in the folder $2: it
# starts, draws frames, closes when its window is closed as a window manager would, exits 0,
# and prints its shutdown lines in order. Leaves out.log in the folder for further checks.
# An optional third argument names a function that is given the game folder to change before
# the run. Needs BUILD and SRC.
start_and_close() {
  local program="$1" work="$2" prepare="${3:-}"
  make_game_dir "$work/game" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256
  [ -z "$prepare" ] || "$prepare" "$work/game"

  cat > "$work/run.sh" <<INNER
set -euo pipefail
. "$SRC/tests/e2e/lib.sh"
cd "$work/game"
"$BUILD/$program" > "$work/out.log" 2> "$work/err.log" &
pid=\$!
id=\$(wait_for_window "Maront 2011" 60) || fail "no game window"
wait_for_line "$work/out.log" "Non POT:" 60 || fail "start-up did not reach the feature report"
sleep 4
kill -0 \$pid || fail "the game ended early"
import -window root "$work/shot.png"
"$BUILD/tools/wm_close" "\$id"
rc=0
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
if kill -0 \$pid 2>/dev/null; then kill -9 \$pid; fail "the game did not close"; fi
wait \$pid || rc=\$?
echo \$rc > "$work/rc"
INNER
  ALSOFT_DRIVERS=null "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$work/run.sh" \
    || { cat "$work/out.log" "$work/err.log" 2>/dev/null | tail -40; fail "the run script failed"; }

  rc=$(cat "$work/rc")
  [ "$rc" = "0" ] || { tail -40 "$work/out.log" "$work/err.log"; fail "exit code $rc, not 0"; }

  # The frame is drawn: the window region of the screen is neither black nor flat.
  read -r mean sd < <(convert "$work/shot.png" -crop 800x600+0+0 -colorspace Gray -format "%[fx:mean] %[fx:standard_deviation]\n" info:)
  awk -v m="$mean" -v s="$sd" 'BEGIN { exit !(m > 0.05 && s > 0.02) }' \
    || fail "the screenshot looks empty (mean $mean, deviation $sd)"

  expect_in_order "$work/out.log" \
    "end game" "delete event receivers" "release game stuffs" "release competitors" \
    "stop map reader thread" "release pools" \
    "release itiner types" "delete vehiclePoolrelease racecar reset" "release fonts" "cleanup materials" "destroy world" \
    "sound engine drop" "cg shader gpu drop" "offsetmanager clean" \
    "scene manager clean" "gui env clean" "driver remove all textures" \
    "driver remove all hw buffers" "driver drop" "device drop" "return 0"
  tail -n 1 "$work/out.log" | grep -qx "return 0" || fail "\"return 0\" is not the last line"
}
