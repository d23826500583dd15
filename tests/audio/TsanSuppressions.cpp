// ThreadSanitizer cannot see the synchronisation inside the sound server's client library,
// which is not built with it, and reports its internal hand-offs as races. Only reports whose
// stack passes through that library are left out; races in our own code are still reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libpulsecommon\n"
           "race:libpulse.so\n";
}
