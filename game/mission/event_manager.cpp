/*
 * Publishes the hub through `instance`; the last one to wake wins.
 */
#include "game/mission/event_manager.h"

void EventManager::awake() { instance = self<EventManager>(); }
