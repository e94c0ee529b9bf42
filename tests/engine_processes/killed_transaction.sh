#!/bin/sh
# A process killed in the middle of a transaction that inserted 3,000 rows
# leaves none of them, and the file stays sound.
set -eu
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
tries=0
while ! grep -q inserted "$dir/hold.out" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$holder" 2>/dev/null; then
        echo "the transaction did not get under way" >&2
        exit 1
    fi
    sleep 0.1
done
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
holder=""
left=$("$drill" count "$dir")
if [ "$left" != "0" ]; then
    echo "rows of the killed transaction left behind: $left" >&2
    exit 1
fi
