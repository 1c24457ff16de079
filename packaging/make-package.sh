#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the single self-unpacking file that runs the game on another machine:
#   make-package.sh GAME DATA_DIR OUTPUT
# GAME is the built program, DATA_DIR the directory holding sprites/,
# soundtrack/, fonts/ and map.txt; of it, the files git tracks ship (see
# data-files.sh).
#
# makeself: a Debian package, and a plain, well-kept format (a shell script
# followed by a checksummed tar archive) that needs nothing but sh and tar on
# the player's machine. It unpacks into a fresh temporary directory, starts
# the launcher there, passes the exit status back, and removes the directory.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: ${0##*/} GAME DATA_DIR OUTPUT" >&2
  exit 2
fi
game=$1
data=$2
output=$3
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v makeself >/dev/null 2>&1; then
  echo "${0##*/}: makeself is missing (Debian package: makeself)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvellin-package.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# The game takes the directory of its own program file for its data only when
# the marker lies beside it, so all three go side by side.
stage=$work/orvellin
mkdir "$stage"
files=$(bash "$here/data-files.sh" "$data")
(cd "$data" && xargs -d '\n' cp --parents -t "$stage" -- <<<"$files")
# Stripped, as a distribution ships a program: the symbols and the debugging
# information are for the builder.
strip --strip-all -o "$stage/orvellin" -- "$game"
cp -- "$here/launch.sh" "$stage/launch.sh"
# The licences of everything in the package go with it.
cp -- "$here/../LICENSE" "$here/copyright" "$stage/"
chmod 755 "$stage/orvellin" "$stage/launch.sh"
: >"$stage/orvellin.package"

# A package that worked should print nothing, yet makeself's unpacker reports
# its checksums on stderr unless given --quiet, and it has no build option to
# make that the default. Its own header, with that one default changed, does.
header=
makeself_path=$(readlink -f "$(command -v makeself)")
for candidate in "${makeself_path%/*}/makeself-header.sh" /usr/share/makeself/makeself-header.sh; do
  if [ -f "$candidate" ]; then
    header=$candidate
    break
  fi
done
if [ -z "$header" ] || ! grep -qx 'quiet="n"' "$header"; then
  echo "${0##*/}: cannot find makeself's header to make the package quiet" >&2
  exit 1
fi
sed 's/^quiet="n"$/quiet="y"/' "$header" >"$work/header.sh"

# The same commit makes the same file: every file dated by the last commit
# (or SOURCE_DATE_EPOCH), owned by no one in particular, in name order, and
# the header's packaging date that same time.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$epoch" {} +

# The unpacker runs its shell's `exec ./launch.sh`: a shell waiting for a
# command runs no trap, so SIGTERM sent to the package would otherwise never
# reach the game. The launcher removes the unpack directory in its stead.
# makeself writes its own command line into the header, so it is given
# relative paths only; and gzip writes the time into its stream unless told
# not to, which makeself cannot.
mkdir "$work/bin"
printf '#!/bin/sh\nexec %s -n "$@"\n' "$(command -v gzip)" >"$work/bin/gzip"
chmod 755 "$work/bin/gzip"
(cd "$work" && PATH=$work/bin:$PATH makeself --nox11 --quiet --noprogress --header ./header.sh \
  --tar-extra "--sort=name --owner=0 --group=0 --numeric-owner --mtime=@$epoch" \
  --packaging-date "$(date -u -d "@$epoch")" \
  orvellin package.run "Orvellin" exec ./launch.sh)
mv -- "$work/package.run" "$output"
