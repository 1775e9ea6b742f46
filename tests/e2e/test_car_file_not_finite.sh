#!/usr/bin/env bash
# Car files with a number that is not finite: the rally car's first tyre friction is nan and
# the truck's mass is inf. Both cars are refused with console lines naming their files, while
# the game starts, draws its frames and closes cleanly with exit code 0.
set -euo pipefail
BUILD="$1"; SRC="$2"
. "$SRC/tests/e2e/lib.sh"

# Gives the game folder its own vehicles folder: the data linked in, the two car files spoilt.
spoil_car_files() {
  local game="$1" entry
  rm "$game/data/vehicles"
  mkdir "$game/data/vehicles"
  for entry in "$SRC"/data/vehicles/*; do
    ln -s "$entry" "$game/data/vehicles/$(basename "$entry")"
  done
  rm "$game/data/vehicles/rally_car.txt" "$game/data/vehicles/truck.txt"
  sed '0,/^friction: .*/s//friction: nan/' "$SRC/data/vehicles/rally_car.txt" > "$game/data/vehicles/rally_car.txt"
  sed 's/^mass: .*/mass: inf/' "$SRC/data/vehicles/truck.txt" > "$game/data/vehicles/truck.txt"
  grep -qx "friction: nan" "$game/data/vehicles/rally_car.txt" || fail "no friction line to spoil"
  grep -qx "mass: inf" "$game/data/vehicles/truck.txt" || fail "no mass line to spoil"
}

make_work_dir
start_and_close maront "$work" spoil_car_files

log="$work/out.log"
grep -qF 'not a finite number: "friction:" value 1 is nan' "$log" || fail "no line for the nan friction"
grep -qF "error reading data/vehicles/rally_car.txt: tyre block 1" "$log" \
  || fail "the rally car file is not named"
grep -qF 'not a finite number: "mass:" value 1 is inf' "$log" || fail "no line for the inf mass"
grep -qE "^error reading data/vehicles/truck.txt ret 0 errno [0-9]+$" "$log" \
  || fail "the truck file is not named"
echo "PASS: car files with nan and inf refused with their lines; the game ran and closed with 0"
