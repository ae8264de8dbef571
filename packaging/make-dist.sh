#!/usr/bin/env bash
# Makes the release packages in DIST, the same bytes from the same commit:
#
#   packaging/make-dist.sh SOURCE BUILD DIST VERSION
#
# BUILD is the package preset's build (the Linux programs); the Windows and
# PC-98 programs and the previewer are built beside it, in BUILD/windows,
# BUILD/pc98 and BUILD/web, the .deb by dpkg-buildpackage from a copy of the
# tree in BUILD/dist-work/debian-build. Every time stamp is the commit's
# (SOURCE_DATE_EPOCH, unless it is given), the .deb's debian/changelog's.
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
dist=$3
version=$4
revision=1
dosversion=${version//./} # 1.02 -> 102, as in NUBO102

# What the packing needs, installed as root (anyone else gets the apt-get line).
"$src/.ci/ensure-packages" build-essential debhelper dpkg-dev cmake ninja-build mtools jlha-utils nkf zip python3 \
  g++-mingw-w64-x86-64-win32 g++-multilib emscripten ||
  { echo "make-dist: stopped: the packages above are missing" >&2; exit 1; }

export LC_ALL=C TZ=UTC # the archives store local times: UTC makes them the same everywhere
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) ||
    { echo "make-dist: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
stamp() { find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }

work=$build/dist-work
rm -rf "$work" "$dist"
mkdir -p "$work" "$dist"
dist=$(cd "$dist" && pwd)
# The other builds see the source at the same path as this one does.
prefix_map="-ffile-prefix-map=$src/="

# ---- Debian: nubo_VERSION-1_amd64.deb and its -dbgsym, by dpkg-buildpackage --------
# Built from a copy of the tree as Debian builds it (debian/); its time stamps are
# debian/changelog's, which dpkg-buildpackage takes when SOURCE_DATE_EPOCH is unset.
debversion=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[ "$debversion" = "$version-$revision" ] ||
  { echo "make-dist: debian/changelog is at $debversion, not $version-$revision" >&2; exit 1; }
mkdir "$work/debian-build" "$work/debian-build/nubo"
# The tree without the builds, git's own folder and what a build in place leaves behind.
tar -C "$src" --exclude=./build --exclude=./dist --exclude=./bench/out --exclude=./.git --exclude=node_modules \
  --exclude='./obj-*' --exclude=./debian/.debhelper --exclude=./debian/tmp --exclude=./debian/nubo \
  --exclude=./debian/nubo-dbgsym --exclude=./debian/files --exclude='./debian/*.substvars' \
  --exclude=./debian/debhelper-build-stamp -cf - . | tar -C "$work/debian-build/nubo" -xf -
(cd "$work/debian-build/nubo" && env -u SOURCE_DATE_EPOCH dpkg-buildpackage -us -uc -b >"$work/debian-build.log" 2>&1) ||
  { tail -n 40 "$work/debian-build.log" >&2; echo "make-dist: dpkg-buildpackage failed ($work/debian-build.log)" >&2; exit 1; }
cp "$work/debian-build/nubo_${version}-${revision}_amd64.deb" "$work/debian-build/nubo-dbgsym_${version}-${revision}_amd64.deb" "$dist/"

# ---- Linux: what cmake --install puts, as a tar.gz to unpack under a prefix ------
tree=nubo-$version-linux-x86_64
DESTDIR=$work/$tree cmake --install "$build" --prefix / >/dev/null
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$work/$tree/bin/nubo"
find "$work/$tree/share/man" -type f -name '*.1' -exec gzip -9n {} +
# Its nubocheck carries libstdc++ and libgcc (NUBO_STATIC_CXX_RUNTIME): no
# package names the C++ runtime it needs. The same flags as this build's.
cache() { sed -n "s/^$1:STRING=//p" "$build/CMakeCache.txt"; }
cmake -S "$src" -B "$build/tarball" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBO_TESTS=OFF -DNUBO_STATIC_CXX_RUNTIME=ON \
  -DCMAKE_CXX_FLAGS="$(cache CMAKE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(cache CMAKE_EXE_LINKER_FLAGS)" >/dev/null
cmake --build "$build/tarball" --target nubocheck
strip --remove-section=.comment --remove-section=.note --strip-unneeded -o "$work/$tree/bin/nubocheck" \
  "$build/tarball/src/check/nubocheck"
stamp "$work/$tree"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$tree" |
  gzip -9n >"$dist/$tree.tar.gz"

# ---- Windows: nubo-VERSION-win64.zip, flat --------------------------------------
cmake -S "$src" -B "$build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNUBO_TESTS=OFF -DCMAKE_CXX_FLAGS="$prefix_map" \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp >/dev/null
cmake --build "$build/windows"
zip=$work/zip
mkdir "$zip"
programs=()
while read -r program; do
  [ -n "$program" ] || continue
  x86_64-w64-mingw32-strip -o "$zip/$(basename "$program")" "$program"
  programs+=("$(basename "$program")")
done <"$build/windows/zip-programs.txt"
crlf "$src/packaging/windows/README.txt" >"$zip/README.txt"
# UTF-8 with a byte-order mark, so that every Notepad shows the Japanese.
{ printf '\357\273\277'; crlf "$src/packaging/windows/README.ja.txt"; } >"$zip/README.ja.txt"
crlf "$src/examples/windows/nubo-logon.cmd" >"$zip/nubo-logon.cmd"
crlf "$src/LICENSE" >"$zip/LICENSE.txt"
cp "$src/examples/windows/NUBO.DAT" "$zip/NUBO.DAT"
stamp "$zip"
(cd "$zip" && zip -X -9 -q "$dist/nubo-$version-win64.zip" "${programs[@]}" README.txt README.ja.txt nubo-logon.cmd \
  LICENSE.txt NUBO.DAT)

# ---- PC-98: NUBOnnn.LZH and the 2HD floppy images -------------------------------
cmake -S "$src" -B "$build/pc98" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/pc98-dos.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DNUBO_TESTS=OFF >/dev/null
cmake --build "$build/pc98"
pc98=$work/pc98
mkdir "$pc98"
cp "$build/pc98/NUBO.COM" "$pc98/"
nkf -s -Lw "$src/packaging/pc98/NUBO.DOC.txt" >"$pc98/NUBO.DOC"
cp "$src/examples/pc98/NUBO.DAT" "$pc98/NUBO.DAT"
crlf "$src/LICENSE" >"$pc98/LICENSE.TXT"
files=(NUBO.COM NUBO.DOC NUBO.DAT LICENSE.TXT)
stamp "$pc98"
name=NUBO$dosversion
(cd "$pc98" && jlha a1q "$dist/$name.LZH" "${files[@]}" >/dev/null)
python3 "$src/packaging/lzh-msdos.py" "$dist/$name.LZH"

# 2HD: 77 cylinders, 2 heads, 8 sectors of 1024 bytes; FAT12, media byte FEh.
# The boot sector is the PC-98 one of the pc98 build (BOOT98.BIN), its BPB
# filled in by mformat: booted, the disk says it holds no system.
export MTOOLS_SKIP_CHECK=1
hdm=$dist/$name.HDM
mformat -C -i "$hdm" -t 77 -h 2 -s 8 -S 3 -M 1024 -c 1 -r 6 -m 0xfe \
  -N "$(printf %08x "$SOURCE_DATE_EPOCH")" -v "$name" -B "$build/pc98/BOOT98.BIN" ::
(cd "$pc98" && mcopy -m -i "$hdm" "${files[@]}" ::)
python3 "$src/packaging/floppy.py" fdi "$hdm" "$dist/$name.FDI"
python3 "$src/packaging/floppy.py" d88 "$hdm" "$dist/$name.D88"

# ---- The previewer: the web build's page as a zip, to open from disk --------------
# The whole site folder as the web build makes it (index.html and its files).
NODE_PATH=/usr/share/nodejs cmake -S "$src" -B "$build/web" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DNUBO_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$prefix_map" >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$build/web"
previewer=nubo-$version-previewer
mkdir "$work/previewer"
cp -r "$build/web/site" "$work/previewer/$previewer"
stamp "$work/previewer"
(cd "$work/previewer" && find "$previewer" | sort | zip -X -9 -q "$dist/$previewer.zip" -@)

# ---- The sums --------------------------------------------------------------------
(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort | xargs sha256sum >SHA256SUMS)
stamp "$dist"
ls -l "$dist"
