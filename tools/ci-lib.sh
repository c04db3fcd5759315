# Shell helpers shared by the CI scripts (sourced, not run).

# Asks a process to end, and makes it after 10 s: a program that lost its
# display can hang in its exit handlers.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
}
