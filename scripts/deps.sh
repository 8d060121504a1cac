#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test both programs,
# and the udev rule for a real interface. Run it as the user who will use the
# programs: it asks sudo for what needs root.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    # French texts in the toolkit's own dialogs.
    qt6-translations-l10n
    libjpeg-dev libftdi1-dev
    libgtest-dev libgmock-dev
    # The fuzz targets: clang 14 and its libFuzzer and sanitizer runtimes
    # (libclang-rt-14-dev is only recommended by clang, not pulled in).
    clang libclang-rt-14-dev
    fonts-liberation
    xvfb xauth poppler-utils
    # At run time: xset switches the screen saver off, xdg-open opens the
    # help file and the about box's web page.
    x11-xserver-utils xdg-utils
    # The USB-level test of the real driver path emulates the interface.
    umockdev libumockdev-dev
)
# Run as the user: what needs root goes through sudo (as root: directly).
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The udev rule that gives a USB interface to the user at the machine's own
# seat (not over ssh, not to a second account). Without it only root may open
# the interface; the build and the tests do not need it.
rule=/etc/udev/rules.d/60-kestrova-ftdi.rules
shipped="$(dirname "$0")/udev/60-kestrova-ftdi.rules"
if ! cmp -s "$shipped" "$rule"; then
    if $SUDO install -D -m 644 "$shipped" "$rule"; then
        if command -v udevadm >/dev/null; then
            $SUDO udevadm control --reload-rules 2>/dev/null || true
            $SUDO udevadm trigger --attr-match=idVendor=0403 2>/dev/null || true
        fi
    else
        echo "deps.sh: the udev rule $rule could not be installed: a real interface will open only as root." >&2
    fi
fi
