#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks the level pack in DATA_DIR/levels against the proofs kept beside it.
#
# usage: level_pack.sh level REPLAY SOLVE DATA_DIR STEM
#        level_pack.sh index DATA_DIR
#
# level: for each of the four endings, the level STEM.txt has either a route,
#   proofs/STEM.ENDING.txt, which the replay driver plays from the title
#   screen to that ending's end screen, or proofs/STEM.ENDING.impossible, the
#   solver's own line, which the solver still answers; and the index lists
#   exactly the endings with a route.
# index: the index's lines are well formed, name each level file in the
#   folder once and no other, and every proof belongs to a listed level.
#
# Every fault is one line naming the level and the ending; the status is 1
# when there is any.
set -u
export LC_ALL=C
readonly ENDINGS=(all star impressed tasteful)

usage() {
    echo "usage: $0 level REPLAY SOLVE DATA_DIR STEM | $0 index DATA_DIR" >&2
    exit 2
}

message_of() {
    case $1 in
        all) echo "ACHIVEMENT UNLOCKED: No need to do that much." ;;
        star) echo "A star? Princess is speechless..." ;;
        impressed) echo "The princess is impressed. And slightly confused." ;;
        tasteful) echo "A tasteful selection. The princess approves." ;;
    esac
}

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The index's lines that are not comments or blank, as "FILE ENDINGS NAME".
index_lines() {
    grep -v -e '^#' -e '^[[:space:]]*$' "$1" || true
}

# The known endings among the comma-separated ones, each once, in their order.
in_order() {
    local ending known=()
    for ending in "${ENDINGS[@]}"; do
        [[ ,$1, == *,$ending,* ]] && known+=("$ending")
    done
    (IFS=,; echo "${known[*]}")
}

# The solver's line less the seconds it ends with, which differ run to run.
without_seconds() {
    sed -E 's/ \[[0-9.]+ s\]$//'
}

check_level() {
    local replay=$1 solve=$2 data=$3 stem=$4
    local levels=$data/levels
    local level=$levels/$stem.txt
    if [ ! -f "$level" ]; then
        fail "$stem: no level file $level"
        return
    fi
    local listed
    listed=$(index_lines "$levels/index.txt" | awk -v f="$stem.txt" '$1 == f { print $2 }')
    if [ -z "$listed" ]; then
        fail "$stem: not in the index"
        return
    fi

    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    cp "$level" "$scratch/map.txt"
    for dir in sprites fonts soundtrack; do
        ln -s "$data/$dir" "$scratch/$dir"
    done

    local routed=() ending
    for ending in "${ENDINGS[@]}"; do
        local route=$levels/proofs/$stem.$ending.txt
        local impossible=$levels/proofs/$stem.$ending.impossible
        if [ -f "$route" ] && [ -f "$impossible" ]; then
            fail "$stem, ending $ending: both a route and an impossible answer are kept"
        elif [ -f "$route" ]; then
            routed+=("$ending")
            if ! head -n 1 "$route" | grep -q '^#'; then
                fail "$stem, ending $ending: the route does not start with a comment saying what it does"
            fi
            local last
            if ! last=$(cd "$scratch" && "$replay" --last "$route" 2>&1); then
                fail "$stem, ending $ending: the replay failed: $(tail -n 1 <<<"$last")"
                continue
            fi
            local frame
            frame=$(grep -o '"frame": [0-9]*' <<<"$last" | head -n 1)
            if ! grep -qF '"state": "end"' <<<"$last"; then
                fail "$stem, ending $ending: the route's last frame ($frame) is not the end screen"
            elif ! grep -qF "\"text\": \"$(message_of "$ending")\"" <<<"$last"; then
                fail "$stem, ending $ending: the end screen ($frame) does not say: $(message_of "$ending")"
            fi
        elif [ -f "$impossible" ]; then
            local kept answer solved
            kept=$(head -n 1 "$impossible" | without_seconds)
            if [ "$(wc -l <"$impossible")" -ne 1 ]; then
                fail "$stem, ending $ending: the impossible answer is not the solver's one line"
                continue
            fi
            answer=$(cd "$scratch" && "$solve" --ending "$ending" --seconds 60 --out "$scratch/routes" 2>&1)
            solved=$?
            answer=$(without_seconds <<<"$answer")
            if [ "$solved" -ne 3 ] || [ "$answer" != "$kept" ]; then
                fail "$stem, ending $ending: the solver answers \"$answer\" (status $solved), not the kept \"$kept\""
            fi
        else
            fail "$stem, ending $ending: neither a route nor an impossible answer is kept"
        fi
    done

    local proven
    proven=$(IFS=,; echo "${routed[*]:--}")
    if [ "$listed" != "$proven" ]; then
        fail "$stem: the index lists the endings $listed, the routes prove $proven"
    fi
}

check_index() {
    local levels=$1/levels
    local index=$levels/index.txt
    if [ ! -f "$index" ]; then
        fail "index: no $index"
        return
    fi
    local listed=() file endings name
    while read -r file endings name; do
        if ! [[ $file =~ ^[a-z0-9]+(_[a-z0-9]+)*\.txt$ ]] || [ "$file" = index.txt ]; then
            fail "index: $file: a level's file is lower-case words joined by _, ending .txt"
        elif [ ! -f "$levels/$file" ]; then
            fail "index: $file: no such level file"
        fi
        if [ "$endings" != - ] && [ "$endings" != "$(in_order "$endings")" ]; then
            fail "index: $file: the endings \"$endings\" are not some of all,star,impressed,tasteful in that order, or -"
        fi
        if ! [[ $name =~ ^[A-Za-z0-9\ \']{1,24}$ ]]; then
            fail "index: $file: the name \"$name\" is not 1 to 24 letters, digits, spaces and apostrophes"
        fi
        for seen in "${listed[@]}"; do
            [ "$seen" = "$file" ] && fail "index: $file: listed twice"
        done
        listed+=("$file")
    done < <(index_lines "$index")
    [ ${#listed[@]} -gt 0 ] || fail "index: lists no level"

    local path
    for path in "$levels"/*; do
        file=${path##*/}
        case $file in
            index.txt | proofs) ;;
            *.txt) [[ " ${listed[*]} " == *" $file "* ]] || fail "index: $file: a level file the index does not list" ;;
            *) fail "index: $file: neither a level nor the index" ;;
        esac
    done
    for path in "$levels"/proofs/*; do
        [ -e "$path" ] || continue
        file=${path##*/}
        local stem=${file%%.*} rest=${file#*.}
        if ! [[ " ${listed[*]} " == *" $stem.txt "* ]]; then
            fail "index: proofs/$file: a proof of a level the index does not list"
        elif ! [[ $rest =~ ^(all|star|impressed|tasteful)\.(txt|impossible)$ ]]; then
            fail "index: proofs/$file: a proof is STEM.ENDING.txt or STEM.ENDING.impossible"
        fi
    done
}

# The replay and the solver run in a scratch folder: the paths given must
# hold from there.
absolute() {
    case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac
}

case ${1:-} in
    level) [ $# -eq 5 ] || usage; check_level "$(absolute "$2")" "$(absolute "$3")" "$(absolute "$4")" "$5" ;;
    index) [ $# -eq 2 ] || usage; check_index "$2" ;;
    *) usage ;;
esac
[ $status -eq 0 ] && echo "ok: ${5:-index}"
exit $status
