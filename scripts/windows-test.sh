#!/usr/bin/env bash
# Cross-builds the parts that need no Qt for 64-bit Windows with MinGW-w64 and
# runs their tests under Wine: every GoogleTest, dispersio's checks, the
# settings and colour-scheme probes, and the comparison of a seeded corpus of
# results with those of the Linux build.
#
# The libraries the Windows build needs (GoogleTest, ICU's common library,
# toml++'s headers) are built once into build-windows/deps and reused.
# Ends with "windows: N passed, N failed, N skipped"; the exit status is
# non-zero when a test failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
out="$root/build-windows"
deps="$out/deps"
prefix="$deps/prefix"

install_missing cmake python3 g++-mingw-w64-x86-64-posix wine wine64 googletest libtomlplusplus-dev \
                build-essential libgtest-dev libicu-dev

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")

# ICU's sources come from Debian's source package of the ICU the Linux build
# uses, fetched with a private package list so the system's apt set-up is left
# as it is.
build_icu() {
  local apt="$deps/apt" src="$deps/icu-src"
  mkdir -p "$apt/lists/partial" "$apt/archives" "$src"
  . /etc/os-release
  cat >"$apt/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $VERSION_CODENAME-security main
EOF
  local options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                 -o Dir::State::Lists="$apt/lists" -o Dir::Cache::Archives="$apt/archives" -qq)
  apt-get "${options[@]}" update
  (cd "$apt" && apt-get "${options[@]}" source --download-only icu 2>/dev/null)
  tar -xzf "$apt"/icu_*.orig.tar.gz -C "$src" icu/source/common icu/source/stubdata icu/LICENSE
  cmake -S "$root/scripts/windows/icu" -B "$deps/icu-build" "${cross[@]}" \
        -DICU_SOURCE="$src/icu/source" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/icu-build" >/dev/null
  cmake --install "$deps/icu-build" >/dev/null
}

build_gtest() {
  cmake -S /usr/src/googletest -B "$deps/gtest-build" "${cross[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$deps/gtest-build" >/dev/null
  cmake --install "$deps/gtest-build" >/dev/null
}

# toml++ is used header-only: its headers are all it needs.
install_toml() {
  mkdir -p "$prefix/include"
  cp -r /usr/include/toml++ "$prefix/include/"
}

# Each library is rebuilt only when its stamp is missing.
for dep in icu gtest toml; do
  stamp="$deps/$dep.done"
  if [ ! -f "$stamp" ]; then
    echo "Building $dep for Windows"
    case $dep in
      icu) build_icu ;;
      gtest) build_gtest ;;
      toml) install_toml ;;
    esac
    touch "$stamp"
  fi
done

# One Wine server for the whole run: every test program then starts quickly.
# Wine's .NET and HTML engines are not needed and would be offered at set-up.
export WINEPREFIX="$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine started as the tests start it (see cmake/mingw-w64-x86_64.cmake).
wine_fixed() { setarch x86_64 -R "$@"; }
wine_fixed wineboot -i >/dev/null 2>&1 || true
wine_fixed wine cmd /c exit >/dev/null 2>&1 || true

# The corpus results of the Linux build, for the Windows build to compare with.
configure build-windows/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_QT=OFF -DORVEL_BENCHMARKS=OFF \
          -DORVEL_WERROR=ON
cmake --build "$out/linux" --target math_lib_corpus >/dev/null
"$out/linux/math_lib/tests/math_lib_corpus" write "$out/corpus-linux.txt"

configure build-windows/build "${cross[@]}" -DORVEL_WINDOWS_DEPS="$prefix" -DORVEL_WINE_PREFIX="$WINEPREFIX" \
          -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON -DORVEL_QT=OFF -DORVEL_BENCHMARKS=OFF -DORVEL_WERROR=ON \
          -DORVEL_CORPUS_EXPECTED="$out/corpus-linux.txt"
cmake --build "$out/build"
# How many of the corpus results differ from Linux's at all (ctest checks the
# bound again and only reports failures).
wine_fixed wine "$out/build/math_lib/tests/math_lib_corpus.exe" compare "$out/corpus-linux.txt" | tail -n 1 || true
status=0
(cd "$out/build" && ctest --output-on-failure --timeout 300) 2>&1 | tee "$out/build/ctest.log" || status=$?
if counts=$(ctest_counts "$out/build/ctest.log"); then
  read -r total pass fail skip <<<"$counts"
  echo "windows: $pass passed, $fail failed, $skip skipped"
else
  echo "windows: ctest did not finish"
  status=1
fi
exit $status
