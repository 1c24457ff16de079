#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` into a fresh prefix: the files go where a desktop looks
# for them, and the installed command starts the game from any directory,
# also after the whole prefix has been moved.
#   install.sh CMAKE BUILD_DIR DATA_DIR
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2 data=$3
prefix=$scratch/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; exit 1; }

[ -x "$prefix/bin/orvellin" ] || fail "no bin/orvellin"
diff -r "$data" "$prefix/share/orvellin" >/dev/null || fail "share/orvellin differs from the data"

# The icon is the game's corner image, in the hicolor directory of its size,
# and the same picture in the other sizes a desktop asks for.
icon=$data/sprites/game_corner_image.png
size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
cmp -s "$icon" "$prefix/share/icons/hicolor/$size/apps/orvellin.png" ||
  fail "no $size icon at share/icons/hicolor/$size/apps/orvellin.png"
for size in 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/orvellin.png" ] || fail "no ${size} px icon"
done
[ -f "$prefix/share/man/man6/orvellin.6.gz" ] || fail "no manual page"

metainfo=$prefix/share/metainfo/io.github.orvellin.Orvellin.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/as" 2>&1 || fail "appstreamcli rejects the metainfo: $(cat "$scratch/as")"
else
  echo "appstreamcli is missing (package appstream): metainfo not validated"
  [ -f "$metainfo" ] || fail "no metainfo"
fi

desktop=$prefix/share/applications/io.github.orvellin.Orvellin.desktop
grep -qx "Exec=\"$prefix/bin/orvellin\"" "$desktop" || fail "the desktop entry does not run bin/orvellin"
grep -qx "Icon=orvellin" "$desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
else
  echo "desktop-file-validate is missing (package desktop-file-utils): entry not validated"
fi

mv -- "$prefix" "$scratch/moved"
plays_and_stops "$scratch/moved/bin/orvellin" "the installed game"

# A level file named from the player's directory, though the game starts in
# its data directory: a broken one is reported by its whole path.
mkdir -p "$scratch/elsewhere"
printf '1111\n1..1\n1111\n' >"$scratch/elsewhere/broken.txt"
status=0
(cd "$scratch/elsewhere" && exec "$scratch/moved/bin/orvellin" --level broken.txt) >/dev/null 2>"$scratch/err" || status=$?
[ "$status" = 1 ] && one_line_starting "$scratch/err" "orvellin: $scratch/elsewhere/broken.txt: " ||
  fail "a broken level named from elsewhere: status $status, $(cat "$scratch/err")"
exit $failed
