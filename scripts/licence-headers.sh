#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file names its licence in a one-line SPDX header, which
# licensecheck (Debian package licensecheck) reads:
#   licence-headers.sh --add     adds the header to each file that lacks one
#   licence-headers.sh --check   fails, naming them, on files where licensecheck
#                                finds no licence or another one than LICENSE says
# The files are those git knows or would add, in the checkout this script
# lies in. Data (images, music, the level, test levels and scripts, fuzz
# seeds, hashes), documents and Debian's own formats take no header: LICENSE
# and packaging/copyright name their licence, and a header would change what
# the game or the tests read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case $mode in
--add | --check) ;;
*)
  echo "usage: ${0##*/} --add | --check" >&2
  exit 2
  ;;
esac

# The licence a file is under, as SPDX names it; nothing for files that take
# no header.
licence_of() {
  case $1 in
  data/* | tests/fixtures/* | tests/golden/scripts/* | \
    tests/golden/cases.txt | tests/golden/expected/* | tests/fuzz/corpus/* | \
    tests/endings/ending_*.txt | tests/solver/routes/* | tests/solver/shipped/*) ;;
  LICENSE | *.md | packaging/copyright | packaging/changelog | *.json | *.png | *.mp3 | *.ttf | *.wasm) ;;
  # Changes to SDL's own files, under SDL's licence (zlib) as those are.
  *.patch) ;;
  tools/art/sources/* | tools/music/*.score | packaging/*.metainfo.xml) echo CC0-1.0 ;;
  *) echo MIT ;;
  esac
}

# What licensecheck calls each.
declare -A LICENSECHECK_NAME=([MIT]="MIT License" [CC0-1.0]="Creative Commons CC0 1.0")

files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files --cached --others --exclude-standard
  else
    (cd "$root" && find . -path ./.git -prune -o -name 'build*' -prune -o -name node_modules -prune -o -type f -print |
      sed 's|^\./||')
  fi
}

# The header line for a file, in its own comment syntax; nothing when the
# kind is unknown.
header_for() {
  local file=$1 spdx="SPDX-License-Identifier: $2"
  case $file in
  *.cpp | *.h | *.c | *.hpp | *.js | *.mjs | *.ts) echo "// $spdx" ;;
  *.css) echo "/* $spdx */" ;;
  *.html | *.xml) echo "<!-- $spdx -->" ;;
  *.[1-9]) echo ".\\\" $spdx" ;;
  *.sh | *.py | *.cmake | *.in | *.txt | *.art | *.score | *.supp | .gitignore | */.gitignore | \
    CMakeLists.txt | */CMakeLists.txt | .ci/*) echo "# $spdx" ;;
  *)
    # A file of no known kind that starts with #! is a script.
    if head -c 2 "$root/$file" | grep -q '^#!'; then echo "# $spdx"; fi
    ;;
  esac
}

# A first line that must stay first: #!, <?xml …?> or <!DOCTYPE …>.
keeps_first_line() {
  head -n 1 "$root/$1" | grep -qiE '^(#!|<\?xml|<!doctype)'
}

status=0
if [ "$mode" = --add ]; then
  while IFS= read -r file; do
    licence=$(licence_of "$file")
    [ -n "$licence" ] && [ -f "$root/$file" ] || continue
    head -n 5 "$root/$file" | grep -q 'SPDX-License-Identifier:' && continue
    header=$(header_for "$file" "$licence")
    if [ -z "$header" ]; then
      echo "${0##*/}: $file: no comment syntax known for this kind of file" >&2
      status=1
      continue
    fi
    tmp=$(mktemp)
    if keeps_first_line "$file"; then
      { head -n 1 "$root/$file"; printf '%s\n' "$header"; tail -n +2 "$root/$file"; } >"$tmp"
    else
      { printf '%s\n' "$header"; cat "$root/$file"; } >"$tmp"
    fi
    # Over the file, not in its place, so that its mode stays.
    cat "$tmp" >"$root/$file"
    rm -f -- "$tmp"
    echo "$file: $licence"
  done < <(files)
  exit $status
fi

command -v licensecheck >/dev/null || {
  echo "${0##*/}: licensecheck is missing (Debian package licensecheck)" >&2
  exit 1
}
declare -A expected=()
while IFS= read -r file; do
  licence=$(licence_of "$file")
  [ -n "$licence" ] && [ -f "$root/$file" ] && expected[$file]=${LICENSECHECK_NAME[$licence]}
done < <(files)
[ ${#expected[@]} -gt 0 ] || { echo "${0##*/}: no source files found under $root" >&2; exit 1; }

# --check . takes every file given, whatever its name; by default licensecheck
# would pass over kinds it does not know (.art, .score, .6) without a word.
checked=0
while IFS=$'\t' read -r file found _; do
  checked=$((checked + 1))
  if [ "$found" != "${expected[$file]}" ]; then
    echo "$file: licensecheck finds \"$found\", LICENSE says \"${expected[$file]}\"" >&2
    status=1
  fi
done < <(cd "$root" && printf '%s\0' "${!expected[@]}" | xargs -0 licensecheck --machine --check . --ignore '^$' --)
if [ "$checked" -ne ${#expected[@]} ]; then
  echo "${0##*/}: licensecheck answered for $checked of ${#expected[@]} files" >&2
  status=1
fi
[ $status -eq 0 ] && echo "licensecheck finds the licence LICENSE names in all ${#expected[@]} source files"
exit $status
