#!/usr/bin/env bash
# Runs every test suite, prints each runner's own summary, then one total line:
#   "N passed, N failed"
# Exit status is non-zero when any test failed or a suite ended without a summary.
set -uo pipefail
cd "$(dirname "$0")/.."

LOG_DIR=build/test-logs
mkdir -p "$LOG_DIR"
total_passed=0
total_failed=0
status=0

strip() { sed -e 's/\x1b\[[0-9;]*[A-Za-z]//g' "$1"; }

# count <log> <kind>: prints "passed failed" parsed from the runner's summary, or "" when none.
count() {
  local log=$1 kind=$2 text p f
  text=$(strip "$log")
  case "$kind" in
    ctest)
      # "100% tests passed, 0 tests failed out of 12"
      local line
      line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' <<<"$text" | tail -1)
      [[ -n "$line" ]] || { grep -q 'No tests were found' <<<"$text" && echo "0 0"; return; }
      f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
      local all
      all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
      echo "$((all - f)) $f" ;;
    vitest)
      # "      Tests  2 failed | 5 passed (7)"
      local line
      line=$(grep -E '^\s*Tests\s+' <<<"$text" | tail -1)
      [[ -n "$line" ]] || { grep -qi 'No test files found' <<<"$text" && echo "0 0"; return; }
      p=$(grep -oE '[0-9]+ passed' <<<"$line" | grep -oE '[0-9]+' || echo 0)
      f=$(grep -oE '[0-9]+ failed' <<<"$line" | grep -oE '[0-9]+' || echo 0)
      echo "${p:-0} ${f:-0}" ;;
    playwright)
      # "  5 passed (4.0s)" / "  1 failed" / "  2 flaky"
      local tail_text
      tail_text=$(tail -n 40 <<<"$text")
      p=$(grep -E '^\s+[0-9]+ passed' <<<"$tail_text" | tail -1 | grep -oE '[0-9]+' | head -1)
      f=$(grep -E '^\s+[0-9]+ (failed|flaky|interrupted|did not run)' <<<"$tail_text" | grep -oE '^\s+[0-9]+' | awk '{s+=$1} END {print s+0}')
      [[ -n "$p" || "$f" != 0 ]] || { grep -q 'No tests found' <<<"$text" && echo "0 0"; return; }
      echo "${p:-0} ${f:-0}" ;;
  esac
}

# suite <name> <kind> <timeout-seconds> <command…>
suite() {
  local name=$1 kind=$2 limit=$3; shift 3
  local log="$LOG_DIR/$name.log"
  echo
  echo "=== $name ==="
  timeout --kill-after=20 "$limit" "$@" >"$log" 2>&1
  local rc=$?
  # the runner's own summary lines
  case "$kind" in
    ctest) strip "$log" | grep -E 'tests passed|tests failed|\*\*\*Failed|\*\*\*Timeout|Not Run|Exception' | tail -30 ;;
    vitest) strip "$log" | grep -E '^\s*(Test Files|Tests|FAIL|×)' | tail -30 ;;
    playwright) strip "$log" | grep -E '^\s+[0-9]+ (passed|failed|flaky|skipped|interrupted|did not run)|^\s+[0-9]+\) |✘' | tail -30 ;;
    check) strip "$log" | grep -E 'error|✖' | tail -30 ;;
  esac
  local counts
  # A check (linter, type checker) counts as one test: it passes when it exits with 0.
  if [[ "$kind" == check ]]; then
    if [[ $rc -eq 0 ]]; then counts="1 0"; else counts="0 1"; fi
  else
    counts=$(count "$log" "$kind")
  fi
  if [[ -z "$counts" ]]; then
    echo "$name: no summary from the runner (exit $rc); last lines:"
    tail -n 25 "$log"
    counts="0 1"
  elif [[ $rc -ne 0 && "${counts#* }" == 0 ]]; then
    echo "$name: runner exited with $rc; last lines:"
    tail -n 25 "$log"
    counts="${counts% *} 1"
  fi
  read -r p f <<<"$counts"
  echo "$name: $p passed, $f failed (log: $log)"
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
  [[ $f -eq 0 ]] || status=1
}

# The front end's layering (import-x/no-cycle, no-restricted-paths) and types fail the run like a test.
suite web-lint check 600 bash -c 'cd web && npx eslint . && npx tsc -b'
suite host-unit ctest 900 ctest --test-dir build/host -L unit --output-on-failure --timeout 120
suite web-unit vitest 900 bash -c 'cd web && CI=1 npx vitest run --reporter=default'
if [[ -f devservice/package.json ]] && grep -q '"test"' devservice/package.json; then
  suite devservice vitest 600 bash -c 'cd devservice && CI=1 npm test --silent'
fi
suite web-e2e playwright 2400 bash -c 'cd web && CI=1 npx playwright test'
suite host-e2e ctest 1800 scripts/headless.sh --audio -- ctest --test-dir build/host -L e2e --output-on-failure --timeout 300

echo
echo "$total_passed passed, $total_failed failed"
exit $status
