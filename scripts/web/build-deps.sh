#!/usr/bin/env bash
# Builds the web build's C/C++ libraries with emscripten from Debian's own source packages, once:
# SDL2, SDL2_mixer (WAV only), Bullet (float) and SQLite, without threads, into
# build-web/deps/prefix/{include,lib}. glm, nlohmann-json, CLI11 and stb are linked in from the
# host's Debian headers, so the web build never needs -I/usr/include.
# Sources come through a private apt state in build-web/apt/ holding the system's deb entries as
# deb-src; the system's apt configuration is left alone. Each library keeps a stamp (its Debian
# version, emscripten's and a hash of its recipe below), so a second run does nothing. Tool output
# goes to build-web/deps/logs/. Remove build-web/apt to fetch newer Debian sources.
set -euo pipefail
shopt -s nullglob

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
apt_dir="$root/build-web/apt"
deps="$root/build-web/deps"
prefix="$deps/prefix"
logs="$deps/logs"
jobs=$(nproc)
src_pkgs=(libsdl2 libsdl2-mixer bullet sqlite3)
source "$root/scripts/web/env.sh"

say() { printf 'web deps: %s\n' "$*" >&2; }
die() {
  say "$*"
  exit 1
}

# Runs one step of LIB with its output in LIB's log; on failure shows the end of what it wrote.
step() {
  local lib=$1 what=$2 log="$logs/$1.log" from rc
  shift 2
  say "$lib: $what..."
  printf '\n== %s: %s\n' "$what" "$*" >>"$log"
  from=$(stat -c %s "$log")
  set +e
  (set -e; "$@") >>"$log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    say "$lib: $what failed; the end of its output, all of it in $log:"
    tail -c +$((from + 1)) "$log" | tail -n 30 | cut -c 1-400 >&2
    exit 1
  fi
}

in_dir() {
  cd "$1"
  shift
  "$@"
}

# Archives the object files under DIR into LIB.
archive() {
  rm -f "$1"
  find "$2" -name '*.o' | sort | xargs emar qc "$1"
  emranlib "$1"
}

# The system's deb entries, deb822 and one-line alike, as deb822 deb-src stanzas.
deb_src_entries() {
  local deb822=(/etc/apt/sources.list.d/*.sources) one_line=(/etc/apt/sources.list.d/*.list)
  [[ -f /etc/apt/sources.list ]] && one_line+=(/etc/apt/sources.list)
  ((${#deb822[@]} == 0)) || awk '
    function flush() { if (n && deb && on) { for (i = 1; i <= n; i++) print line[i]; print "" } n = deb = 0; on = 1 }
    FNR == 1 { flush() }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1; line[++n] = "Types: deb-src"; next }
    tolower($1) == "enabled:" { on = tolower($2) != "no"; next }
    { line[++n] = $0 }
    END { flush() }
  ' "${deb822[@]}"
  ((${#one_line[@]} == 0)) || awk '
    { sub(/#.*/, "") }
    $1 != "deb" { next }
    {
      i = 2; opts = ""
      if ($2 ~ /^\[/) { for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) break } i++ }
      if (i + 1 > NF || $i ~ /^cdrom:/) next
      print "Types: deb-src"; print "URIs: " $i; print "Suites: " $(i + 1)
      comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
      if (comps != "") print "Components:" comps
      gsub(/\[|\]/, "", opts)
      n = split(opts, kv, " ")
      for (j = 1; j <= n; j++) {
        eq = index(kv[j], "="); key = substr(kv[j], 1, eq - 1)
        # Which binary architectures and languages to list means nothing for sources.
        if (eq > 1 && key !~ /^(arch|lang|target)/) print key ": " substr(kv[j], eq + 1)
      }
      print ""
    }
  ' "${one_line[@]}"
}

