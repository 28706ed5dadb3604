#!/usr/bin/env bash
# Each plug-in binary holds its own FFTW and shows none of it to the host's
# process: FFTW's planner is not thread-safe, and another FFTW in the same
# process (the host's, another plug-in's) must neither bind to our calls nor
# have its calls bound to ours, or two planners could run on one state at once.
set -uo pipefail

status=0
for binary in "$@"; do
    inside=$(nm "$binary" 2>/dev/null | grep -c ' fftwf_plan_dft_1d$')
    shown=$(nm -D --defined-only "$binary" | grep -E 'fftw|juce' | head -5)
    if [ "$inside" -eq 0 ]; then
        echo "FAIL: $binary does not hold FFTW's planner"
        status=1
    fi
    if [ -n "$shown" ]; then
        echo "FAIL: $binary shows its libraries' symbols to the host:"
        echo "$shown"
        status=1
    fi
done
exit $status
