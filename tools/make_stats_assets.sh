#!/usr/bin/env bash
# Repaints the statistics window's pictures into assets/ (stats_banner.png,
# advice_neichan.png). The painter is a small Qt program built here, outside
# the project's build.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC -o "$work/make_stats_assets" tools/make_stats_assets.cpp $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_stats_assets" assets
echo "make_stats_assets: wrote assets/stats_banner.png and assets/advice_neichan.png"
