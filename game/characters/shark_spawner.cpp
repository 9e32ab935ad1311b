#include "game/characters/shark_spawner.h"
