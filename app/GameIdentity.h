// The names the game gives the engine for the desktop and the environment. Players' scripts and the
// README use the variables by these names, and saves live in the folder of this name: keep them.
#pragma once
#include "engine/AppIdentity.h"

engine::AppIdentity GameIdentity();
