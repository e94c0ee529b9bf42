#!/bin/sh
# One process writes 4,000-row batches in transactions without pause while a
# second logs in 40 times: every log-in must succeed.
set -eu
drill="$1"
dir=$(mktemp -d)
writer=""
cleanup() {
    touch "$dir/stop"
    if [ -n "$writer" ]; then wait "$writer" 2>/dev/null || true; fi
    rm -rf "$dir"
}
trap cleanup EXIT

"$drill" layout "$dir"
"$drill" write "$dir" 4000 "$dir/stop" &
writer=$!
# Log in only once the writer is in the middle of its first batch.
tries=0
while [ ! -e "$dir/writing" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$writer" 2>/dev/null; then
        echo "the writer did not start" >&2
        exit 1
    fi
    sleep 0.1
done
"$drill" login "$dir" 40
touch "$dir/stop"
wait "$writer"
writer=""
