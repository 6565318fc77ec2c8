// ThreadSanitizer suppressions of the test binary, all of them libraries
// that are not instrumented, whose own synchronisation ThreadSanitizer
// therefore cannot see; our own locks around them are checked as usual.
// - pango and fontconfig: pango shapes with a fontconfig worker thread and
//   hands results over through glib's own futex-based queues and locks.
// - harfbuzz: pango reuses one shaping buffer across threads under such a
//   glib lock, so the buffer's clears in harfbuzz look unordered.
// - cairo: cairo recycles freed paths and patterns across threads through
//   lock-free pools built on its own atomics.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:libpangoft2-1.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n";
}
