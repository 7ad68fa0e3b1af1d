#!/usr/bin/env bash
# Draws the tool bar's fallback icons (16x16 PNG) with ImageMagick. They show
# where the desktop's icon theme lacks a name; run again after changing one.
# The line icons have a variant in dark/ with light strokes for dark palettes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
draw() { /usr/bin/convert -size 16x16 xc:none "${@:2}" "$1.png"; }

draw new    -fill white -stroke '#505050' -draw 'polygon 3,1 10,1 13,4 13,14 3,14' \
            -fill '#d0d0d0' -draw 'polygon 10,1 10,4 13,4'
draw open   -fill '#e8b84a' -stroke '#8a6414' -draw 'polygon 1,3 6,3 7,5 14,5 14,14 1,14' \
            -fill '#f6d77c' -draw 'polygon 3,8 15,8 13,14 1,14'
draw save   -fill '#3a64b0' -stroke '#1d3566' -draw 'rectangle 1,1 14,14' \
            -fill white -stroke none -draw 'rectangle 4,2 11,6' -fill '#c0c0c0' -draw 'rectangle 4,9 11,14'
draw cut    -fill none -stroke '#303030' -strokewidth 1.5 -draw 'circle 4,12 4,14.5' -draw 'circle 11,12 11,14.5' \
            -strokewidth 1.2 -draw 'line 5,10 11,1' -draw 'line 10,10 4,1'
draw copy   -fill white -stroke '#505050' -draw 'rectangle 1,1 9,11' -draw 'rectangle 6,4 14,14'
draw paste  -fill '#b07a3a' -stroke '#6b4620' -draw 'rectangle 2,2 12,14' \
            -fill '#d8d8d8' -stroke '#505050' -draw 'rectangle 5,1 9,3' \
            -fill white -draw 'rectangle 7,6 14,15'
draw search -fill '#dbe9ff' -stroke '#303030' -strokewidth 1.6 -draw 'circle 6,6 6,10.5' \
            -strokewidth 2.4 -draw 'line 9.5,9.5 14,14'
draw sort   -fill none -stroke '#303030' -strokewidth 1.4 -draw 'line 4,2 4,13' \
            -fill '#303030' -stroke none -draw 'polygon 1,10 7,10 4,14' \
            -stroke '#3a64b0' -strokewidth 2 -draw 'line 9,3 15,3' -draw 'line 9,7 13,7' -draw 'line 9,11 11,11'
draw cancel -fill '#d02020' -stroke '#801010' -draw 'circle 7.5,7.5 7.5,14.5' \
            -stroke white -strokewidth 2 -draw 'line 5,5 10,10' -draw 'line 10,5 5,10'
draw trash  -fill '#c8c8c8' -stroke '#505050' -draw 'polygon 3,4 12,4 11,15 4,15' \
            -draw 'rectangle 1,2 14,4' -fill none -draw 'rectangle 6,0 9,2' \
            -draw 'line 6,6 6,13' -draw 'line 9,6 9,13'
draw about  -fill '#3a64b0' -stroke '#1d3566' -draw 'circle 7.5,7.5 7.5,14.5' \
            -fill white -stroke none -draw 'rectangle 6.5,6 8.5,12' -draw 'rectangle 6.5,3 8.5,4.6'

mkdir -p dark
draw dark/cut    -fill none -stroke '#e0e0e0' -strokewidth 1.5 -draw 'circle 4,12 4,14.5' -draw 'circle 11,12 11,14.5' \
                 -strokewidth 1.2 -draw 'line 5,10 11,1' -draw 'line 10,10 4,1'
draw dark/search -fill '#2c4468' -stroke '#e0e0e0' -strokewidth 1.6 -draw 'circle 6,6 6,10.5' \
                 -strokewidth 2.4 -draw 'line 9.5,9.5 14,14'
draw dark/sort   -fill none -stroke '#e0e0e0' -strokewidth 1.4 -draw 'line 4,2 4,13' \
                 -fill '#e0e0e0' -stroke none -draw 'polygon 1,10 7,10 4,14' \
                 -stroke '#7aa6f0' -strokewidth 2 -draw 'line 9,3 15,3' -draw 'line 9,7 13,7' -draw 'line 9,11 11,11'
