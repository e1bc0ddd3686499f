#!/bin/sh
# The layer check (scripts/check-layers.sh) on trees made for it: each row
# plants one include in a small tree and says whether the check must pass it
# or refuse it, naming the file and line. Last, a copy of the real sources
# with one upward include planted must fail where the sources pass.
# Usage: check_layers_test.sh SOURCE_DIR WORK_DIR
set -u
src=$1
work=$2
check="$src/scripts/check-layers.sh"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# row EXPECT INCLUDER 'INCLUDE LINE' TARGET...: a tree holding the targets
# and the includer, whose only line is the include; EXPECT pass or refuse.
row() {
    expect=$1 includer=$2 include=$3
    shift 3
    rm -rf "$work/tree" && mkdir -p "$work/tree" || exit 2
    for t in "$includer" "$@"; do
        mkdir -p "$work/tree/$(dirname "$t")" && : >"$work/tree/$t"
    done
    printf '// planted\n%s\n' "$include" >"$work/tree/$includer"
    out=$(sh "$check" "$work/tree" 2>&1)
    rc=$?
    case $expect in
        pass) [ $rc -eq 0 ] || fail "$includer: $include should pass, got $rc: $out" ;;
        refuse)
            [ $rc -eq 1 ] || fail "$includer: $include should be refused, got $rc: $out"
            case $out in
                "$includer:2: "* | "$includer: not in any part"*) ;;
                *) fail "$includer: $include refused without naming $includer:2: $out" ;;
            esac
            ;;
    esac
}

# Down the floors, within a part, the shared base of src/ui, the library's
# own headers and system headers: passed.
row pass src/profiles/em.h '#include "model/project.h"' src/model/project.h
row pass src/analysis/a.cpp '#include "profiles/lookuplib.h"' src/profiles/lookuplib.h
row pass src/model/a.cpp '#include "lookup/charttable.h"' lookup/charttable.h
row pass src/profiles/lookuplib.cpp '#include "lookupidentity.h"' lookup/lookupidentity.h
row pass src/ui/input/frminput.h '#include "ui/appstate.h"' src/ui/appstate.h
row pass src/ui/output/a.cpp '#include "ui/qtext.h"' src/ui/qtext.h
row pass src/report/frmprint.h '#include "ui/filedialogrequest.h"' src/ui/filedialogrequest.h
row pass src/report/frmprint.cpp '#include "report/render/painterpage.h"' src/report/render/painterpage.h
row pass src/app/mainwindow.cpp '#include "report/frmprint.h"' src/report/frmprint.h
row pass src/app/a.cpp '#include "ui/input/frminput.h"' src/ui/input/frminput.h
row pass src/cli/main.cpp '#include "cli_common.h"' src/cli/cli_common.h
row pass src/cli/qt/a.cpp '#include "cli/cli_common.h"' src/cli/cli_common.h
row pass src/cli/a.cpp '#include "report/sections/sweepplot.h"' src/report/sections/sweepplot.h
row pass src/model/a.cpp '#include <string>'
# Up a floor, across a floor's parts, out of the tree: refused.
row refuse src/profiles/em.h '#include "analysis/lookuplib.h"' src/analysis/lookuplib.h
row refuse src/ui/input/frminput.h '#include "app/appstate.h"' src/app/appstate.h
row refuse src/report/frmprint.h '#include "app/shellhooks.h"' src/app/shellhooks.h
row refuse src/model/a.cpp '#include "profiles/depthgrid.h"' src/profiles/depthgrid.h
row refuse src/analysis/a.cpp '#include "ui/qtext.h"' src/ui/qtext.h
row refuse lookup/chartlookup.cpp '#include "model/project.h"' src/model/project.h
row refuse src/ui/input/a.cpp '#include "ui/output/frmoutput.h"' src/ui/output/frmoutput.h
row refuse src/ui/output/a.cpp '#include "report/frmprint.h"' src/report/frmprint.h
row refuse src/report/sections/a.cpp '#include "ui/input/frminput.h"' src/ui/input/frminput.h
row refuse src/ui/screenfont.cpp '#include "ui/input/keyfilter.h"' src/ui/input/keyfilter.h
row refuse src/app/a.cpp '#include "cli/cli_common.h"' src/cli/cli_common.h
row refuse src/cli/a.cpp '#include "app/settings.h"' src/app/settings.h
row refuse src/ui/input/a.cpp '#include "../../app/appstate.h"' src/app/appstate.h
row refuse src/model/a.cpp '#  include <analysis/sweep.h>' src/analysis/sweep.h
row refuse src/profiles/a.cpp '#include "nowhere.h"'
row refuse src/newpart/a.cpp '#include "model/project.h"' src/model/project.h

# The real sources pass; the same sources with one upward include fail,
# naming it.
rm -rf "$work/real" && mkdir -p "$work/real" || exit 2
cp -R "$src/src" "$src/lookup" "$work/real/" || exit 2
out=$(sh "$check" "$work/real" 2>&1) || fail "the sources fail the layer check: $out"
printf '#include "app/settings.h"\n' >>"$work/real/src/model/units.cpp"
out=$(sh "$check" "$work/real" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "a planted upward include in src/model/units.cpp passed (exit $rc)"
case $out in
    "src/model/units.cpp:"*"model includes app/settings.h (app)"*) ;;
    *) fail "the planted include is not named: $out" ;;
esac

rm -rf "$work/tree" "$work/real"
[ $failures -eq 0 ] || exit 1
echo "layer check: all rows as expected"
