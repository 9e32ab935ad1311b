#include "game/frontend/game_over.h"
