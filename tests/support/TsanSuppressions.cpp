// ThreadSanitizer suppressions of the test binary, all of them libraries
// that are not instrumented, whose own synchronisation ThreadSanitizer
// therefore cannot see; our own locks around them are checked as usual.
// - pango and fontconfig: pango shapes with a fontconfig worker thread and
//   hands results over through glib's own futex-based queues and locks.
// - harfbuzz: pango reuses one shaping buffer across threads under such a
//   glib lock, so the buffer's clears in harfbuzz look unordered; harfbuzz
//   also fills its lazily loaded tables with atomic compare-and-swap.
// - cairo, pixman, freetype: threads that draw text at once meet in their
//   shared caches, guarded by atomics and locks of their own; cairo also
//   recycles freed paths and patterns across threads through lock-free pools.
//   The memory operations these libraries make are not reported.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:libpangoft2-1.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n"
           "called_from_lib:libcairo.so.2\n"
           "called_from_lib:libpixman-1.so.0\n"
           "called_from_lib:libpango-1.0.so.0\n"
           "called_from_lib:libpangocairo-1.0.so.0\n"
           "called_from_lib:libpangoft2-1.0.so.0\n"
           "called_from_lib:libharfbuzz.so.0\n"
           "called_from_lib:libfontconfig.so.1\n"
           "called_from_lib:libfreetype.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n";
}
