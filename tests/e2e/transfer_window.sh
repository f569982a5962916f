#!/usr/bin/env bash
# The uploader in a real window under Xvfb, started by its full path from another folder: type a
# nickname, press "Send data", and see the request, with the score from the file beside the
# program, arrive at a local server and the outcome in the status list.
# Usage: transfer_window.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/transfer-window-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

cp -r "$dist/Data" "$work/Data"
[[ -x "$work/Data/Transfer" ]] || fail "no Transfer in $dist/Data"

# A score file as the game writes it: length 14, the identifier, best score 4321.
python3 - "$work/Data/Data.qvs" <<'EOF'
import struct, sys
record = bytes([14]) + b"VorkhanSarveth" + bytes(13) + struct.pack("<i", 4321) + bytes([1, 1, 1, 1, 0]) + bytes(3)
assert len(record) == 40
open(sys.argv[1], "wb").write(record)
EOF

# A local server that logs each request line with its headers and answers 200.
e2e_score_server "$work/requests.log" headers
port=$(cat "$work/port")

cat > "$work/Data/Transfer.conf" <<EOF
ScoreHost = 127.0.0.1:$port
VorkhanSarvethText = e2e-token-21-chars-ok
StoneveilText = e2e-stoneveil-token-of-32-chars!
CheckAddend = 1000
CheckThreshold = 50000
CheckMultiple = 777
ConnectTimeout = 5
RequestTimeout = 10
EOF

e2e_start_xvfb 90 140 800x600x24

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec "$work/Data/Transfer") &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quill transfer$' | head -n1) || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
[[ "$WIDTH" == 362 && "$HEIGHT" == 286 ]] || fail "window is ${WIDTH}x$HEIGHT, not 362x286"

memo_colours() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "193x89+$((X + 152))+$((Y + 128))" +repage -format "%k" info:
}
[[ $(memo_colours) -le 2 ]] || fail "the status list is not empty at start"

# Edit1 (nickname), then Button1.
xdotool mousemove "$((X + 16 + 50))" "$((Y + 48 + 9))" click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 30 "Star Pilot"
sleep 0.2
xdotool mousemove "$((X + 210 + 37))" "$((Y + 248 + 12))" click 1

for _ in $(seq 150); do grep -q '^GET ' "$work/requests.log" 2>/dev/null && break; sleep 0.1; done
sleep 1
colours=$(memo_colours)
cp "$work/shot.png" "$build/transfer_window.png"

[[ -f "$work/requests.log" ]] || fail "no request reached the server"
cat "$work/requests.log"
check=$((2 * (4321 + 1000) + 777))
expected="GET /score/score_vrkm.php?na4re=Star%20Pilot&qo2re=4321&a8ress=e2e-token-21-chars-ok&ure78d=$check&pre7ma=me%40mail.example HTTP/1.1"
[[ $(head -n1 "$work/requests.log") == "$expected" ]] || fail "request line differs; expected $expected"
grep -qx "  User-Agent: Mozilla/3.0 (compatible; Indy Library)" "$work/requests.log" || fail "User-Agent"
grep -qx "  Accept: text/html, \*/\*" "$work/requests.log" || fail "Accept"
[[ $(grep -c '^GET ' "$work/requests.log") == 1 ]] || fail "more than one request"
[[ "$colours" -gt 2 ]] || fail "the status list shows nothing after the press"
echo "ok: request received; screenshot in $build/transfer_window.png"
