#!/usr/bin/env bash
# The portable part for 64-bit ARM phones: cross-built, its tests under qemu-aarch64,
# plain and under the sanitizers.
exec "$(dirname "$0")/../lib/cross.sh" aarch64-linux-gnu aarch64
