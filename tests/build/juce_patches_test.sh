#!/usr/bin/env bash
# cmake/KelvaneJucePatches.cmake on a small stand-in for the framework: two
# modules wired as the framework's CMake support wires them (module targets
# listed in its global property _juce_module_names, the plug-in client's
# sources on wrapper targets, CR LF line ends as Debian ships them), three
# patches applied in name order, the last on top of the first. A program built
# from the modules says which files it was compiled from:
#   - it is compiled from the copies, with every patch;
#   - after an upgrade of the framework (a file no patch touches replaced as a
#     package does it: renamed into place, keeping an older time), a plain
#     build configures again and compiles the new file with the patched ones;
#   - a framework that no longer lists its modules in _juce_module_names stops
#     the configuration with a message, instead of compiling unpatched files.
# Usage: juce_patches_test.sh <KelvaneJucePatches.cmake> <cmake>
set -euo pipefail
patches_cmake=$1
cmake=${2:-cmake}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
framework=$work/framework
mkdir -p "$framework/juce_events/native" "$framework/juce_audio_plugin_client/utility" \
    "$work/patches" "$work/fixture"

crlf() { printf '%s\r\n' "$@"; }
crlf '#include "native/loop.c"' >"$framework/juce_events/juce_events.c"
crlf '#include <stdio.h>' \
    'const char* events_says (void) { return "loop"; }' >"$framework/juce_events/native/loop.c"
crlf '#include "utility/thread.h"' \
    'const char* client_says (void) { return THREAD_SAYS; }' \
    >"$framework/juce_audio_plugin_client/juce_audio_plugin_client_LV2.c"
crlf '#define THREAD_SAYS "thread"' >"$framework/juce_audio_plugin_client/utility/thread.h"
crlf '#include <juce_audio_plugin_client/utility/version.h>' \
    'const char* version_says (void) { return CLIENT_VERSION; }' \
    >"$framework/juce_audio_plugin_client/juce_audio_plugin_client_utils.c"
crlf '#define CLIENT_VERSION "7.0.5"' >"$framework/juce_audio_plugin_client/utility/version.h"

cat >"$work/patches/10-loop.patch" <<'PATCH'
The loop says it is patched.

--- a/juce_events/native/loop.c
+++ b/juce_events/native/loop.c
@@ -1,2 +1,2 @@
 #include <stdio.h>
-const char* events_says (void) { return "loop"; }
+const char* events_says (void) { return "patched loop"; }
PATCH
cat >"$work/patches/20-thread.patch" <<'PATCH'
The plug-in client's thread says it is patched.

--- a/juce_audio_plugin_client/utility/thread.h
+++ b/juce_audio_plugin_client/utility/thread.h
@@ -1 +1 @@
-#define THREAD_SAYS "thread"
+#define THREAD_SAYS "patched thread"
PATCH
cat >"$work/patches/30-loop-again.patch" <<'PATCH'
On top of 10-loop.patch.

--- a/juce_events/native/loop.c
+++ b/juce_events/native/loop.c
@@ -1,2 +1,2 @@
 #include <stdio.h>
-const char* events_says (void) { return "patched loop"; }
+const char* events_says (void) { return "patched loop, patched again"; }
PATCH

cat >"$work/fixture/says.c" <<'C'
#include <stdio.h>
const char* events_says (void);
const char* client_says (void);
const char* version_says (void);
int main (void) { printf ("%s | %s | %s\n", events_says(), client_says(), version_says()); return 0; }
C
cat >"$work/fixture/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(JucePatchesFixture LANGUAGES C)
foreach (module juce_events juce_audio_plugin_client)
    add_library(${module} INTERFACE)
    target_include_directories(${module} INTERFACE "${JUCE_MODULES_DIR}")
    set_property(GLOBAL APPEND PROPERTY ${MODULE_LIST_PROPERTY} ${module})
endforeach()
target_sources(juce_events INTERFACE "${JUCE_MODULES_DIR}/juce_events/juce_events.c")
foreach (kind LV2 utils)
    add_library(juce_audio_plugin_client_${kind} INTERFACE)
    target_sources(juce_audio_plugin_client_${kind} INTERFACE
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_${kind}.c")
endforeach()

include("${PATCHES_CMAKE}")

add_executable(says says.c)
target_link_libraries(says PRIVATE
    juce_events juce_audio_plugin_client juce_audio_plugin_client_LV2 juce_audio_plugin_client_utils)
CMAKE

configure() {
    "$cmake" -S "$work/fixture" -B "$1" -G Ninja -DJUCE_MODULES_DIR="$framework" \
        -DKELVANE_JUCE_PATCHES_DIR="$work/patches" -DPATCHES_CMAKE="$patches_cmake" \
        -DMODULE_LIST_PROPERTY="$2" >"$work/configure.log" 2>&1
}

status=0
expect_says() {
    local said
    said=$("$work/build/says")
    if [ "$said" != "$1" ]; then
        echo "FAIL ($2): the program says \"$said\", not \"$1\""
        status=1
    fi
}

configure "$work/build" _juce_module_names || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
expect_says "patched loop, patched again | patched thread | 7.0.5" "first build"
if grep -rq patched "$framework"; then
    echo "FAIL: the installed modules were changed"
    status=1
fi

# The upgrade, then a plain build.
crlf '#define CLIENT_VERSION "7.0.6"' >"$work/version.h"
touch -d '2020-01-01' "$work/version.h"
mv "$work/version.h" "$framework/juce_audio_plugin_client/utility/version.h"
"$cmake" --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
expect_says "patched loop, patched again | patched thread | 7.0.6" "after the framework's upgrade"

# A framework that keeps its module list under another name.
if configure "$work/renamed" _juce_module_list; then
    echo "FAIL: configured with a framework whose module targets the rewiring cannot find"
    status=1
elif ! grep -q "_juce_module_names" "$work/configure.log"; then
    echo "FAIL: the configuration stopped without naming what the rewiring relies on:"
    cat "$work/configure.log"
    status=1
fi

[ $status -eq 0 ] && echo "PASS"
exit $status
