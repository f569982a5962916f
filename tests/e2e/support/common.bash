# Shared by the real-window scripts: an Xvfb display, surface-to-screen coordinates, screenshot
# brightness, and a local score server. Source it after setting `work` and the array `pids`, and
# after defining `fail`.

# A fresh game folder DIR: the program, its glyph module and everything in Data/ (archives, tool,
# its settings), but no score file yet.
e2e_game_folder() {
  mkdir -p "$1"
  cp "$dist/Starfray" "$1/"
  # The glyph module beside the program (an older build measured side by side may have none).
  [[ ! -e "$dist/Glyphs.so" ]] || cp "$dist/Glyphs.so" "$1/"
  cp -r "$dist/Data" "$1/Data"
  rm -f "$1/Data/Data.qvs"
}

# Ends the game PID before its display goes: asks it to stop, gives it 3 s, then kills it.
e2e_stop_game() {
  [[ -n "$1" ]] || return 0
  kill "$1" 2>/dev/null || return 0
  e2e_until 3 e2e_ended "$1" || kill -KILL "$1" 2>/dev/null || true
}

# The usual exit trap: the game (`game_pid`, if set), then every pid in `pids`, then `work`.
e2e_cleanup() {
  e2e_stop_game "${game_pid:-}"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Starts Xvfb on a free display from FIRST to LAST, with a screen of SIZE (default 1024x768x24) and
# any further arguments for the server, exports DISPLAY and leaves the server's pid in e2e_xvfb_pid.
# Another script may take the same number at the same moment: then our server dies on its lock, and
# the next number is tried, so that we never talk to a server that someone else will stop. A
# chroot on this machine (a new machine for CI) shares the abstract sockets of the displays with
# it, but not the lock files: a display counts as ours only while its listening socket is our
# server's. The server keeps its state when its last client leaves (-noreset): a reset then would
# refuse the connection of a program started at that moment.
e2e_start_xvfb() {
  local n xvfb
  for n in $(seq "$1" "$2"); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    [[ -n $(e2e_display_socket "$n") ]] && continue
    Xvfb ":$n" -screen 0 "${3:-1024x768x24}" -nolisten tcp -noreset "${@:4}" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    # Once it answers, 0.2 s more for a server that lost the lock to die of it.
    if e2e_until 10 e2e_answers_or_ended "$n" "$xvfb" && ! e2e_ended "$xvfb"; then
      sleep 0.2
      if ! e2e_ended "$xvfb" && e2e_serves "$n" "$xvfb"; then
        pids+=("$xvfb")
        e2e_xvfb_pid=$xvfb
        export DISPLAY=":$n"
        return 0
      fi
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "no X display could be started"
}

# True once display N answers, or once the server PID has ended.
e2e_answers_or_ended() { e2e_ended "$2" || DISPLAY=":$1" xdpyinfo >/dev/null 2>&1; }

# The inode of the listening abstract socket of display N, if any server holds one.
e2e_display_socket() {
  awk -v name="@/tmp/.X11-unix/X$1" '$8 == name && $6 == "01" { print $7; exit }' /proc/net/unix 2>/dev/null
}

# True when the server PID holds the listening socket of display N (or none holds one).
e2e_serves() {
  local inode
  inode=$(e2e_display_socket "$1")
  [[ -z $inode ]] || ls -l "/proc/$2/fd" 2>/dev/null | grep -qF "socket:[$inode]"
}

# Waits for a window named PATTERN (as xdotool searches) while the program PID runs; leaves its
# id in e2e_window, or returns 1 when none comes.
e2e_wait_window() { e2e_until 10 e2e_window_up "$1" "$2"; }
e2e_window_up() {
  e2e_window=$(xdotool search --name "$1" 2>/dev/null | head -1) || true
  [[ -n "$e2e_window" ]] && return 0
  e2e_ended "$2" && fail "Starfray ended before its window appeared"
  return 1
}

# Runs COMMAND... every 50 ms until it succeeds or SECONDS (whole) have passed; 1 on time-out.
e2e_until() {
  local limit=$(( ${EPOCHREALTIME/[.,]/} + $1 * 1000000 ))
  shift
  until "$@"; do
    (( ${EPOCHREALTIME/[.,]/} < limit )) || return 1
    sleep 0.05
  done
}

# A fingerprint of the screen's pixels, or of the screen rectangle GEOMETRY (WxH+X+Y).
e2e_screen_sum() { import -window root ${1:+-crop "$1"} rgb:- 2>/dev/null | md5sum; }
# True once the screen (or GEOMETRY) no longer matches the fingerprint BEFORE.
e2e_changed() { [[ $(e2e_screen_sum "${2:-}") != "$1" ]]; }
# Waits up to 5 s for the screen (or GEOMETRY) to differ from BEFORE; 1 when it stays the same.
e2e_wait_change() { e2e_until 5 e2e_changed "$@"; }

# Waits up to SECONDS (15 when not given) for a window whose name is NAME exactly to be mapped;
# prints its id. (xdotool's search does not see the message boxes, which carry a name but no class;
# the window tree does.)
window() { e2e_until "${2:-15}" e2e_shown "$1" && echo "$e2e_shown_id"; }
# True when a window named NAME exactly is mapped; leaves its id in e2e_shown_id.
e2e_shown() {
  local w
  for w in $(e2e_named "$1"); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && { e2e_shown_id=$w; return 0; }
  done
  return 1
}
# The ids of the windows named NAME exactly, mapped or not.
e2e_named() { xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk '{print $1}'; }
# True when no window named NAME exactly is left, mapped or not.
e2e_none_named() { [[ -z $(e2e_named "$1") ]]; }
# Waits up to 5 s for the windows named NAME exactly to go; returns 1 when one stays.
window_gone() { e2e_until 5 e2e_none_named "$1"; }

# The game's surface fills the 1024x768 screen: a surface coordinate is the screen's times 1.28.
scr() { echo $(( ($1 * 128 + 50) / 100 )); }
# The screen geometry of the surface rectangle X Y W H, cut at the surface's top and left edges.
area() {
  local x=$(( $1 < 0 ? 0 : $1 )) y=$(( $2 < 0 ? 0 : $2 ))
  echo "$(scr $(( $3 - x + $1 )))x$(scr $(( $4 - y + $2 )))+$(scr "$x")+$(scr "$y")"
}

# True once a screenshot is no longer dark (mean brightness above 30/1000): frames are arriving.
e2e_drawn() {
  local b
  b=$(import -window root -colorspace Gray -format "%[fx:int(1000*mean)]" info: 2>/dev/null) || return 1
  (( b > 30 ))
}
# Waits up to 10 s for the first drawn frames.
e2e_wait_drawn() { e2e_until 10 e2e_drawn || fail "nothing was drawn on the screen"; }

# True once the program PID has ended.
e2e_ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits up to 10 s for the started program PID (a child of this shell) to end and leaves its status
# in s; returns 1 when it still runs.
e2e_wait_end() {
  e2e_until 10 e2e_ended "$1" || return 1
  s=0
  wait "$1" || s=$?
}

# True when two screenshots 50 ms apart are the same: the world stands still (a menu, a box).
e2e_steady() {
  local a
  a=$(e2e_screen_sum)
  sleep 0.05
  [[ $(e2e_screen_sum) == "$a" ]]
}

# Number of colours in the screen rectangle GEOMETRY.
e2e_colours() { import -window root -crop "$1" -format "%k" info: 2>/dev/null; }

# True once the window WID shows more than two colours: its contents are drawn.
e2e_window_drawn() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
  [[ -n "${WIDTH:-}" ]] && (( $(e2e_colours "${WIDTH}x$HEIGHT+$X+$Y") > 2 ))
}

