// ThreadSanitizer cannot see the synchronisation inside Qt, which is not built with it: Qt's
// painting spreads large fills and conversions over pooled threads of its own, and the
// copies, allocations and frees those make for it (the only accesses of Qt's that the
// sanitizer sees) are reported as races. Those calls made from Qt's core and GUI libraries
// are not checked; every access of our own code is, on every thread (the image's hand-off,
// the redraw flag), even when Qt's event loop is below it on the stack.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n";
}
