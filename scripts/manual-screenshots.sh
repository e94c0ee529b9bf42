#!/usr/bin/env bash
# Makes the user manual's screenshots from the real program: lays out a fresh
# demo installation, starts Sendaway on it under a virtual X display (Xvfb),
# drives it with xdotool to each screen and saves the screen with ImageMagick's
# import into BUILD_DIR/manual-shots; then builds the manual again with them.
#
#   scripts/manual-screenshots.sh [BUILD_DIR]
#
# Exits 77 (a skipped test for ctest) when one of the tools is missing; the
# manual then keeps its placeholder lines.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
shots="$build/manual-shots"
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "manual-screenshots: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 77
    fi
done

work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display nobody uses; Xvfb's own -displayfd would need a newer xdotool setup.
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
Xvfb "$display" -screen 0 1280x960x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
export DISPLAY="$display"

"$build/hoststub/sendaway-demohost" "$work/demo" >/dev/null
export WINDIR="$work/demo/windows" ODBCINI="$work/demo/odbc.ini"

# A few items out with vendors, two of them overdue, so that the check-in,
# notes and report screens have rows to show.
shipped=$(date -d '-24 days' +%Y-%m-%d)
late=$(date -d '-3 days' +%Y-%m-%d)
later=$(date -d '+9 days' +%Y-%m-%d)
work_order() { # number asset vendor return-date quoted-cost
    printf "insert into qv.ODQ_WorkOrders (wTag, WorkOrderStatus, WorkOrderNumber, vTag, mTag, \
QuotedCost, ShipDate, ExpRtnDate, PONumber, RMA, ShippingNotes) values \
('{5E0D0000-0000-4000-8000-00000000000%s}', 'Open', 'WO-100%s', \
'{DE30A000-0000-4000-8000-00000000000%s}', (select mtag from qv.inventory where I4201 = '%s'), \
%s, '%s', '%s', 'PO-500%s', 'RMA-7%s', 'Sent for a full calibration with data.')\ngo\n" \
        "$1" "$1" "$3" "$2" "$5" "$shipped" "$4" "$1" "$1"
}
{
    work_order 1 L1-0002 1 "$late" 180
    work_order 2 L1-0004 2 "$later" 240
    work_order 3 STD-0002 1 "$later" 95
    work_order 4 L1-0010 2 "$late" 310
} | SENDAWAY_PWD=sendaway "$build/src/sendaway-sql" SendawayDemo demo >/dev/null
# Settings of a user of its own, and one language whatever the machine's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
mkdir -p "$shots" "$HOME"

# Waits (at most 20 s) for a visible window whose title matches; prints its id.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1
}

# Starts the program (arguments passed on) and waits for its main window to
# settle after the log-in.
start() {
    "$build/src/sendaway" "$@" >>"$work/app.log" 2>&1 &
    app=$!
    main=$(window '^Sendaway$')
    sleep 2
    xdotool windowfocus --sync "$main"
}

stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
}

# Saves a window (an id) or the whole screen (root) as NAME.png.
shot() {
    sleep 1
    import -window "$2" "$shots/$1.png"
    echo "manual-screenshots: $1.png"
}

# A key on the main window, then the screen it opens, saved.
screen() {
    local name=$1 keys=$2 title=$3
    start
    xdotool key $keys
    local id
    id=$(window "$title")
    shot "$name" "$id"
    stop
}

start
shot main-window root
stop

# Only the data source: the log-on dialog asks for the user.
start -l "dsn=SendawayDemo" || true
shot logon "$(window "^Logon to")"
stop

# A look-only user presses F2, the mouse resting on the grey Ship Stuff button.
start -l "dsn=SendawayDemo;uid=viewer;pwd=look"
xdotool key F2
xdotool mousemove 40 60 sleep 0.3 mousemove 45 65
sleep 2
shot look-only root
stop

start
xdotool key F2
ship=$(window '^Ship Stuff\.\.\.$')
sleep 1
xdotool type --delay 20 "L1-0001, L1-0003, STD-0001"
xdotool key Return
shot ship-stuff "$ship"
# A click on "Select from list" pops up its menu: "All Items".
eval "$(xdotool getwindowgeometry --shell "$ship")"
xdotool mousemove $((X + 755)) $((Y + 44)) click 1
sleep 0.5
xdotool key Down Return
if picker=$(window '^All Items'); then
    shot picker "$picker"
fi
stop

screen update-notes F3 '^Update\.\.\.$'
screen stuff-is-back F4 "^Stuff's back\.\.\.\$"
screen vendors F5 '^Vendors\.\.\.$'
screen report-templates F7 '^Crystal Reports\.\.\.$'
screen vendor-performance F8 '^Vendor Performance$'
screen fix-workorders ctrl+f '^Fix Workorders$'
screen options ctrl+o '^Options\.\.\.$'

# The grid reports with their first report run.
start
xdotool key F6
grid=$(window '^Grid Reports\.\.\.$')
sleep 1
xdotool key ctrl+Down Return
sleep 1
shot grid-reports "$grid"
stop

# F1 on the shipping screen: the manual at its section.
start
xdotool key F2
window '^Ship Stuff\.\.\.$' >/dev/null
sleep 1
xdotool key F1
shot help-viewer "$(window '^Sendaway Help$')"
stop

# The next build of the manual takes the pictures.
rm -f "$build/doc/manual.stamp"
cmake --build "$build" --target sendaway_manual
