#!/usr/bin/env bash
# Draws the editor's three embedded pictures into resources/:
#   PluginTitle.png  (4000 x 500) the product name, light text on transparent
#   CompanyTitle.png ( 700 x 120) the maker's name, light text on transparent
#   FaderKnob.png    (  40 x  80) a fader cap seen from the front
# Needs ImageMagick's convert and the URW base-35 fonts (fonts-urw-base35).
# Run from anywhere: tools/make-images.sh
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/resources"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

font_file() {
    local file
    file="$(fc-match -f '%{file}' "$1")"
    [[ -r "$file" ]] || { echo "font '$1' not found" >&2; exit 1; }
    echo "$file"
}

product_font="$(font_file 'URW Gothic:style=Demi')"
company_font="$(font_file 'URW Gothic:style=Book')"

# Light text with a soft top-to-bottom sheen: the text is a mask over a vertical gradient.
# $1 output, $2 size, $3 font file, $4 text, $5 point size, $6 letter spacing,
# $7 top colour, $8 bottom colour
sheen_text() {
    local output="$1" size="$2" font="$3" text="$4" points="$5" kerning="$6"
    convert -size "$size" xc:black -font "$font" -pointsize "$points" -kerning "$kerning" \
            -fill white -gravity center -annotate +0+0 "$text" "$work/mask.png"
    convert -size "$size" gradient:"$7"-"$8" "$work/mask.png" \
            -alpha off -compose CopyOpacity -composite "$output"
}

# Product title: wide-tracked name, with a hairline in the three band colours under it.
sheen_text "$work/plugin-text.png" 4000x440 "$product_font" "Dravelin" 360 200 '#FFFFFF' '#C9CCD6'
convert -size 4000x500 xc:none \
        "$work/plugin-text.png" -gravity north -geometry +0+32 -composite \
        -gravity northwest \
        -fill '#7EFF7E' -draw 'roundrectangle 617,403 1490,417 7,7' \
        -fill '#7E7EFD' -draw 'roundrectangle 1565,403 2438,417 7,7' \
        -fill '#FF7EFF' -draw 'roundrectangle 2513,403 3386,417 7,7' \
        -define png:color-type=6 "PNG32:$out/PluginTitle.png"

# Company title: the maker's name, quieter than the product's.
sheen_text "$work/company-text.png" 700x120 "$company_font" "Grevmantle Audio" 60 6 '#ECEDF2' '#B4B7C2'
convert "$work/company-text.png" -define png:color-type=6 "PNG32:$out/CompanyTitle.png"

# Fader knob: a dark cap with a shaded body, grip ridges and a white centre mark.
convert -size 40x80 xc:none \
        \( -size 36x76 gradient:'#5A5D66'-'#22242A' \
           \( -size 36x76 xc:black -fill white -draw 'roundrectangle 0,0 35,75 6,6' \) \
           -alpha off -compose CopyOpacity -composite \) \
        -gravity center -compose over -composite \
        -fill none -stroke '#0C0D10' -strokewidth 1 -draw 'roundrectangle 2.5,2.5 37.5,77.5 6,6' \
        -stroke '#8A8E99' -draw 'line 5,4.5 35,4.5' \
        -stroke '#15161A' -strokewidth 2 \
        -draw 'line 7,14 33,14' -draw 'line 7,22 33,22' -draw 'line 7,30 33,30' \
        -draw 'line 7,50 33,50' -draw 'line 7,58 33,58' -draw 'line 7,66 33,66' \
        -stroke '#6E727C' -strokewidth 1 \
        -draw 'line 7,15.5 33,15.5' -draw 'line 7,23.5 33,23.5' -draw 'line 7,31.5 33,31.5' \
        -draw 'line 7,51.5 33,51.5' -draw 'line 7,59.5 33,59.5' -draw 'line 7,67.5 33,67.5' \
        -stroke none -fill '#F4F4F4' -draw 'rectangle 4,39 35,41' \
        -define png:color-type=6 "PNG32:$out/FaderKnob.png"

identify "$out"/PluginTitle.png "$out"/CompanyTitle.png "$out"/FaderKnob.png
