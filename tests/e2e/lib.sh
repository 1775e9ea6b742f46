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
