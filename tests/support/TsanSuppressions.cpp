// ThreadSanitizer suppressions of the test binary. Pango shapes with a
// fontconfig worker thread and hands results over through glib's own
// futex-based queues, which ThreadSanitizer cannot see (glib is not
// instrumented); our own locks around pango are checked as usual. HarfBuzz
// (not instrumented either) fills its lazily loaded tables with atomic
// compare-and-swap and scribbles on a shared scratch object by design.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:libpangoft2-1.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so\n";
}
