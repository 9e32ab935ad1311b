/*
 * Schedules the object's removal once, when the behaviour starts.
 */
#include "game/props/destroy_object.h"

#include "engine/world.h"

void DestroyObject::start() { world().destroy(go(), duration); }
