#!/usr/bin/env bash
# The folders of src/ include one way only:
# main -> studio -> app -> window -> output -> site -> outline -> layout -> image -> geometry
# -> threads.
# Fails, naming each offending line, when a file includes a header of a folder it may
# not, or when a folder below the windows declares an extern global (only the
# windows' callbacks, in app and window, need globals).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [geometry]="geometry threads"
    [threads]="threads"
    [image]="image geometry threads"
    [layout]="layout image geometry threads"
    [outline]="outline layout image geometry threads"
    [site]="site outline layout image geometry threads"
    [output]="output site outline layout image geometry threads"
    [window]="window output site outline layout image geometry threads"
    [app]="app window output site outline layout image geometry threads"
    [studio]="studio app window output site outline layout image geometry threads"
    [main]="main studio app window output site outline layout image geometry threads"
)

status=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$hit")
        if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
            echo "src/$folder may not include from src/$included: $hit"
            status=1
        fi
    done < <(grep -sHnE '^\s*#\s*include\s+"[^/"]+/' src/"$folder"/*.h src/"$folder"/*.cpp || true)
done

for folder in threads geometry image layout outline site output; do
    if grep -HnE '^\s*extern\s+[^"( ]' src/"$folder"/*.h src/"$folder"/*.cpp; then
        echo "src/$folder declares an extern global (above)"
        status=1
    fi
done

[[ $status == 0 ]] && echo "includes run one way; no extern globals below the windows"
exit $status
