#!/usr/bin/env bash
# Wall time of the whole program writing a PNG with the CPU renderer, against GEGL's
# mosaic filter (squares, tile 8) on the same picture. Four pictures: the example and
# a real photograph (scikit-image's "camera", from Debian's python3-skimage package),
# each thresholded to black and white at 512 x 512 and enlarged to 2040 x 2040. Runs
# alternate, so that a busy machine slows both alike; reports the median of each and
# the median ratio. Goals: at most 1/3 at 512 x 512, at most 1/2 at 2040 x 2040.
# Usage: bench/compareGegl.sh [BUILD] [ROUNDS]   (needs: scripts/install-deps.sh --bench)
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
cd "$(dirname "$0")/.."
source bench/timing.sh
setUpBench "$build"

# The photograph comes from the package itself, unpacked here, never installed.
photo="$build/bench-data/camera.png"
if [[ ! -f "$photo" ]]; then
    mkdir -p "$build/bench-data"
    (cd "$work" && apt-get download python3-skimage >/dev/null 2>&1 &&
        dpkg-deb -x python3-skimage_*.deb unpacked)
    cp "$work/unpacked/usr/lib/python3/dist-packages/skimage/data/camera.png" "$photo"
fi

threshold() {  # picture side output
    gegl "$1" -o "$3" -- gegl:scale-size x="$2" y="$2" sampler=cubic gegl:threshold value=0.5
}
threshold examples/tesselmar.png 512 "$work/example-512.png"
threshold examples/tesselmar.png 2040 "$work/example-2040.png"
threshold "$photo" 512 "$work/photo-512.png"
threshold "$photo" 2040 "$work/photo-2040.png"

printf '%-14s %10s %10s %7s %6s\n' picture tesselmar gegl ratio goal
for name in example-512 photo-512 example-2040 photo-2040; do
    picture="$work/$name.png"
    ours=() theirs=() ratios=()
    for ((i = 0; i < rounds; i++)); do
        a=$(seconds "$program" --seed "$i" --backend cpu -o "$work/ours.png" "$picture")
        b=$(seconds gegl "$picture" -o "$work/gegl.png" -- gegl:mosaic tile-type=squares tile-size=8)
        ours+=("$a") theirs+=("$b") ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    done
    goal=$([[ $name == *-512 ]] && echo 0.333 || echo 0.5)
    printf '%-14s %9.3fs %9.3fs %7.3f %6s\n' "$name" "$(median "${ours[@]}")" \
        "$(median "${theirs[@]}")" "$(median "${ratios[@]}")" "$goal"
done