# Clicks the screen point X Y and waits for the screen rectangle GEOMETRY to answer (bounded).
e2e_click_at() {
  local before
  before=$(e2e_screen_sum "$3")
  xdotool mousemove "$1" "$2" click 1
  e2e_wait_change "$before" "$3" || true
}

# Replaces the text of the focused field by TEXT and waits for GEOMETRY to show it (bounded).
e2e_type_into() {
  local before
  before=$(e2e_screen_sum "$1")
  xdotool key ctrl+a
  xdotool type --delay 30 "$2"
  e2e_wait_change "$before" "$1" || true
}

# Presses KEY and waits for the screen to show the answer (bounded; the caller checks the result).
press() {
  local before
  before=$(e2e_screen_sum)
  xdotool key "$1"
  e2e_wait_change "$before" || true
}

# Points at the surface point X Y and waits for a frame to draw the pointer picture there (its
# top-left corner at (X-16, Y-16)); when it was there already, the wait ends at its bound.
point() {
  local spot before
  spot=$(area $(( $1 - 16 )) $(( $2 - 16 )) 26 25)
  before=$(e2e_screen_sum "$spot")
  xdotool mousemove "$(scr "$1")" "$(scr "$2")"
  e2e_wait_change "$before" "$spot" || true
}

# Clicks the surface point X Y (with X's button BUTTON, 1 the left one when not given) once a frame
# has seen the pointer there, then waits for the frame that answers the press.
click() {
  local before
  point "$1" "$2"
  before=$(e2e_screen_sum)
  xdotool click "${3:-1}"
  e2e_wait_change "$before" || true
}

# In the uploader's window at X Y (as xdotool's getwindowgeometry --shell sets them): NAME typed
# into the nickname edit (Edit1), and a press of "Send data" (Button1).
e2e_nickname() {
  local edit="100x18+$((X + 16))+$((Y + 48))"
  e2e_click_at "$((X + 16 + 50))" "$((Y + 48 + 9))" "$edit"
  e2e_type_into "$edit" "$1"
}
e2e_send() { xdotool mousemove "$((X + 210 + 37))" "$((Y + 248 + 12))" click 1; }

# A screenshot of the whole screen into FILE.
shoot() { import -window root "$1" 2>/dev/null || fail "no screenshot"; }

# Mean brightness (0..1000) of a surface rectangle X Y W H of a screenshot.
mean() {
  convert "$1" -crop "$(scr "$4")x$(scr "$5")+$(scr "$2")+$(scr "$3")" -colorspace Gray \
    -format "%[fx:int(1000*mean)]" info:
}

# Starts a score server on 127.0.0.1 that appends each request line to LOG (followed by its
# headers, indented by two spaces, when the second argument is "headers") and answers 200; writes
# its port to $work/port.
e2e_score_server() {
  cat >"$work/server.py" <<'PY'
import http.server, sys
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        with open(sys.argv[1], "a") as log:
            log.write(self.requestline + "\n")
            if len(sys.argv) > 3:
                for name, value in self.headers.items():
                    log.write("  %s: %s\n" % (name, value))
        body = b"<html>ok</html>"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[2], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
  python3 "$work/server.py" "$1" "$work/port" ${2:+"$2"} &
  pids+=($!)
  e2e_until 10 test -s "$work/port" || fail "the local server did not start"
}
