#!/usr/bin/env bash
# Bounded fuzzing of the archive readers, of picture decoding and drawing, and of the readers of
# the score-and-settings record: fuzz.sh SECONDS (shared among the targets). Builds with clang into build-fuzz, seeds a corpus there, and fails
# on any crash, sanitizer report, leak or timeout that a target finds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
targets=(fuzz_archive fuzz_pictures fuzz_score)

flags="-fsanitize=fuzzer-no-link,address,undefined -g"
CC=clang CXX=clang++ CFLAGS="$flags" CXXFLAGS="$flags" \
  cmake -S "$root" -B "$build" -G Ninja -DSTARFRAY_FUZZ=ON -DSTARFRAY_TESTS=OFF -DSTARFRAY_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Seeds: small valid files of every kind each target reads, written fresh on every run.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/fuzz_archive" "$seeds/fuzz_pictures" "$seeds/fuzz_score"
jpeg="$seeds/colour.jpg" gray="$seeds/gray.jpg"
if command -v convert >/dev/null; then
  convert -size 12x9 gradient:red-blue "jpg:$jpeg"
  convert -size 8x8 gradient: -colorspace Gray "jpg:$gray"
fi
python3 - "$seeds" "$jpeg" "$gray" <<'PY'
import os, struct, sys
seeds, jpegs = sys.argv[1], [p for p in sys.argv[2:] if os.path.exists(p)]

def bmp(w, h, bits, top_down):
    palette = b''.join(struct.pack('<4B', 40 * i % 256, 255 - 40 * i % 256, 90, 0) for i in range(6)) if bits == 8 else b''
    stride = (w * bits // 8 + 3) & ~3
    rows = []
    for y in range(h):
        if bits == 8:
            row = bytes((x + y) % 6 for x in range(w))
        else:
            row = b''.join(struct.pack('<3B', 30 * x % 256, 50 * y % 256, 200) for x in range(w))
        rows.append(row.ljust(stride, b'\0'))
    pixels = b''.join(rows if top_down else reversed(rows))
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + palette + pixels

def name(s):
    return struct.pack('<H', len(s)) + s.encode()

def pictures(items):
    out = b'SFDXG1\r\n' + struct.pack('<I', len(items))
    for n, pw, ph, transparent, key, enc, data in items:
        out += name(n) + struct.pack('<iiBIBI', pw, ph, transparent, key, enc, len(data)) + data
    return out

def waves(items):
    out = b'SFDXW1\r\n' + struct.pack('<I', len(items))
    for n, looped, volume, copies, data in items:
        out += name(n) + struct.pack('<BiiI', looped, volume, copies, len(data)) + data
    return out

wav = b'RIFF' + struct.pack('<I', 36 + 8) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 22050, 44100, 2, 16) \
    + b'data' + struct.pack('<I', 8) + bytes(range(8))
images = [bmp(5, 3, 8, False), bmp(3, 2, 24, True), bmp(6, 4, 24, False), bmp(4, 4, 8, True)]
files = [(0, b) for b in images] + [(1, open(p, 'rb').read()) for p in jpegs]
archive = pictures([('Ship', 2, 1, 1, 0xFC02FC, 1, images[0]), ('Stars', 0, 0, 0, 0, 1, images[1])] +
                   [('Photo', 4, 3, 1, 0, 2, open(p, 'rb').read()) for p in jpegs[:1]])
params = bytes((i * 37 + 5) % 256 for i in range(48))

def write(target, label, data):
    with open(os.path.join(seeds, target, label), 'wb') as f:
        f.write(data)

write('fuzz_archive', 'pictures', archive)
write('fuzz_archive', 'waves', waves([('Phaser', 0, -500, 4, wav), ('Music', 1, 0, 0, wav)]))
write('fuzz_archive', 'empty', pictures([]))
for i, (kind, data) in enumerate(files):
    write('fuzz_pictures', 'file%d' % i, bytes([kind]) + data + params)
write('fuzz_pictures', 'archive', bytes([2]) + archive + params)

def record(game, score, flags):
    return (bytes([len(game)]) + game.encode()).ljust(28, b'\0') + struct.pack('<i5B3x', score, *flags)

write('fuzz_score', 'vorkhan', record('VorkhanSarveth', 12345, (1, 0, 1, 1, 0)))
write('fuzz_score', 'stoneveil', record('Stoneveil', -2, (0, 1, 0, 0, 1)))
write('fuzz_score', 'short', record('VorkhanSarveth', 7, (1, 1, 1, 1, 1))[:39])
write('fuzz_score', 'settings', b'ScoreHost = h:8080\nVorkhanSarvethText = ABCDEFGHIJKLMNOPQRSTU\n'
      b'StoneveilText = ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\nCheckAddend = 1\nCheckThreshold = -5\n'
      b'CheckMultiple = 3\n# note\nConnectTimeout = 2\n')
PY

per=$((seconds / ${#targets[@]}))
((per >= 1)) || per=1
# The score target works in a directory of its own under TMPDIR.
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
export ASAN_OPTIONS=abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$build/findings"
  echo "fuzzing $t for ${per}s"
  if ! "$build/fuzz/$t" -max_total_time="$per" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$corpus" "$seeds/$t" 2>"$build/$t.log"; then
    tail -n 60 "$build/$t.log"
    echo "fuzz.sh: $t found a fault; the input is in $build/findings/" >&2
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$t.log" | sed "s/^/  $t /"
  grep -E "cov: " "$build/$t.log" | tail -n 1 | sed "s/^/  /"
done
echo "fuzz.sh: no findings"
