// The core calling SDL and the system itself instead of through the engine's platform.
#include <SDL.h>
#include <unistd.h>
#include <string>
