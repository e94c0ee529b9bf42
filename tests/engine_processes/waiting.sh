# Shared by the two-process cases: wait_for PID MESSAGE TEST... waits until
# TEST succeeds, for at most a minute and only while process PID lives.
wait_for() {
    pid="$1"
    message="$2"
    shift 2
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$message" >&2
            exit 1
        fi
        sleep 0.1
    done
}
