#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: asks apt only for what is missing, and updates its lists only then.
# Usage: scripts/install-deps.sh [--bench]
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libgraphicsmagick++1-dev   # reading pictures
    libcairo2-dev              # writing SVG, PNG and PDF pavements
    libfontconfig-dev          # the templates' font, set up before any file is begun
    libfreetype-dev            # ...and opened once, for every page
    libpng-dev                 # reading ordinary PNGs directly
    zlib1g-dev                 # compressing the PDF's page and the PNG's bands
    libqpdf-dev                # the templates' page boxes and print scaling, past cairo
    librsvg2-dev               # SVG designs in, drawn through cairo
    libpoppler-glib-dev        # PDF designs in (the first page), drawn through cairo
    freeglut3-dev libglu1-mesa-dev libgl-dev libegl-dev libx11-dev
    libgl1-mesa-dri libegl-mesa0   # Mesa's software rasteriser, headless through EGL
    libcli11-dev               # command-line options
    libboost-dev               # Boost.Geometry: simplifying the colour zones' outlines
    libcpp-httplib-dev         # the studio's HTTP server
    nlohmann-json3-dev         # the studio's JSON: the option table, the runs
    libgtest-dev libbenchmark-dev
    xvfb xauth                 # a display for the window tests
    clang libclang-rt-14-dev   # fuzzers and sanitizers
    clang-format               # the check that every source file is formatted
    time
    strace                     # the test that the reader starts no program
    man-db groff-base          # rendering the manual page in its test
    qpdf poppler-utils         # the PDF tests: checking its structure, reading and rendering it
    fonts-dejavu-core          # the templates' text, which their tests read back
    python3-ezdxf              # reading the DXF drawings back in their tests
    chromium chromium-driver python3-selenium   # the studio's page in a real browser, in its test
)
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(gegl hyperfine)
    # bench/windowFrames.sh: zooms and pans the windows as a user would
    packages+=(xdotool)
    # bench/textLegibility.sh: OCR, and the fonts it draws its text pictures in
    packages+=(tesseract-ocr tesseract-ocr-eng fonts-dejavu-core fonts-liberation2 fonts-freefont-ttf)
    # bench/fillDefects.sh: draws its figure with details thinner than a stone
    # bench/twoCores.sh: the pictures enlarged pixel for pixel (gm convert -filter point)
    packages+=(graphicsmagick)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "installed" ]] || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if ((EUID != 0)); then sudo=(sudo); fi
# The package manager's progress goes to a log, named here; the console gets a line.
log=${TESSELMAR_DEPS_LOG:-build/install-deps.log}
mkdir -p "$(dirname "$log")"
echo "A instalar ${#missing[@]} pacotes Debian (${missing[*]}); o registro fica em $log"
if ! { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"; } </dev/null >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "A instalacao falhou; o registro completo esta em $log" >&2
    exit 1
fi
echo "Pacotes instalados."
