/*
 * Holds the player at the consent panel until consent is stored, then moves on to the main menu.
 * Stored consent takes the same path through loadnext as a fresh one, so the loading panel and the
 * delay apply to both.
 */
#include "game/frontend/termandcondition.h"

#include "engine/world.h"
#include "game/frontend/screen_helpers.h"

void termandcondition::start() {
  world().time().timeScale = 1.0f;
  if (world().prefs().getInt("privacyPolicy") != 0)
    loadnext();
  else
    frontend::show(privacypolicyPannel, true);
}

void termandcondition::update() { frontend::show(checkconnectionerror, !world().device().networkReachable()); }

void termandcondition::loadnext() {
  world().prefs().setInt("privacyPolicy", 1);
  frontend::show(privacypolicyPannel, false);
  frontend::show(loadingAdPanel, true);
  invoke(&termandcondition::loadscene, kMoveOnSeconds);
}

void termandcondition::loadscene() { world().loadSceneAsync("Mainmenu"); }