fetch_sources() {
  [[ -f $apt_dir/fetched && $(<"$apt_dir/fetched") == "${src_pkgs[*]}" ]] && return
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/src"
  deb_src_entries >"$apt_dir/deb-src.sources"
  [[ -s $apt_dir/deb-src.sources ]] || die "no deb entries in /etc/apt/ to take deb-src ones from"
  local opts=(-o "Dir::Etc::sourcelist=$apt_dir/deb-src.sources" -o Dir::Etc::sourceparts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  : >"$logs/sources.log"
  step sources "reading Debian's source lists" apt-get "${opts[@]}" update --error-on=any
  step sources "downloading ${src_pkgs[*]}" in_dir "$apt_dir/src" apt-get "${opts[@]}" source --download-only "${src_pkgs[@]}"
  echo "${src_pkgs[*]}" >"$apt_dir/fetched"
}

dsc_of() {
  local dsc=("$apt_dir/src/$1"_*.dsc)
  ((${#dsc[@]} == 1)) || die "expected one $1 .dsc in $apt_dir/src; remove $apt_dir to fetch again"
  echo "${dsc[0]}"
}

version_of() { sed -n 's/^Version: //p' "$(dsc_of "$1")"; }

# Builds LIB from Debian's source package PKG unless its stamp is current. AGAINST names the
# library it is built against: rebuilding that one rebuilds this one.
build_lib() {
  local lib=$1 pkg=$2 against=${3:-} want start=$SECONDS
  want="$pkg $(version_of "$pkg"), emscripten $emscripten, recipe $(declare -f "build_$lib" | sha256sum | cut -c1-16)"
  [[ -z $against ]] || want+="; against $(<"$deps/stamps/$against")"
  [[ -f $deps/stamps/$lib && $(<"$deps/stamps/$lib") == "$want" ]] && return
  rm -f "$deps/stamps/$lib"
  : >"$logs/$lib.log"
  rm -rf "$deps/src/$lib" "$deps/build/$lib"
  mkdir -p "$deps/src" "$deps/build/$lib"
  step "$lib" "unpacking $pkg $(version_of "$pkg")" dpkg-source -x "$(dsc_of "$pkg")" "$deps/src/$lib"
  "build_$lib" "$deps/src/$lib" "$deps/build/$lib"
  echo "$want" >"$deps/stamps/$lib"
  say "$lib: done in $((SECONDS - start)) s"
}

# Each recipe takes the unpacked sources and a build folder and installs into the prefix.

build_SDL2() {
  # No disk to write audio to in a browser; no SDL2main, the page calls main itself.
  step SDL2 configuring emcmake cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
  step SDL2 building cmake --build "$2" -j "$jobs"
  step SDL2 installing cmake --install "$2"
}

build_SDL2_mixer() {
  step SDL2_mixer configuring emcmake cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS= -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  step SDL2_mixer building cmake --build "$2" -j "$jobs"
  # emscripten's own SDL headers are on its include path too: ours must be the ones used.
  if ninja -C "$2" -t deps | grep /sysroot/include/SDL >/dev/null; then
    die "SDL2_mixer: built against emscripten's own SDL headers, see ninja -C $2 -t deps"
  fi
  step SDL2_mixer installing cmake --install "$2"
}

build_Bullet() {
  local libs=(LinearMath BulletCollision BulletDynamics) lib
  (cd "$1/src" && find "${libs[@]}" -name '*.cpp' | sort) >"$2/sources"
  (cd "$1/src" && find "${libs[@]}" -type d) | (cd "$2" && xargs mkdir -p)
  # Float, as Debian's native libbullet; NDEBUG as its release build; WebAssembly's exceptions, as
  # the game (the two kinds do not link together).
  step Bullet "compiling $(wc -l <"$2/sources") files" xargs -a "$2/sources" -P "$jobs" -I{} \
    em++ -O2 -fwasm-exceptions -DNDEBUG -I"$1/src" -c "$1/src/{}" -o "$2/{}.o"
  for lib in "${libs[@]}"; do
    step Bullet "archiving lib$lib.a" archive "$prefix/lib/lib$lib.a" "$2/$lib"
  done
  # The headers of what was built, laid out as Debian's /usr/include/bullet, which also has the
  # umbrella headers in their libraries' folders.
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet"
  step Bullet "installing headers" in_dir "$1/src" find "${libs[@]}" btBulletCollisionCommon.h \
    btBulletDynamicsCommon.h -name '*.h' -exec cp --parents -t "$prefix/include/bullet/" {} +
  cp "$1/src/btBulletCollisionCommon.h" "$prefix/include/bullet/BulletCollision/"
  cp "$1/src/btBulletDynamicsCommon.h" "$prefix/include/bullet/BulletDynamics/"
}

build_SQLite() {
  mkdir -p "$2/obj"
  # The amalgamation is generated on the host (tclsh and a C compiler), then compiled for the web.
  step SQLite "configuring the amalgamation" in_dir "$2" "$1/configure" --disable-tcl
  step SQLite "making the amalgamation" in_dir "$2" make -j "$jobs" sqlite3.c
  # Debian's libsqlite3 options where they change behaviour; WAL stays in.
  step SQLite compiling emcc -O2 -DSQLITE_THREADSAFE=0 -DHAVE_USLEEP=1 -DSQLITE_SECURE_DELETE \
    -DSQLITE_USE_URI=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_ALLOW_ROWID_IN_VIEW \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_MAX_SCHEMA_RETRY=25 \
    -c "$2/sqlite3.c" -o "$2/obj/sqlite3.o"
  step SQLite archiving archive "$prefix/lib/libsqlite3.a" "$2/obj"
  step SQLite "installing headers" cp "$2/sqlite3.h" "$2/sqlite3ext.h" "$prefix/include/"
}

command -v emcc >/dev/null || die "emcc is missing: install the packages of scripts/web/packages.txt"
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
mkdir -p "$logs" "$deps/stamps" "$prefix/include" "$prefix/lib"
# A second run started meanwhile in this checkout waits for this one.
exec 9>"$deps/lock"
flock 9
fetch_sources

# SDL2's configure is the long pole (a few minutes of one-at-a-time checks): the rest runs beside it.
{
  build_lib SDL2 libsdl2
  build_lib SDL2_mixer libsdl2-mixer SDL2
} &
sdl=$!
build_lib Bullet bullet &
bullet=$!
build_lib SQLite sqlite3 &
sqlite=$!
failed=0
for job in "$sdl" "$bullet" "$sqlite"; do
  wait "$job" || failed=1
done
((failed == 0)) || die "failed; logs in $logs"

# The prefix is include/ and lib/ only: SDL's installs also bring sdl2-config and share/.
rm -rf "${prefix:?}/bin" "${prefix:?}/share"

# Header-only libraries: the host's own, linked in so the web build's -I stays inside the prefix.
for dir in glm nlohmann CLI stb; do
  [[ -d /usr/include/$dir ]] || die "/usr/include/$dir is missing: install the packages of scripts/web/packages.txt"
  ln -sfn "/usr/include/$dir" "$prefix/include/$dir"
done
