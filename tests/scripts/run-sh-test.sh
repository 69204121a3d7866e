#!/usr/bin/env bash
# run.sh against stand-ins: a copy of it in a checkout of its own, whose setup, cmake, game and web
# server only say what they were asked and where, so nothing is installed or built. Usage: run-sh-test.sh RUN_SH
set -uo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
repo="$tmp/repo" caller="$tmp/caller folder"
mkdir -p "$repo/scripts/web" "$tmp/bin" "$caller"
cp "$1" "$repo/run.sh"

cat >"$repo/scripts/setup.sh" <<'EOF'
#!/usr/bin/env bash
# Installs once, as the real one does.
here="$(dirname "${BASH_SOURCE[0]}")"
[[ -e "$here/installed" ]] || { echo "setup: apt says this on stdout"; touch "$here/installed"; }
EOF
cat >"$repo/scripts/web/build.sh" <<'EOF'
#!/usr/bin/env bash
echo "web: built" >&2
EOF
cat >"$repo/scripts/web/serve.py" <<'EOF'
import os, sys
print(os.getcwd(), *sys.argv[1:], sep="\n")
EOF
# cmake: configuring makes the build folder and the game; a build does what STUB_BUILD asks.
cat >"$tmp/bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [[ "$1" != --build ]]; then
  while [[ "$1" != -B ]]; do shift; done
  mkdir -p "$2/bin" && touch "$2/build.ninja"
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$PWD" "$@"\n' >"$2/bin/ragdoll-arena"
  chmod +x "$2/bin/ragdoll-arena"
  echo "-- Configuring done"
  exit
fi
echo "[0/2] Re-checking globbed directories..."
case "$STUB_BUILD" in
  none) echo "ninja: no work to do." ;;
  some) printf '%s\n' "[1/2] Building CXX object a.o" "[2/2] Linking CXX executable bin/ragdoll-arena" ;;
  fail) printf '%s\n' "[1/2] Building CXX object a.o" "a.cpp:1:2: error: expected ';'" "ninja: build stopped"
        exit 1 ;;
esac
EOF
chmod +x "$repo/run.sh" "$repo/scripts/setup.sh" "$repo/scripts/web/build.sh" "$tmp/bin/cmake"

failures=0
# expect NAME STATUS WANTED_STDOUT GREP_STDERR... : '!' before a pattern says it must not be there,
# an empty pattern list says stderr is empty.
expect() {
  local name=$1 status=$2 stdout=$3
  shift 3
  local got_status=0
  (cd "$caller" && PATH="$tmp/bin:$PATH" STUB_BUILD="$build" ../repo/run.sh "${args[@]}") \
    >"$tmp/out" 2>"$tmp/err" || got_status=$?
  local problems=()
  ((got_status == status)) || problems+=("exit status $got_status, wanted $status")
  [[ "$(cat "$tmp/out")" == "$stdout" ]] || problems+=("stdout is not what was wanted")
  if (($# == 0)); then
    [[ ! -s "$tmp/err" ]] || problems+=("stderr is not empty")
  fi
  for pattern in "$@"; do
    if [[ "$pattern" == !* ]]; then
      ! grep -qF -- "${pattern:1}" "$tmp/err" || problems+=("stderr has '${pattern:1}'")
    else
      grep -qF -- "$pattern" "$tmp/err" || problems+=("stderr lacks '$pattern'")
    fi
  done
  if ((${#problems[@]})); then
    failures=$((failures + 1))
    printf 'FAIL %s: %s\n--- stdout\n%s\n--- stderr\n%s\n' "$name" "${problems[*]}" "$(cat "$tmp/out")" \
      "$(cat "$tmp/err")"
  else
    echo "ok   $name"
  fi
}

# The game runs in the caller's folder with the arguments as given.
played=$(printf '%s\n' "$caller" --headless --data-dir data --dump-state end.json)
args=(--headless --data-dir data --dump-state end.json)
build=some expect "a first run says what it does and shows the build's steps" 0 "$played" \
  "setup: apt says this on stdout" "building the game (first time: a few minutes)..." \
  "[1/2] Building CXX object a.o" "[2/2] Linking" "!Re-checking" "!rebuilding" "!Configuring"
build=none expect "a run with nothing to build says nothing" 0 "$played"
build=some expect "a rebuild says so" 0 "$played" "rebuilding the game..." "[2/2] Linking" "!first time"
args=(--version)
build=fail expect "a failed build shows its whole log and starts nothing" 1 "" \
  "run.sh: the build failed:" "a.cpp:1:2: error: expected ';'" "-- Configuring done" "ninja: build stopped"
args=(--web --root site)
build=none expect "the web server runs in the caller's folder" 0 "$(printf '%s\n' "$caller" --root site)" \
  "web: built"

((failures == 0))
