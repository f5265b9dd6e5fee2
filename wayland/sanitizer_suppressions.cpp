// Built into vorlith-wayland only in the sanitizers' build: what LeakSanitizer
// is not to report. Debian's libdecor 0.1.1 keeps one object of each window
// frame it decorated after libdecor_frame_unref (made in libdecor_decorate);
// the program frees every frame it asked for. libwayland has no frame
// pointers, so the allocation's stack reaches libdecor only with the slow
// unwinder.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libdecor-0.so\n"; }
// The program's standard error stays its own: the tests read it.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
