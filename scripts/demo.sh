#!/usr/bin/env bash
# The main job on the built-in simulators. Installs the Debian packages it needs (apt-get, as
# root or through sudo), builds every program, plug-in, simulator and sample quietly, then:
#   - the image download: the sample image to the RQ700 boot-loader simulator (at the real line
#     rate of 115200 baud) and to a local FTP server standing in for the controller's memory card;
#   - the OS download through the gateway: the sample OS file to the gateway simulator's
#     RQ-CPU601, which hands over to the small controllers' boot-loader simulator (at its real
#     line rate) after the update command.
# It prints the logs and the time taken, and at the end how to open each program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Shows the build's progress on one line; the log only when something fails.
build_quietly() {
  local log=$work/build.log
  if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$log" 2>&1; then
    cat "$log"
    return 1
  fi
  cmake --build build -j "$(nproc)" --target deliverables >> "$log" 2>&1 &
  local builder=$!
  while kill -0 "$builder" 2> /dev/null; do
    local step
    step=$( (grep -o '^\[[0-9]*/[0-9]*\]' "$log" || true) | tail -n 1 | tr -d '[]' | sed 's|/| of |')
    printf '\r   building: %s ' "${step:+step $step}"
    sleep 1
  done
  printf '\r%-50s\r' ""
  if ! wait "$builder"; then
    tail -n 40 "$log"
    return 1
  fi
}

seconds_since() {
  local ms=$((($(date +%s%N) - $1) / 1000000))
  echo "$((ms / 1000)).$(printf %03d $((ms % 1000))) s"
}

echo "== Set-up: Debian packages, then the build (the first build takes about 10 minutes)"
start=$(date +%s%N)
scripts/install-deps.sh | sed 's/^/   /'
build_quietly
echo "   Built in $(seconds_since "$start")."

bin=build/out/bin
samples=build/out/samples
image=$samples/rq702_demo.nb0
osfile=$samples/os/rq601_os.hex

# Starts a program in the background and waits until its first line of output is there.
start_announcing() {
  local out=$1
  shift
  "$@" > "$out" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$out" ] && return 0; sleep 0.05; done
  echo "   $1 did not start" >&2
  return 1
}

# The RQ700 boot loader: prints its pseudo-terminal's path first.
start_announcing "$work/rq700.out" "$bin/rq700-sim" --baud-rate-limit --flash-ms 3000 --store "$work/flashed.nb0" \
  --report "$work/rq700-report.txt"
port=$(head -n 1 "$work/rq700.out")

# The memory card: anonymous FTP with write access, on a free port.
mkdir -p "$work/card/disk_mmc"
/usr/bin/python3 tests/ftp/ftp_server.py --root "$work/card" > "$work/ftp.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT' "$work/ftp.out" 2> /dev/null && break; sleep 0.05; done
ftp_port=$(awk '/^PORT/ {print $2}' "$work/ftp.out")

echo
echo "== Sample image: $image ($(stat -c %s "$image") bytes)"
"$bin/corvane-flash" inspect "$image" | sed 's/^/   /'
echo
echo "== Image download to PLC over $port (simulated boot loader at 115200 baud)"
echo "   Restart the controller when asked; the simulator answers at once."
start=$(date +%s%N)
"$bin/corvane-flash" image-to-plc "$image" --port "$port" --connect-timeout 30
cmp -s "$image" "$work/flashed.nb0" && echo "   The boot loader holds the image byte for byte."
echo "   Took $(seconds_since "$start")."
echo
echo "== Image download to MMC by FTP (127.0.0.1:$ftp_port)"
start=$(date +%s%N)
"$bin/corvane-flash" image-to-card "$image" --host "127.0.0.1:$ftp_port"
cmp -s "$image" "$work/card/disk_mmc/VARNHOLT/RQ-CPU702/$(basename "$image")" \
  && echo "   The memory card holds the image byte for byte."
echo "   Took $(seconds_since "$start")."

# The gateway service with one RQ-CPU601 whose serial port is a pseudo-terminal: after the update
# command the controller's boot loader (the small controllers' simulator) answers there.
start_announcing "$work/gateway.out" "$bin/gateway-sim" --device "RQ-CPU601,flags=4,port=$work/ttyBoot" \
  --os-version V3.20 --serial-boot-loader "$top/$bin/smallboot-sim --target-type None --baud-rate-limit --store $work/os-flashed.hex"
gateway_port=$(head -n 1 "$work/gateway.out" | awk '{print $NF}')

echo
echo "== OS download through the gateway (127.0.0.1:$gateway_port) to an RQ-CPU601"
echo "   OS file: $osfile"
start=$(date +%s%N)
"$bin/corvane-flash" os-to-device "$osfile" --gateway "127.0.0.1:$gateway_port"
# The boot loader keeps the records it flashed: those behind the information block.
tail -n +5 "$osfile" | cmp -s - "$work/os-flashed.hex" \
  && echo "   The boot loader holds every record behind the information block."
echo "   Took $(seconds_since "$start")."

echo
echo "== The programs (in $bin; installed from the package they are in /usr/bin)"
echo "   ImageLoader:   $bin/ImageLoader            (image download dialog; 'ImageLoader 0 GERMAN' for German)"
echo "   Download:      $bin/Download               (OS download dialog; open $samples/os/*.hex)"
echo "   FlashNotice:   $bin/FlashNotice            (the notice Download shows while a controller flashes)"
echo "   Target pages:  $bin/corvane-host --params FILE   (copy one of $samples/params/*.txt first)"
echo "   Command line:  $bin/corvane-flash --help"
echo "   Simulators:    $bin/rq700-sim, $bin/smallboot-sim, $bin/gateway-sim (each with --help)"
echo "   Dialogs:       $bin/render-dialog --module $bin/RQ702Dlg.so --dialog ID --lang 9 --out FILE.png"
