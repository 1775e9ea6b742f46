# Helpers of the end-to-end tests: a temporary game folder and a virtual display.
# Sourced by the test scripts; BUILD and SRC are the build and source folders.

fail() { echo "FAIL: $*" >&2; exit 1; }

# The run scripts written by the tests source this file too and find the folders here.
export BUILD SRC

# Makes a temporary folder in $work, removed when the script ends.
make_work_dir() { work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; }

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

# make_game_dir with the usual window settings: 800 x 600 on OpenGL, small shadow maps.
make_window_game_dir() {
  local dir="$1"; shift
  make_game_dir "$dir" resolution=800x600 auto_resolution=0 driver_type=opengl shadow_map_size=256 "$@"
}

# Writes a run script that sources this file and works in the game folder, then its body from
# standard input. Usage: write_run_script <script> <game folder> <<INNER ... INNER
write_run_script() {
  { echo "set -euo pipefail"; echo ". \"\$SRC/tests/e2e/lib.sh\""; echo "cd \"$2\""; cat; } > "$1"
}

# Runs a run script under a virtual display with no sound card (E2E_SOUND names another
# OpenAL driver); when it fails, shows the ends of the two logs and fails with the message.
run_on_display() {
  local script="$1" out="$2" err="$3" message="$4"
  ALSOFT_DRIVERS="${E2E_SOUND:-null}" "$SRC/tests/with_xvfb.sh" -s "-screen 0 1024x768x24" bash "$script" \
    || { tail -n 40 "$out" "$err" 2>/dev/null; fail "$message"; }
}

# Prints a saved game of the first stage (two checkpoints, none passed, no rival left on the
# stage) after its start, with the car at "x y z", its heading in degrees and the spring set-up.
stage1_save() {
  local carpos="$1" heading="$2" spring="$3"
  cat <<SAVE
carpos: $carpos
carrot: 0.000000 $heading 0.000000
current_time: 40
cps: 2
penality: 0
started: 1
ended: 0
cpsize: 2
time_offset: 1000
current_stage: 0
global_time: 0
car_type: 0
view_num: 0
car_dirt: 0
car_dirt_delta: 0
use_dyn_cam: 0
car_pressure_multi: 0.500000
car_ss_multi: $spring
car_sd_multi: 0.333340
car_sl_multi: 0.333340
cptimes[0]: 100 0
cptimes[1]: 200 0
race_engine: 1
current_time: 40
starters: 0
SAVE
}

# In a run script: starts the program in the background, its output to the two files; sets pid,
# and id once a window of the caption (the game's by default) is there.
game_start() {
  local program="$1" out="$2" err="$3" caption="${4:-Maront 2011}" message="${5:-no game window}"
  "$BUILD/$program" > "$out" 2> "$err" &
  pid=$!
  id=$(wait_for_window "$caption" 60) || fail "$message"
}

# In a run script: waits until the start-up's feature report is in the log.
wait_for_start() {
  wait_for_line "$1" "Non POT:" "${2:-60}" || fail "start-up did not reach the feature report"
}

# In a run script: waits until the stage is started with its car built.
wait_for_stage() {
  wait_for_line "$1" "delete racecar end" 240 || { tail -5 "$1"; fail "no stage was started"; }
}

# In a run script: focuses the game window and, when the log has a "save state" line more than
# the Escapes counted (an inactive window opens the main menu), presses Escape to resume.
escape_main_menu() {
  xdotool windowfocus "$id" 2>/dev/null || true
  if [ "$(grep -c "^save state" "$1")" -gt "${escapes:=0}" ]; then
    sleep 1; xdotool key Escape; escapes=$((escapes + 1))
  fi
}

# In a run script: keeps the game focused and its main menu closed for n seconds.
resume_game() {
  local log="$1" n="$2"
  for _ in $(seq 1 "$n"); do escape_main_menu "$log"; sleep 1; done
}

