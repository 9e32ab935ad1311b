/*
 * Listens for link taps on the text of its own object and opens the one policy address whichever
 * link was tapped, until the behaviour is disabled.
 */
#include "game/frontend/href_manager.h"

#include "engine/ui/text.h"
#include "engine/world.h"

void HrefManager::start() {
  auto text = getComponent<engine::Text>();
  if (!text) return;
  subscription_ = text->linkClicked.listen(self<HrefManager>().shared(),
                                           [this](const std::string& name) { OnHrefClick(name); });
}

void HrefManager::onDisable() {
  // An id of 0 stands for no subscription, so a repeated disable removes nothing.
  if (auto text = getComponent<engine::Text>(); text && subscription_ != 0) text->linkClicked.remove(subscription_);
  subscription_ = 0;
}

void HrefManager::OnHrefClick(const std::string&) { world().device().openUrl(privacyPolicyUrl); }
