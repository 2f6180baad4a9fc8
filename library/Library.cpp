// The shared object's C exports are defined by the units that own them and
// kept whole by the link; this file only gives the library its own object.
extern "C" __attribute__((visibility("default"))) const char* TalvoLibraryName()
{
    return "Q77301_XK50212";
}
