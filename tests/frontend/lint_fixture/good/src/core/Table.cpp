// Mentions SDL.h in a comment and a string, which is fine.
#include "platform/sdl/SdlWindow.h"
const char* kWhy = "#include <SDL.h> belongs in platform/sdl";