# In a run script: waits up to n seconds for the program to end (killed and failing with the
# message if it does not); writes its exit code to the file, or fails on a non-zero one without.
game_wait_end() {
  local timeout="$1" message="$2" rcfile="${3:-}" rc=0
  for _ in $(seq 1 "$timeout"); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fail "$message"; fi
  [ -n "$rcfile" ] || { wait "$pid"; return; }
  wait "$pid" || rc=$?
  echo "$rc" > "$rcfile"
}

# In a run script: starts the game straight into its first stage and plays it focused for 6 s.
game_start_playing() {
  game_start maront "$1" "$2"
  wait_for_start "$1" 90
  xdotool mousemove --window "$id" 512 384 2>/dev/null || true
  resume_game "$1" 6
  kill -0 "$pid" || fail "the game ended early"
}

# In a run script: closes the game window as a window manager would and waits for the end.
game_close() {
  "$BUILD/tools/wm_close" "$id"
  game_wait_end 60 "the game did not close" "${1:-}"
}

# Fails unless the exit code written to the file is the expected one; shows the logs' ends.
expect_exit_code() {
  local rcfile="$1" want="$2" out="$3" err="$4" prefix="${5:-}" rc
  rc=$(cat "$rcfile")
  [ "$rc" = "$want" ] || { tail -n 40 "$out" "$err"; fail "${prefix}exit code $rc, not $want"; }
}

# Fails unless "return 0" is the last line of the log.
expect_last_return_0() {
  tail -n 1 "$1" | grep -qx "return 0" || fail "${2:-}\"return 0\" is not the last line"
}

# Fails when the stage was refused or started without the player's car.
expect_stage_with_car() {
  local log="$1" prefix="${2:-}"
  if grep -q "stage cannot start" "$log"; then fail "${prefix}the first stage was refused"; fi
  if grep -q "stage started without a player car" "$log"; then fail "${prefix}no player car"; fi
}

# Fails when the region of the screenshot is black or flat; what names it in the message.
expect_drawn() {
  local shot="$1" region="$2" what="$3" mean sd
  read -r mean sd < <(convert "$shot" -crop "$region" -colorspace Gray \
    -format "%[fx:mean] %[fx:standard_deviation]\n" info:)
  awk -v m="$mean" -v s="$sd" 'BEGIN { exit !(m > 0.05 && s > 0.02) }' \
    || fail "$what looks empty (mean $mean, deviation $sd)"
}

# Pixels that differ between the same region of two screenshots <dir>/<a>.png and <dir>/<b>.png.
pixels_differ() {
  local dir="$1"
  convert "$dir/$2.png" -crop "$4" +repage "$dir/a.png"
  convert "$dir/$3.png" -crop "$4" +repage "$dir/b.png"
  compare -metric AE -fuzz 5% "$dir/a.png" "$dir/b.png" null: 2>&1 | cut -d' ' -f1 || true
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
    n=$(grep -n -F -x -- "$line" "$file" | awk -F: -v min="$last" '$1 > min {print $1; exit}' || true)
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
  make_window_game_dir "$work/game"
  [ -z "$prepare" ] || "$prepare" "$work/game"

  write_run_script "$work/run.sh" "$work/game" <<INNER
game_start $program "$work/out.log" "$work/err.log"
wait_for_start "$work/out.log"
sleep 4
kill -0 \$pid || fail "the game ended early"
import -window root "$work/shot.png"
game_close "$work/rc"
INNER
  run_on_display "$work/run.sh" "$work/out.log" "$work/err.log" "the run script failed"
  expect_exit_code "$work/rc" 0 "$work/out.log" "$work/err.log"

  # The frame is drawn: the window region of the screen is neither black nor flat.
  expect_drawn "$work/shot.png" 800x600+0+0 "the screenshot"

  expect_in_order "$work/out.log" \
    "end game" "delete event receivers" "release game stuffs" "release competitors" \
    "stop map reader thread" "release pools" \
    "release itiner types" "delete vehiclePoolrelease racecar reset" "release fonts" "cleanup materials" "destroy world" \
    "sound engine drop" "cg shader gpu drop" "offsetmanager clean" \
    "scene manager clean" "gui env clean" "driver remove all textures" \
    "driver remove all hw buffers" "driver drop" "device drop" "return 0"
  expect_last_return_0 "$work/out.log"
}
