#!/bin/sh
# One process writes 4,000-row batches in transactions without pause while a
# second logs in 40 times: every log-in must succeed.
set -eu
. "$(dirname "$0")/waiting.sh"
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
wait_for "$writer" "the writer did not start" test -e "$dir/writing"
"$drill" login "$dir" 40
touch "$dir/stop"
wait "$writer"
writer=""
