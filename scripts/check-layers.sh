#!/bin/sh
# The layer check: every source file includes only files of its own part or
# of a lower floor. The floors, lowest first:
#
#   0  lookup/                 the chart-lookup library
#   1  src/model
#   2  src/profiles
#   3  src/analysis
#   4  src/ui/input, src/ui/output, src/report, and the files of src/ui itself
#      (the screens' shared base: screen font, Qt text, shell state, file
#      dialog request)
#   5  src/app, src/cli
#
# On floor 4 the input screen, the output screen and the report include the
# shared base of src/ui but never one another, and the base includes none of
# them. On floor 5 the shell and the command line include nothing of each
# other. An include is placed as the compiler finds it: beside the including
# file first, then below src/, the tree and lookup/. A quoted include found
# nowhere is refused too, so that no path escapes the check.
#
# Usage: check-layers.sh [TREE]   (TREE: the source tree; this script's own
# by default). Prints each include that runs against the floors as
# "FILE:LINE: PART includes NAME (PART)" and exits 1; exits 0 when none.
set -u

tree=${1:-$(dirname "$0")/..}
tree=$(cd "$tree" && pwd -P) || exit 2
cd "$tree" || exit 2

# part: the part of file $1 (a path relative to the tree); "" when outside
# every part.
place() {
    case $1 in
        lookup/*) part=lookup ;;
        src/model/*) part=model ;;
        src/profiles/*) part=profiles ;;
        src/analysis/*) part=analysis ;;
        src/ui/input/*) part=ui/input ;;
        src/ui/output/*) part=ui/output ;;
        src/ui/*/*) part= ;;
        src/ui/*) part=ui ;;
        src/report/*) part=report ;;
        src/app/*) part=app ;;
        src/cli/*) part=cli ;;
        *) part= ;;
    esac
}

# floor: the floor of part $1.
floor_of() {
    case $1 in
        lookup) floor=0 ;;
        model) floor=1 ;;
        profiles) floor=2 ;;
        analysis) floor=3 ;;
        ui | ui/input | ui/output | report) floor=4 ;;
        app | cli) floor=5 ;;
    esac
}

# Whether part $1 may include a file of part $2.
allowed() {
    [ "$1" = "$2" ] && return 0
    floor_of "$1"
    upper=$floor
    floor_of "$2"
    [ "$floor" -lt "$upper" ] && return 0
    if [ "$floor" -eq "$upper" ] && [ "$2" = ui ]; then
        case $1 in ui/input | ui/output | report) return 0 ;; esac
    fi
    return 1
}

# target: the path, relative to the tree, that include $2 of file $1 names
# (quoted when $3 is q); "" when no file of the tree has it.
resolve() {
    target=
    if [ "$3" = q ]; then
        set -- "${1%/*}/$2" "src/$2" "$2" "lookup/$2"
    else
        set -- "src/$2" "$2" "lookup/$2"
    fi
    for c in "$@"; do
        if [ -f "$c" ]; then
            case $c in
                */./* | */../* | ./* | ../*) target=$(realpath -m --relative-to=. "$c") ;;
                *) target=$c ;;
            esac
            return
        fi
    done
}

status=0
tab=$(printf '\t')
list=$(find lookup src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) 2>/dev/null | sort)
for file in $list; do
    place "$file"
    from=$part
    if [ -z "$from" ]; then
        echo "$file: not in any part of the layers (place its folder in scripts/check-layers.sh)"
        status=1
        continue
    fi
    # "LINE<TAB>q|a<TAB>NAME" for each #include of the file.
    incs=$(awk '
        match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
            s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
            print NR "\tq\t" s; next
        }
        match($0, /^[ \t]*#[ \t]*include[ \t]*<[^>]+>/) {
            s = substr($0, RSTART, RLENGTH); sub(/^[^<]*</, "", s); sub(/>$/, "", s)
            print NR "\ta\t" s
        }' "$file")
    [ -z "$incs" ] && continue
    while IFS=$tab read -r line kind name; do
        resolve "$file" "$name" "$kind"
        if [ -z "$target" ]; then
            # A system header (<...>) lies outside the tree; a quoted name
            # must be found in it.
            [ "$kind" = a ] && continue
            echo "$file:$line: $from includes $name, found nowhere in the tree"
            status=1
            continue
        fi
        place "$target"
        if [ -z "$part" ]; then
            echo "$file:$line: $from includes $name ($target, outside the layers)"
            status=1
        elif ! allowed "$from" "$part"; then
            echo "$file:$line: $from includes $name ($part)"
            status=1
        fi
    done <<EOF
$incs
EOF
done
exit $status
