#!/bin/sh
# A process killed in the middle of a transaction that inserted 3,000 rows
# leaves none of them, and the file stays sound.
set -eu
. "$(dirname "$0")/waiting.sh"
drill="$1"
dir=$(mktemp -d)
holder=""
cleanup() {
    if [ -n "$holder" ]; then kill -9 "$holder" 2>/dev/null || true; fi
    rm -rf "$dir"
}
trap cleanup EXIT

"$drill" layout "$dir"
"$drill" hold "$dir" 3000 > "$dir/hold.out" &
holder=$!
wait_for "$holder" "the transaction did not get under way" grep -q inserted "$dir/hold.out"
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
holder=""
left=$("$drill" count "$dir")
if [ "$left" != "0" ]; then
    echo "rows of the killed transaction left behind: $left" >&2
    exit 1
fi
