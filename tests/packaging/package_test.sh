#!/usr/bin/env bash
# The Debian package as a player meets it: built with CPack, unpacked with
# dpkg-deb into a temporary root, the unpacked program started, and the files
# checked by the validators the desktop and the archive use.
#
#   package_test.sh build    BUILD_DIR OUT_DIR VERSION  make ledgo_VERSION_<arch>.deb in OUT_DIR,
#                                                       unpack it in OUT_DIR/root
#   package_test.sh version  OUT_DIR VERSION   the unpacked ledgo --version
#   package_test.sh sounds   PROGRAM DATA_DIR  the program names DATA_DIR as the home of its
#                                              sounds, and both wave files are there
#   package_test.sh desktop  OUT_DIR           desktop-file-validate on the desktop entry
#   package_test.sh metainfo OUT_DIR           appstreamcli validate on the metadata
#   package_test.sh lintian  OUT_DIR           lintian on the package: no error tag
#
# Exits 77 (skipped) where the machine lacks the tool a step needs.
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed${2:+ ($2)}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

unpacked() {
    local out=$1
    need dpkg-deb dpkg
    [ -x "$out/root/usr/bin/ledgo" ] || fail "no unpacked package in $out (package_build did not run or failed)"
}

step=$1
shift
case $step in
build)
    build=$1 out=$2 version=$3
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    rm -rf "$out"
    mkdir -p "$out"
    (cd "$build" && "${CPACK:-cpack}" -G DEB -B "$out") || fail "cpack failed"
    deb=$out/ledgo_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "cpack made no $deb:
$(ls "$out")"
    dpkg-deb -x "$deb" "$out/root"
    echo "unpacked $deb"
    ;;
version)
    out=$1 version=$2
    unpacked "$out"
    said=$("$out/root/usr/bin/ledgo" --version)
    [ "$said" = "Ledgo $version" ] || fail "ledgo --version said '$said', expected 'Ledgo $version'"
    ;;
sounds)
    program=$1 data=$(realpath -m "$2")
    help=$("$program" --help)
    grep -qF -- "$data" <<<"$help" || fail "ledgo --help does not name $data:
$help"
    for name in sentaku.wav supura.wav; do
        head=$(head -c 12 "$data/$name" 2>/dev/null | tr -c '[:print:]' '.')
        [ "${head:0:4}${head:8:4}" = RIFFWAVE ] || fail "$data/$name is not a wave file"
    done
    ;;
desktop)
    out=$1
    need desktop-file-validate desktop-file-utils
    unpacked "$out"
    desktop-file-validate "$out"/root/usr/share/applications/*.desktop || fail "desktop-file-validate (above)"
    ;;
metainfo)
    out=$1
    need appstreamcli appstream
    unpacked "$out"
    appstreamcli validate --no-net "$out"/root/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli (above)"
    ;;
lintian)
    out=$1
    need lintian
    unpacked "$out"
    # Warnings are weighed by hand (see packaging/CMakeLists.txt); an error
    # tag fails the package.
    report=$(lintian --allow-root "$out"/ledgo_*.deb 2>&1) || true
    echo "$report"
    ! grep -q '^E:' <<<"$report" || fail "lintian reports errors (above)"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
