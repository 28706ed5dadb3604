// AddressSanitizer defaults of the sanitized programs that load the plug-in
// with dlopen: the host tests and the LV2 manifest helper of the build. Flags
// in ASAN_OPTIONS are added to these and win over them.
//
// intercept_tls_get_addr=0. The thread_local variables of a plug-in loaded
// with dlopen live in a block that glibc mallocs for each thread on first use.
// GCC 12's run-time (libasan 8) intercepts __tls_get_addr to record each such
// block, and guesses the glibc from the block's address: a block that starts
// 16 bytes into a page is taken for one of glibc 2.19 to 2.24, which put a
// 16-byte header there. On glibc 2.25 and later that is the allocator's own
// chunk header, so it records a made-up address and size, and the leak check
// at exit scans them and dies ("Tracer caught signal 11", "LeakSanitizer has
// encountered a fatal error"). Where the block lands depends on everything
// allocated before it, so on fonts and other packages of the machine: the
// same commit passes on one machine and fails on another.
// Nothing of the leak check is lost without the interceptor: glibc allocates
// these blocks from within the dynamic linker, and the leak check takes every
// block the dynamic linker allocated as a root, so what the plug-in's
// thread_locals point to still counts as reachable. Use-after-free, overflow
// and the other address checks never used it. Newer run-times ask their
// allocator for the block's bounds instead of guessing; this can go when the
// build moves to one. tests/hosts/PluginThreadLocals.cpp puts the plug-in's
// block at every offset into a page and runs the leak check.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
