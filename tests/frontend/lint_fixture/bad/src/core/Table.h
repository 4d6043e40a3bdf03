// The lint must reject this file: game code that knows about SDL.
#pragma once
#include "platform/scene/Element.h"
  #  include <SDL2/SDL_events.h>
