// Sanitizer builds only: keeps every loaded library mapped until the process ends.
#pragma once

// SDL unloads the libraries it opened (libdbus, the GL driver) when it shuts down, before
// LeakSanitizer looks for leaks at exit; their leaks would then show as "<unknown module>",
// which no suppression can name. Call once before the platform shuts down. Does nothing in
// ordinary builds.
void KeepLibrariesLoadedForLeakReports();
