#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_mixer with WAVE only, Bullet's
# collision and linear-math parts, SQLite, GoogleTest) from Debian's source packages with
# Debian's emscripten, into a prefix outside the clone that later runs reuse.
#
#   tools/build-web-deps.sh            builds what is missing; prints the prefix as its last line
#   BW_WEB_CACHE=DIR tools/...         keeps the cache elsewhere (default ~/.cache/brackwold-web)
#
# The prefix is keyed by the emscripten version, the source package versions and this script's
# own contents, so a change to any of them builds a fresh prefix beside the old one. A prefix
# counts only once its stamp file exists: an interrupted run is redone, never half-used.
# Nothing is downloaded at build time; Debian's source packages come through apt, and no
# emscripten port is ever asked for. Depends on: apt, dpkg-dev, tcl, cmake, emscripten.
set -euo pipefail

log() { echo "build-web-deps: $*" >&2; }
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Debian's emcc finds its JS optimiser's modules only through Debian's node module folder.
export NODE_PATH=/usr/share/nodejs
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

need=()
for p in emscripten dpkg-dev tcl cmake ninja-build googletest python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  log "installing ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >&2
fi

# Source packages need a deb-src twin of the machine's Debian sources. It is added once, with
# the same addresses, suites and keys as the binary entries it mirrors.
src_list=/etc/apt/sources.list.d/brackwold-deb-src.sources
have_deb_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
if ! have_deb_src; then
  base=/etc/apt/sources.list.d/debian.sources
  [ -f "$base" ] || { log "no $base to mirror as deb-src; add a deb-src source by hand"; exit 1; }
  log "adding $src_list (deb-src twin of $base)"
  sed 's/^Types:.*/Types: deb-src/' "$base" | $sudo tee "$src_list" >/dev/null
  $sudo apt-get update -qq
fi

srcver() {  # newest source version apt knows for a source package
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
if [ -z "$(srcver libsdl2)" ]; then
  $sudo apt-get update -qq
fi
v_sdl=$(srcver libsdl2); v_mix=$(srcver libsdl2-mixer); v_bul=$(srcver bullet); v_sql=$(srcver sqlite3)
v_emc=$(dpkg-query -W -f='${Version}' emscripten); v_gt=$(dpkg-query -W -f='${Version}' googletest)
for v in "$v_sdl" "$v_mix" "$v_bul" "$v_sql"; do
  [ -n "$v" ] || { log "apt knows no source version for one of libsdl2 libsdl2-mixer bullet sqlite3"; exit 1; }
done
script_sum=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-10)
key=$(echo "emcc-${v_emc}_sdl2-${v_sdl}_mixer-${v_mix}_bullet-${v_bul}_sqlite-${v_sql}_gtest-${v_gt}_${script_sum}" | tr -c 'A-Za-z0-9._+\n-' '_')
cache=${BW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brackwold-web}
root=$cache/$key
prefix=$root/prefix
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

# One builder at a time per key: a second run waits, then finds the stamp.
mkdir -p "$root"
exec 9>"$root/.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

log "building into $prefix (a first run takes about six minutes, most of it SDL2's configure)"
rm -rf "$prefix" "$root/src" "$root/obj"
mkdir -p "$prefix/include" "$prefix/lib" "$root/src" "$root/obj"
jobs=${JOBS:-$(nproc)}

# Every C++ library is built with the same exception model as the game (wasm exceptions).
cflags="-Oz -fwasm-exceptions"

(cd "$root/src" && apt-get source -qq libsdl2 libsdl2-mixer bullet sqlite3 >&2)
sdl_src=$(find "$root/src" -maxdepth 1 -type d -name 'libsdl2-2*' | head -1)
mix_src=$(find "$root/src" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -1)
bul_src=$(find "$root/src" -maxdepth 1 -type d -name 'bullet-*' | head -1)
sql_src=$(find "$root/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
for d in "$sdl_src" "$mix_src" "$bul_src" "$sql_src"; do
  [ -d "$d" ] || { log "a source package did not unpack under $root/src"; exit 1; }
done

# SDL2: static, no threads (the web build is single-threaded), no test programs.
log "SDL2 from $sdl_src"
emcmake cmake -S "$sdl_src" -B "$root/obj/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$cflags" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >&2
cmake --build "$root/obj/sdl2" -j "$jobs" >&2
cmake --install "$root/obj/sdl2" >&2

# SDL2_mixer: the game loads only WAVE data it synthesises itself, so every other format is off.
log "SDL2_mixer from $mix_src"
emcmake cmake -S "$mix_src" -B "$root/obj/mixer" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_C_FLAGS="$cflags" -DBUILD_SHARED_LIBS=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF >&2
cmake --build "$root/obj/mixer" -j "$jobs" >&2
cmake --install "$root/obj/mixer" >&2

# Bullet: the game uses collision detection and the linear-math library only; the two unity
# files of those parts build them whole.
log "Bullet from $bul_src"
mkdir -p "$root/obj/bullet"
em++ $cflags -std=c++17 -I"$bul_src/src" -c "$bul_src/src/btLinearMathAll.cpp" -o "$root/obj/bullet/lm.o" &
em++ $cflags -std=c++17 -I"$bul_src/src" -c "$bul_src/src/btBulletCollisionAll.cpp" -o "$root/obj/bullet/bc.o" &
wait %1 && wait %2
emar rcs "$prefix/lib/libLinearMath.a" "$root/obj/bullet/lm.o"
emar rcs "$prefix/lib/libBulletCollision.a" "$root/obj/bullet/bc.o"
(cd "$bul_src/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)

# SQLite: the amalgamation is generated from Debian's tree (needs tclsh), then compiled alone.
log "SQLite from $sql_src"
mkdir -p "$root/obj/sqlite"
(cd "$root/obj/sqlite" && "$sql_src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >&2)
emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
  -c "$root/obj/sqlite/sqlite3.c" -o "$root/obj/sqlite/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$root/obj/sqlite/sqlite3.o"
install -m 644 "$root/obj/sqlite/sqlite3.h" "$root/obj/sqlite/sqlite3ext.h" "$prefix/include/"

# GoogleTest from Debian's source copy, with the game's exception model and no threads.
log "GoogleTest from /usr/src/googletest"
emcmake cmake -S /usr/src/googletest -B "$root/obj/gtest" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$cflags" -Dgtest_disable_pthreads=ON \
  -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >&2
cmake --build "$root/obj/gtest" -j "$jobs" >&2
cmake --install "$root/obj/gtest" >&2

# Header-only libraries come from the machine's own Debian packages: the browser build must not
# search /usr/include, where the host's C library headers live, so they are copied beside.
for h in nlohmann glm stb; do
  if [ -d "/usr/include/$h" ]; then cp -r "/usr/include/$h" "$prefix/include/"; fi
done

rm -rf "$root/obj" "$root/src"
printf 'sdl2 %s\nsdl2-mixer %s\nbullet %s\nsqlite3 %s\ngoogletest %s\nemscripten %s\n' \
  "$v_sdl" "$v_mix" "$v_bul" "$v_sql" "$v_gt" "$v_emc" > "$stamp"
log "done: $prefix"
echo "$prefix"
