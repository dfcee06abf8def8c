#!/usr/bin/env bash
# Fails when a file includes <lib/...> of one of the project's libraries
# that its target does not link (include-rules.txt, written by CMake).
# Usage: check_includes.sh <include-rules.txt>
set -euo pipefail
rules=$1
status=0
while IFS='|' read -r file allowed; do
    [ -n "$file" ] || continue
    while IFS= read -r folder; do
        case " $allowed " in
        *" $folder "*) ;;
        *)
            echo "$file includes <$folder/...>, whose library its target does not link"
            status=1
            ;;
        esac
    done < <(sed -nE 's,^[[:space:]]*#[[:space:]]*include[[:space:]]*<(core|catalogue|settings|forms|app)/.*,\1,p' "$file" | sort -u)
done < "$rules"
exit $status
