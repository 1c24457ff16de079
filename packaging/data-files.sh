#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the data files a package ships, one path a line relative to DATA_DIR,
# sorted: exactly those git tracks there. Whatever else lies in DATA_DIR (a
# picture saved by a replay, an editor's swap file, an ignored file) would
# otherwise ship unseen; it fails the build instead, one line a file.
#   data-files.sh DATA_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: ${0##*/} DATA_DIR" >&2
  exit 2
fi
data=$1
export LC_ALL=C

if ! tracked=$(git -C "$data" ls-files --cached -- . 2>/dev/null) || [ -z "$tracked" ]; then
  echo "${0##*/}: $data: git tracks no data files there; the packages take exactly the tracked ones" >&2
  exit 1
fi
tracked=$(sort <<<"$tracked")
# A data directory that is itself the top of a work tree holds git's own.
present=$(cd "$data" && find . -path ./.git -prune -o ! -type d -printf '%P\n' | sort)

status=0
while IFS= read -r stray; do
  [ -n "$stray" ] || continue
  echo "${0##*/}: $data/$stray: not a tracked data file; remove it or add it to git" >&2
  status=1
done < <(comm -13 <(echo "$tracked") <(echo "$present"))
while IFS= read -r gone; do
  [ -n "$gone" ] || continue
  echo "${0##*/}: $data/$gone: tracked but missing" >&2
  status=1
done < <(comm -23 <(echo "$tracked") <(echo "$present"))
[ $status = 0 ] && echo "$tracked"
exit $status
