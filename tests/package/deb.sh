#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: lintian finds no error and no warning but the ones the
# README keeps, Depends is computed, and the unpacked files are where Debian
# puts a game's and start the game from any directory.
#   deb.sh DEB_FILE DATA_DIR
source "$(dirname "$0")/common.sh"
deb=$1 data=$2
root=$scratch/root

[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

# duplicate-font-file: the game ships its own copy of a DejaVu font (README).
lintian --fail-on error,warning --pedantic --display-info --suppress-tags duplicate-font-file "$deb" \
  >"$scratch/lintian" 2>&1 || fail "lintian: $(grep -v '^running with root' "$scratch/lintian")"
# The program is built with the distribution's hardening: lintian has nothing
# to say of it. Its fortify note is overridden in the package, with the
# reason (packaging/lintian-overrides), and an override that no longer
# matches would be reported as unused.
grep -E 'hardening|unused-override' "$scratch/lintian" &&
  fail "lintian finds the program without some hardening, or an override unused"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
  # dpkg-shlibdeps writes each with the least version the program needs.
  [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks $lib with its version: $depends"
done

dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
[ -x "$root/usr/games/orvellin" ] || fail "no /usr/games/orvellin"
[ -x "$root/usr/lib/games/orvellin/orvellin" ] || fail "no /usr/lib/games/orvellin/orvellin"
# Fortify as lintian's note says; control-flow protection is no part of the
# hardening dpkg-buildflags gives on Debian 12.
hardening-check --nofortify --nocfprotection "$root/usr/lib/games/orvellin/orvellin" >"$scratch/hardening" ||
  fail "hardening-check: $(cat "$scratch/hardening")"
diff -r "$data" "$root/usr/share/games/orvellin" >/dev/null || fail "/usr/share/games/orvellin differs from the data"
for size in 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/orvellin.png" ] || fail "no ${size} px icon"
done
for f in usr/share/man/man6/orvellin.6.gz usr/share/doc/orvellin/copyright usr/share/doc/orvellin/changelog.gz \
  usr/share/lintian/overrides/orvellin; do
  [ -f "$root/$f" ] || fail "no /$f"
done

desktop=$root/usr/share/applications/io.github.orvellin.Orvellin.desktop
grep -qx 'Exec="/usr/games/orvellin"' "$desktop" || fail "the desktop entry does not run /usr/games/orvellin"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.orvellin.Orvellin.metainfo.xml" >"$scratch/as" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$scratch/as")"

plays_and_stops "$root/usr/games/orvellin" "the unpacked game"
exit $failed
