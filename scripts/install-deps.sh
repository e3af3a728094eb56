#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12; does nothing when
# everything is already there, and never asks a question.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git lld
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libasound2-dev libasound2-plugins alsa-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  libfftw3-dev zlib1g-dev
  clang libclang-rt-14-dev
  lhasa desktop-file-utils
  fonts-dejavu-core fonts-liberation
  exfatprogs exfat-fuse
)

# One question to dpkg for all of them: it names each package it knows with
# its state, and a package it has never heard of is missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }') || true
declare -A have=()
while read -r name; do [ -n "$name" ] && have[$name]=1; done <<<"$installed"
missing=()
for p in "${packages[@]}"; do
  [ -n "${have[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
