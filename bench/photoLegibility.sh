#!/usr/bin/env bash
# Whether a photographed page stays legible in the pavement. Pages are drawn here as a
# camera sees them (tools/drawPage.cpp: grey, lit unevenly, blurred a little, grained),
# then any PICTURE given. For each, tesseract reads the photograph and the pavements
# made with --scale 3 and --stone-size auto: plainly (the red byte at 128), with
# --threshold auto and with --threshold local. Two counts: of the words tesseract
# reads in the photograph itself, how many it reads back in the pavement (each word
# as often as the photograph has it, lower case, letters and digits only); and, for
# the drawn pages, of the words printed on the page. Goal: 85% or more with
# --threshold local, of the printed words for the pages drawn here (tesseract itself
# reads few words in the shadowed part of these photographs, and a fragment it reads
# there, "ir" of "harbour", is not read back once the word is whole), and of the
# photograph's words for a PICTURE given.
# Usage: bench/photoLegibility.sh [BUILD] [PICTURE...]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
shift || true
extra=()
for p in "$@"; do extra+=("$(realpath "$p")"); done
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"
drawPage="$build/tools/draw_page"
fonts=/usr/share/fonts/truetype

# page NAME FONT SIZE SHADOW LIGHT PAPER TEXT: a 384 x 191 photograph and its text
page() {
    "$drawPage" "$work/$1.png" "$fonts/$2" "$3" 384 191 "$7" "$4" "$5" "$6"
    echo "$7" >"$work/$1.txt"
}
page sans-17-left dejavu/DejaVuSans.ttf 17 0.55 left 0.88 \
    "The old harbour town keeps its narrow streets of white stone, where fishermen mend their nets beside the church and children run down to the water before the evening bells ring out over the bay."
page serif-19-ramp liberation2/LiberationSerif-Regular.ttf 19 0.6 ramp 0.9 \
    "A letter came on Tuesday with a stamp from the islands and a short note asking whether the house by the lighthouse was still for rent in the spring."
page bold-15-top freefont/FreeSansBold.ttf 15 0.5 top 0.85 \
    "Keep this door closed at all times. Deliveries are taken at the side entrance between nine and five on weekdays; please ring the bell once and wait for the porter."
page dim-sans-16-left dejavu/DejaVuSans.ttf 16 0.4 left 0.7 \
    "Every square of the old city was paved by hand with small black and white stones, laid in waves, stars and ropes that still guide the walker from the river to the hills."
pictures=("$work"/*.png "${extra[@]}")

words() {  # lower case, letters and digits only, one a line
    tr '[:upper:]' '[:lower:]' | tr -cs 'a-z0-9' '\n' | sed '/^$/d'
}
ocr() { tesseract "$1" stdout 2>/dev/null | words; }

# found WANTED_WORDS READ_WORDS: how many of the first list the second has
found() {
    awk 'NR == FNR {want[$1]++; next} {have[$1]++}
         END {n = 0; for (w in want) n += (have[w] < want[w]) ? have[w] : want[w]; print n}' "$1" "$2"
}
percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.0f", b ? 100 * a / b : 0}'; }

# pavement PICTURE ARGS...: "photo% page% size" for the pavement of these options
pavement() {
    local picture=$1
    shift
    "$program" --seed 1 --backend cpu --stone-size auto --scale 3 "$@" -o "$work/pavement.png" \
        "$picture" </dev/null >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
    ocr "$work/pavement.png" >"$work/pavement-words.txt"
    local size pageScore=-
    size=$(sed -n 's/^Tamanho das pedras: \([0-9.e+-]*\) pixels.*/\1/p' "$work/out.txt")
    if [[ -s "$work/page-words.txt" ]]; then
        pageScore="$(percent "$(found "$work/page-words.txt" "$work/pavement-words.txt")" \
            "$(wc -l <"$work/page-words.txt")")%"
    fi
    echo "$(percent "$(found "$work/photo-words.txt" "$work/pavement-words.txt")" \
        "$(wc -l <"$work/photo-words.txt")")% $pageScore $size"
}

printf '%-18s %11s | %-20s | %-20s | %-20s\n' picture "photo, page" \
    "plain: photo page S" "auto: photo page S" "local: photo page S"
failed=0
for picture in "${pictures[@]}"; do
    name=$(basename "$picture" .png)
    ocr "$picture" >"$work/photo-words.txt"
    : >"$work/page-words.txt"
    [[ -f "$work/$name.txt" && "$picture" == "$work"/* ]] && words <"$work/$name.txt" >"$work/page-words.txt"
    photoWords=$(wc -l <"$work/photo-words.txt")
    pageWords=$(wc -l <"$work/page-words.txt")
    read -r plainPhoto plainPage plainSize < <(pavement "$picture")
    read -r otsuPhoto otsuPage otsuSize < <(pavement "$picture" --threshold auto)
    read -r localPhoto localPage localSize < <(pavement "$picture" --threshold local)
    printf '%-18s %5d %5d | %4s %4s %10s | %4s %4s %10s | %4s %4s %10s\n' "$name" "$photoWords" \
        "$pageWords" "$plainPhoto" "$plainPage" "$plainSize" "$otsuPhoto" "$otsuPage" "$otsuSize" \
        "$localPhoto" "$localPage" "$localSize"
    score=$localPhoto
    ((pageWords > 0)) && score=$localPage
    ((${score%\%} >= 85)) || failed=$((failed + 1))
done
echo "pictures under 85% with --threshold local: $failed"
