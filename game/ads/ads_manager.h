#pragma once
// The persistent ad manager. Declared with the interstitial request that screens make at natural
// breaks; the advertising itself comes with the ads.

#include "engine/behaviour.h"
#include "engine/ref.h"

class AdsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AdsManager> instance;

  void awake() override;
  virtual void ShowAd();
};
