#!/usr/bin/env bash
# Redraws the images with resources/make_images.py and compares them with the committed files.
set -euo pipefail
resources=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$resources/make_images.py" "$out"
status=0
for file in "$out"/*; do
    cmp "$file" "$resources/$(basename "$file")" || status=1
done
[ "$(ls "$out" | wc -l)" -gt 0 ] || status=1
exit $status
