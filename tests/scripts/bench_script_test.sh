#!/usr/bin/env bash
# scripts/bench's help, and its refusals of an unknown option or name, all
# without configuring or building: the build folder it is pointed at is
# never made. The help lists every benchmark target the build defines.
#
#   bench_script_test.sh <project folder> <build folder>
set -u
root="$1"
build="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
unbuilt="$scratch/never-made"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Whether $out has a line that is, or starts with, the text (no process
# started per check: the machine may be loaded).
has_line() { [[ $'\n'"$out"$'\n' == *$'\n'"$1"$'\n'* ]]; }
has_line_starting() { [[ $'\n'"$out" == *$'\n'"$1"* ]]; }

# Runs scripts/bench on the unmade folder: its output in $out, its status
# in $status.
bench() {
  out="$(KDX_BUILD_DIR="$unbuilt" "$root/scripts/bench" "$@" 2>&1)"
  status=$?
  if [ -e "$unbuilt" ]; then
    fail "scripts/bench $* made the build folder"
    rm -rf "$unbuilt"
  fi
}

# The benchmark targets this build defines, as CMake lists them.
mapfile -t targets < <(cmake --build "$build" --target help 2>/dev/null |
  grep -o '\bbench-[A-Za-z0-9_-]*' | sort -u)
[ ${#targets[@]} -gt 0 ] || fail "the build lists no benchmark target"

for help in --help -h "bench-ldb-search --help"; do
  # shellcheck disable=SC2086
  bench $help
  [ "$status" -eq 0 ] || fail "scripts/bench $help: status $status"
  has_line_starting "usage: scripts/bench" || fail "scripts/bench $help: no usage"
  for variable in KDX_BUILD_DIR KDX_BUILD_TYPE KDX_JOBS KDX_BENCH_TIMEOUT; do
    has_line_starting "  $variable " || fail "scripts/bench $help: $variable not explained"
  done
  for target in "${targets[@]}"; do
    has_line "  $target" || fail "scripts/bench $help: $target not listed"
  done
done

# Refused at once, status 2, saying why.
cases=(
  "--frobnicate|unknown option --frobnicate"
  "-x|unknown option -x"
  "bench-ldb-search --frobnicate|unknown option --frobnicate"
  "bench-no-such-thing|no benchmark is named bench-no-such-thing"
  "bench-ldb-search bench-ldb|no benchmark is named bench-ldb"
)
for entry in "${cases[@]}"; do
  arguments="${entry%%|*}"
  expected="${entry#*|}"
  # shellcheck disable=SC2086
  bench $arguments
  [ "$status" -eq 2 ] || fail "scripts/bench $arguments: status $status, not 2"
  [[ $out == *"$expected"* ]] || fail "scripts/bench $arguments: does not say \"$expected\": $out"
done

if [ $failures -eq 0 ]; then
  echo "scripts/bench: every check passed"
  exit 0
fi
exit 1
