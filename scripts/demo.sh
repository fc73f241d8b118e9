#!/usr/bin/env bash
# The main job on the built-in simulators: installs and builds, starts the RQ700 boot-loader
# simulator (at the real line rate of 115200 baud) and a local FTP server standing in for the
# controller's memory card, then downloads the sample image to both with corvane-flash and
# prints the log and how long each took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target corvane-flash rq700-sim sample-image

bin=build/out/bin
image=build/out/samples/rq702_demo.nb0
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The boot loader: prints its pseudo-terminal's path first.
"$bin/rq700-sim" --baud-rate-limit --flash-ms 3000 --store "$work/flashed.nb0" --report "$work/sim-report.txt" \
  > "$work/sim.out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
port=$(head -n 1 "$work/sim.out")

# The memory card: anonymous FTP with write access, on a free port.
mkdir -p "$work/card/disk_mmc"
/usr/bin/python3 tests/ftp/ftp_server.py --root "$work/card" > "$work/ftp.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT' "$work/ftp.out" 2> /dev/null && break; sleep 0.05; done
ftp_port=$(awk '/^PORT/ {print $2}' "$work/ftp.out")

echo "== Sample image: $image ($(stat -c %s "$image") bytes)"
echo
echo "== Download to PLC over $port (simulated boot loader at 115200 baud)"
echo "   Restart the controller when asked; the simulator answers at once."
start=$(date +%s%N)
"$bin/corvane-flash" image-to-plc "$image" --port "$port" --connect-timeout 30
plc_ms=$(( ($(date +%s%N) - start) / 1000000 ))
cmp -s "$image" "$work/flashed.nb0" && echo "   The boot loader holds the image byte for byte."
echo "   Took $((plc_ms / 1000)).$(printf %03d $((plc_ms % 1000))) s."
echo
echo "== Download to MMC by FTP (127.0.0.1:$ftp_port)"
start=$(date +%s%N)
"$bin/corvane-flash" image-to-card "$image" --host "127.0.0.1:$ftp_port"
card_ms=$(( ($(date +%s%N) - start) / 1000000 ))
cmp -s "$image" "$work/card/disk_mmc/VARNHOLT/RQ-CPU702/$(basename "$image")" \
  && echo "   The memory card holds the image byte for byte."
echo "   Took $((card_ms / 1000)).$(printf %03d $((card_ms % 1000))) s."
