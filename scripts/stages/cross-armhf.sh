#!/usr/bin/env bash
# The portable part for 32-bit ARM phones: cross-built, its tests under qemu-arm, plain
# and under the sanitizers (in ARM mode: in Thumb mode UBSan reports false misalignments).
# Flags given here replace the toolchain's own, so its -Wno-psabi comes along.
exec "$(dirname "$0")/../lib/cross.sh" arm-linux-gnueabihf armhf -marm -Wno-psabi
