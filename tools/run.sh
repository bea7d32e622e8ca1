#!/usr/bin/env bash
# Sets up this machine, builds Dravelin, installs Dravelin.vst3 into the user's
# VST3 folder and starts the standalone program.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"

"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAVELIN_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target Dravelin_VST3 Dravelin_Standalone

artefacts="$build/Dravelin_artefacts/Release"
vst3_folder="$HOME/.vst3"
mkdir -p "$vst3_folder"
rm -rf "$vst3_folder/Dravelin.vst3"
cp -R "$artefacts/VST3/Dravelin.vst3" "$vst3_folder/"
echo "Installed $vst3_folder/Dravelin.vst3"

exec "$artefacts/Standalone/Dravelin"
