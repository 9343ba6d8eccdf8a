#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a packager would, then runs the
# installed program on an installed example and renders the installed manual page:
# no warning from the formatter, and every option of --help described in it.
# Usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr/local

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"
program="$root/bin/tesselmar"
manual="$root/share/man/man1/tesselmar.1"
example="$root/share/tesselmar/examples/tesselmar.png"
for f in "$program" "$manual" "$example"; do
    [[ -e "$f" ]] || { echo "not installed: ${f#"$stage"}"; exit 1; }
done

# The installed program on an installed example, without a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --seed 1 --backend cpu -o "$stage/out.svg" \
    "$example" </dev/null >"$stage/run.log" 2>&1 || { cat "$stage/run.log"; exit 1; }
grep -q '<path' "$stage/out.svg" || { echo "the installed program wrote no pavement"; exit 1; }

# The manual renders without a single warning, through man itself and through groff.
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null || true)
warnings+=$(groff -t -man -Tutf8 -ww -z "$manual" 2>&1 || true)
[[ -z "$warnings" ]] || { echo "manual page warnings:"; echo "$warnings"; exit 1; }

# Every option that --help lists is in the manual, and the other way round.
help_options=$("$program" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u)
# The manual's options are the tags of the .TP paragraphs of its OPCOES section.
manual_options=$(awk '/^\.SH /{section=$2} section=="OPCOES" && tag {print} {tag=/^\.TP/}' "$manual" |
    sed 's/\\-/-/g' | grep -oE -- '--[a-z-]+' | sort -u)
missing=$(comm -23 <(echo "$help_options") <(echo "$manual_options"))
extra=$(comm -13 <(echo "$help_options") <(echo "$manual_options"))
[[ -z "$missing" ]] || { echo "in --help, not in the manual:"; echo "$missing"; exit 1; }
[[ -z "$extra" ]] || { echo "in the manual, not in --help:"; echo "$extra"; exit 1; }
echo "installed program, manual and examples: fine"
