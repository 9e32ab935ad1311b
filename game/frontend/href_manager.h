#pragma once
// Placed on a rich text with tappable links (the consent text): any link opens the privacy
// policy with the system.

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/event.h"

class HrefManager : public engine::Behaviour {
 public:
  struct HyperLinkDetails {
    std::string hyperlinkName;
    std::string hyperlinkDescription;
  };
  std::vector<HyperLinkDetails> hyperLinkDetails;

  // The privacy policy's web address; a setting of the game.
  static inline std::string privacyPolicyUrl = "https://sniper-game.example/privacy-policy.html";

  void start() override;
  void onDisable() override;
  void OnHrefClick(const std::string& hrefName);

 private:
  engine::ListenerId subscription_ = 0;
};
