#!/usr/bin/env bash
# Fails when a source folder includes from a folder it must not use: each
# folder of src/ uses only the folders below it (CONTRIBUTING.md), so the
# engine never reaches the document or the windows, and nothing below the
# windows reaches them. The engine may name string ids (header only).
#   tests/check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-$(dirname "${BASH_SOURCE[0]}")/../src}

declare -A allowed=(
    [platform]="platform"
    [framework]="framework platform"
    [util]="util platform"
    [model]="model util platform"
    [engine]="engine model util platform"
    [extract]="extract platform"
    [document]="document model framework util platform"
    [cli]="cli engine document model framework util platform"
    [ui]="ui engine document model framework util platform"
    [app]="app ui engine document model framework util platform"
)

status=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -n 's/.*#include "\([a-z]*\)\/.*/\1/p' <<<"$line")
        [ -z "$target" ] && continue
        [ "$folder" = engine ] && [[ $line == *'"framework/StringIds.h"'* ]] && continue
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "$file: $folder must not include from $target: ${line#*:}"
            status=1
        fi
    done < <(grep -rn '#include "' "$src/$folder" || true)
done
exit $status
