// Linked into the test programs of a sanitizer build only. Mesa's software GL
// driver is unloaded by its loader when a window program ends, before the
// leak check runs: what the driver keeps would then have no module to be
// matched by in lsan.supp. Opened once more here, it stays loaded to the end.
#include <dlfcn.h>

namespace {

const bool glDriverKept = [] {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    return true;
}();

} // namespace
