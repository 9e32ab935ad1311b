/*
 * Hides the object through a delayed call made at each enabling.
 */
#include "game/props/disable_object_c.h"

void DisableObjectC::onEnable() { invoke(&DisableObjectC::DisableIt, duration); }

void DisableObjectC::DisableIt() { go().setActive(false); }
