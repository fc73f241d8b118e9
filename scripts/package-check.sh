#!/usr/bin/env bash
# Builds the Debian package from a finished build and proves what a user gets from it: the
# package unpacked into a fresh root (no container, nothing installed on this machine), every
# launcher answering --version with the package's version, every plug-in opening from the
# installed layout over its installed sample (target XML found one folder above the plug-ins,
# no message box), a page rendered to a picture, a manual page per launcher, the desktop entries
# and the metainfo validated, lintian without errors, and the dependencies resolvable by apt.
#
#   scripts/package-check.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
  echo "usage: scripts/package-check.sh BUILD_DIR (a configured and built tree)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
started=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

echo "== package"
cmake --build "$build" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/corvane_*.deb)
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

root=$work/root
dpkg-deb -x "$deb" "$root"
export QT_QPA_PLATFORM=offscreen
export CORVANE_REGISTRY_DIR=$work/settings
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$CORVANE_REGISTRY_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== launchers"
for launcher in "$root"/usr/bin/*; do
  name=$(basename "$launcher")
  program=$(basename "$(readlink -f "$launcher")")
  case $(readlink -f "$launcher") in
    "$root"/usr/lib/corvane/bin/*) ;;
    *) fail "$name does not lead into /usr/lib/corvane/bin" ;;
  esac
  answer=$("$launcher" --version 2> /dev/null) || fail "$name --version ended with status $?"
  [ "$answer" = "$program $upstream" ] || fail "$name --version says \"$answer\", not \"$program $upstream\""
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
  echo "$name: $answer"
done

echo "== target pages from the installed layout"
host=$root/usr/bin/corvane-host
for sample in "$root"/usr/share/corvane/samples/params/*.txt; do
  plugin=$(basename "$sample" .txt)
  cp "$sample" "$work/$plugin.txt"
  # No --plugin: the installed host takes the one the sample names, from its own folder.
  if ! "$host" --params "$work/$plugin.txt" --headless > "$work/$plugin.out" 2>&1; then
    fail "$plugin: the host ended with an error"
    cat "$work/$plugin.out"
  fi
  grep -q "of $root/usr/lib/corvane/bin/$plugin.so" "$work/$plugin.out" || fail "$plugin: not the installed plug-in"
  if grep -q "message box:" "$work/$plugin.out"; then
    fail "$plugin: a message box came up"
    grep "message box:" "$work/$plugin.out"
  fi
done
# The event list of the RQ702 page comes from the installed target XML file.
"$host" --plugin "$root/usr/lib/corvane/bin/RQ702Dlg.so" --params "$work/RQ702Dlg.txt" \
  --do "choose 1008 Cycle start" --do "show 1008" --render "$work/RQ702Dlg.png" > "$work/render.out" 2>&1 \
  || fail "RQ702Dlg: rendering failed"
grep -q 'control 1008: "Cycle start"' "$work/render.out" || fail "RQ702Dlg: the events of RQ-CPU702.XML are not listed"
! grep -q "Error: Loading XML -File!" "$work/render.out" || fail "RQ702Dlg: the target XML file was not found"
[ -s "$work/RQ702Dlg.png" ] || fail "RQ702Dlg: no picture"
echo "$(ls "$root"/usr/share/corvane/samples/params | wc -l) pages opened, RQ702Dlg rendered ($(stat -c %s "$work/RQ702Dlg.png") bytes)"

echo "== desktop entries and metainfo"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") does not validate"
done
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" > "$work/appstream.out" 2>&1 \
    || { fail "$(basename "$metainfo") does not validate"; cat "$work/appstream.out"; }
done
for icon in org.corvane.ImageLoader org.corvane.Download org.corvane.Host; do
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon is missing"
done
echo "$(ls "$root"/usr/share/applications | wc -l) entries, $(ls "$root"/usr/share/metainfo | wc -l) metainfo files"

echo "== lintian"
# Running as root is fine here: lintian only reads the package.
if ! lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" | tee "$work/lintian.out"; then
  :
fi
if grep -q "^E:" "$work/lintian.out"; then
  fail "lintian reports errors"
fi
echo "lintian: $(grep -c "^E:" "$work/lintian.out" || true) errors, $(grep -c "^W:" "$work/lintian.out" || true) warnings"

echo "== dependencies"
if apt-get install --simulate "$deb" > "$work/apt.out" 2>&1; then
  echo "apt can install it: $(grep -c '^Inst' "$work/apt.out") packages to install"
else
  fail "apt cannot resolve the dependencies"
  tail -5 "$work/apt.out"
fi

echo "== took $(($(date +%s) - started)) s"
if [ "$failures" -ne 0 ]; then
  echo "package check: $failures failures"
  exit 1
fi
echo "package check: passed"
