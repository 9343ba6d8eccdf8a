#!/usr/bin/env bash
# Every C++ source file of the project matches .clang-format; fails naming the
# files that do not. clang-format -i FILE puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $format ]]; then
    echo "clang-format is not installed (scripts/install-deps.sh installs it)"
    exit 1
fi
mapfile -t files < <(find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) | sort)
if ! report=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
    echo "not formatted as .clang-format says:"
    grep -oE '^[^:]+\.(cpp|h):' <<<"$report" | sort -u | tr -d ':'
    exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
