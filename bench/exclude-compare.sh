#!/usr/bin/env bash
# exclude-compare.sh - varemo-cli's exclusions against fdfind on a fixture tree
# (.git, node_modules, hidden files, *.bak, a bind mount of another directory,
# a tmpfs and a proc mount), then the cost of a real source tree's
# node_modules with and without -E node_modules.
#
# Usage: sudo exclude-compare.sh [VAREMO_CLI]   (root: the mounts live in a
# private mount namespace of their own and go with it)
# Needs fdfind (Debian fd-find) for the comparison and hyperfine for the
# timing; neither is a dependency of Varemo.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
CLI=${1:-$HERE/../build/src/cli/varemo-cli}
[ -x "$CLI" ] || { echo "varemo-cli not found: $CLI" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "run as root (mounts)" >&2; exit 2; }
WORK=$(mktemp -d /tmp/varemo-exclude.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fixture() {
    local t=$1
    mkdir -p "$t"/{src/lib,.git/objects/ab,node_modules/pkg/node_modules/dep,.config/app,docs/.drafts,other}
    mkdir -p "$t"/mnt/{bound,tmp,proc} "$WORK/elsewhere/deeper"
    touch "$t"/src/{main.c,main.c.bak,.clang-format} "$t"/src/lib/{a.c,b.h,.hidden.c}
    touch "$t"/.git/{HEAD,config} "$t"/.git/objects/ab/cdef "$t"/node_modules/pkg/{index.js,package.json}
    touch "$t"/node_modules/pkg/node_modules/dep/x.js "$t"/.config/app/rc "$t"/docs/{readme.md,.drafts/d.md}
    touch "$t"/.env "$t"/README "$WORK/elsewhere/"{e1.txt,.e2} "$WORK/elsewhere/deeper/e3.txt"
    mount --bind "$WORK/elsewhere" "$t/mnt/bound"
    mount -t tmpfs varemo-compare "$t/mnt/tmp"
    touch "$t/mnt/tmp/on-tmpfs.txt"
    mount -t proc proc "$t/mnt/proc"
}

# Full paths, one a line, sorted; directories without their trailing '/'.
varemo_paths() { "$CLI" --directory-names "$@" | awk -F'\t' '{print $1 $2 $3}' | sed 's:/$::' | LC_ALL=C sort; }
fd_paths() { fdfind "$@" | sed 's:/$::' | LC_ALL=C sort; }

compare() {
    local t=$WORK/tree
    fixture "$t"
    local v f status=0
    v=$(varemo_paths --one-file-system -E .git,node_modules "$t")
    f=$(fd_paths -H --one-file-system -E .git -E node_modules . "$t")
    if [ "$v" = "$f" ]; then echo "equal with hidden files: $(wc -l <<< "$v") paths"; else diff <(echo "$v") <(echo "$f"); status=1; fi
    v=$(varemo_paths --one-file-system --skip-hidden -E .git,node_modules "$t")
    f=$(fd_paths --one-file-system -E .git -E node_modules . "$t")
    if [ "$v" = "$f" ]; then echo "equal without hidden files: $(wc -l <<< "$v") paths"; else diff <(echo "$v") <(echo "$f"); status=1; fi
    v=$(varemo_paths --skip-system --skip-hidden -E .git,node_modules "$t")
    f=$(fd_paths -E .git -E node_modules -E 'mnt/proc/*' . "$t")
    if [ "$v" = "$f" ]; then echo "equal, system folders skipped: $(wc -l <<< "$v") paths"; else diff <(echo "$v") <(echo "$f"); status=1; fi
    return $status
}

export -f fixture varemo_paths fd_paths compare
export CLI WORK
unshare -m --propagation private bash -c compare

# A real source tree: Varemo's own tracked files with npm's installed
# packages as its node_modules.
REAL=$WORK/real
mkdir -p "$REAL"
git -C "$HERE/.." archive HEAD | tar -x -C "$REAL"
cp -r /usr/lib/node_modules/npm "$REAL/node_modules"
echo "real tree: $(find "$REAL" | wc -l) entries, $(find "$REAL/node_modules" | wc -l) of them in node_modules"
hyperfine -N --warmup 3 --runs 30 \
    "$CLI -n *.js $REAL" "$CLI -n *.js -E node_modules $REAL" \
    "$CLI -s TODO -n *.cpp,*.h,*.js $REAL" "$CLI -s TODO -n *.cpp,*.h,*.js -E node_modules $REAL"
