#include "app/LeakReports.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BR_ADDRESS_SANITIZER 1
#endif

#ifdef BR_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>

void KeepLibrariesLoadedForLeakReports() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // RTLD_NOLOAD only touches libraries already loaded; RTLD_NODELETE makes a later
            // dlclose leave them mapped.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepLibrariesLoadedForLeakReports() {}
#endif
