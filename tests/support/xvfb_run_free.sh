#!/bin/sh
# xvfb_run_free.sh [xvfb-run options] command...
# Runs the command under xvfb-run on a display number that no other run
# holds. xvfb-run -a takes the first number without a server, and runs
# started together can take the same one: the second then reaches the
# first's server and is refused. Here each run claims its number with a
# lock that lasts as long as xvfb-run and the command (they keep the lock's
# descriptor), and skips numbers that a server or a claim holds.
n=$((1000 + $$ % 3000))
tries=0
while [ "$tries" -lt 3000 ]; do
    claim="/tmp/.lv6-xvfb-$n.claim"
    if exec 9>>"$claim" && flock -n 9 && [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        exec xvfb-run -n "$n" "$@"
    fi
    exec 9>&-
    n=$((n + 1))
    [ "$n" -ge 4000 ] && n=1000
    tries=$((tries + 1))
done
echo "xvfb_run_free.sh: no free display number" >&2
exit 1
