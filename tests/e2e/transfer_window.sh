#!/usr/bin/env bash
# The uploader in a real window under Xvfb, started by its full path from another folder: the
# colours of the proxy edits switched off and on; type a nickname, press "Send data" with a settings
# file that begins with a byte-order mark, and see the request, with the score from the file beside
# the program, arrive at a local server and the outcome in the status list; a named pipe as the
# settings file answered by an error box at once, the window still answering; the open dialog shown
# and cancelled without a file written to the user's home.
# Usage: transfer_window.sh DIST_DIR BUILD_DIR
set -euo pipefail
dist=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/transfer-window-XXXXXX")
pids=()
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/support/common.bash"

cp -r "$dist/Data" "$work/Data"
[[ -x "$work/Data/Transfer" ]] || fail "no Transfer in $dist/Data"

# A score file as the game writes it: length 14, the identifier, best score 4321; put in place
# once the dialog has been seen.
python3 - "$work/score.qvs" <<'EOF'
import struct, sys
record = bytes([14]) + b"VorkhanSarveth" + bytes(13) + struct.pack("<i", 4321) + bytes([1, 1, 1, 1, 0]) + bytes(3)
assert len(record) == 40
open(sys.argv[1], "wb").write(record)
EOF

# A local server that logs each request line with its headers and answers 200.
e2e_score_server "$work/requests.log" headers
port=$(cat "$work/port")

settings() {
  printf '\xEF\xBB\xBF'  # as some editors begin a UTF-8 file
  cat <<EOF
ScoreHost = 127.0.0.1:$port
VorkhanSarvethText = e2e-token-21-chars-ok
StoneveilText = e2e-stoneveil-token-of-32-chars!
CheckAddend = 1000
CheckThreshold = 50000
CheckMultiple = 777
ConnectTimeout = 5
RequestTimeout = 10
EOF
}
settings > "$work/Data/Transfer.conf"
mkdir "$work/home"

e2e_start_xvfb 90 140 800x600x24

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && HOME="$work/home" exec "$work/Data/Transfer") &
transfer=$!
pids+=($transfer)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quill transfer$' | head -n1) || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
[[ "$WIDTH" == 362 && "$HEIGHT" == 286 ]] || fail "window is ${WIDTH}x$HEIGHT, not 362x286"

memo_colours() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "193x89+$((X + 152))+$((Y + 128))" +repage -format "%k" info:
}
[[ $(memo_colours) -le 2 ]] || fail "the status list is not empty at start"

# "R,G,B" of the form's client point X Y in the latest screenshot.
pixel() { convert "$work/shot.png" -format "%[pixel:p{$((X + $1)),$((Y + $2))}]" info: | tr -dc '0-9,'; }
# Edit1, Edit3 and Edit4, right of any text; the proxy check box.
edit_colours() { import -window root "$work/shot.png"; echo "$(pixel 116 57) $(pixel 116 186) $(pixel 116 234)"; }
# True once Edit1, Edit3 and Edit4 show the colours COLOURS.
edits_show() { [[ $(edit_colours) == "$1" ]]; }
check_box() { xdotool mousemove "$((X + 24))" "$((Y + 262))" click 1; }
on=119,193,174
off=132,172,173
e2e_until 5 edits_show "$on $off $off" || fail "edit colours at start: $(edit_colours), not $on $off $off"
# Switched off, Edit3 takes no typing. The keys go before the click on the proxy box, so once the
# edits show it on, the keys have been handled too: had Edit3 taken them, it would show them now.
xdotool mousemove "$((X + 60))" "$((Y + 186))" click 1
xdotool type --delay 30 "typed"
check_box
e2e_until 5 edits_show "$on $on $on" || fail "edit colours with the proxy on: $(edit_colours)"
inside=$(convert "$work/shot.png" -crop "109x15+$((X + 18))+$((Y + 178))" +repage -format "%k" info:)
[[ "$inside" == 1 ]] || fail "the switched-off Edit3 took typing"
check_box
e2e_until 5 edits_show "$on $off $off" || fail "edit colours with the proxy off again: $(edit_colours)"

# No score file yet: the not-found box, then the open dialog, cancelled once it is drawn.
e2e_send
window "Transfer: Error" 3 >/dev/null || fail "no not-found box"
xdotool key Return
open=$(window "Open" 5) || fail "no open dialog after the not-found box"
e2e_until 5 e2e_window_drawn "$open" || true
xdotool key Escape
window_gone "Open" || fail "the open dialog did not close"
mv "$work/score.qvs" "$work/Data/Data.qvs"

e2e_nickname "Star Pilot"
e2e_send

e2e_until 15 grep -q '^GET ' "$work/requests.log" || true
memo_filled() { colours=$(memo_colours); (( colours > 2 )); }
e2e_until 5 memo_filled || true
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

# A named pipe as the settings file: the error box within a second of the press, with no icon.
rm "$work/Data/Transfer.conf"
mkfifo "$work/Data/Transfer.conf"
e2e_send
box=$(window "Transfer: Error" 1) ||
  fail "no error box within a second of the press with a pipe as the settings file"
e2e_until 5 e2e_window_drawn "$box" || true
import -window root "$work/shot.png"
cp "$work/shot.png" "$build/transfer_window_pipe.png"
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
icon=$(convert "$work/shot.png" -crop "50x50+$((BOX_X + 10))+$((BOX_Y + 10))" +repage -format "%k" info:)
[[ "$icon" == 1 ]] || fail "the error box shows an icon ($icon colours where it would be)"
xdotool key Return
window_gone "Transfer: Error" || fail "the error box did not close"
# The window goes on answering: the proxy box switches the edits on and off.
check_box
e2e_until 5 edits_show "$on $on $on" || fail "the window does not answer after the pipe: $(edit_colours)"
check_box

# Closed, the program ends, and the home it was given holds nothing: not the toolkit's
# preferences, nor the GTK dialog's.
xdotool windowclose "$wid"
e2e_until 5 e2e_ended "$transfer" || fail "the program did not end when its window was closed"
written=$(cd "$work/home" && find . -mindepth 1)
[[ -z "$written" ]] || fail "written to the home: $written"
echo "ok: colours, request, pipe and dialog; screenshots in $build/transfer_window*.png"
