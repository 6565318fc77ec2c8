// ThreadSanitizer suppressions of the test binary. Pango shapes with a
// fontconfig worker thread and hands results over through glib's own
// futex-based queues, which ThreadSanitizer cannot see (glib is not
// instrumented); our own locks around pango are checked as usual. Threads
// that draw text at once meet inside cairo, pixman, harfbuzz and freetype,
// which guard their shared caches and reuse objects through atomics and
// locks of their own that ThreadSanitizer does not see either: the memory
// operations those libraries make are not reported.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:libpangoft2-1.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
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
