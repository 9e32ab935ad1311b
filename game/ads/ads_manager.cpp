#include "game/ads/ads_manager.h"

void AdsManager::awake() { instance = self<AdsManager>(); }
// Not built yet: requesting and showing interstitials comes with the ads.
void AdsManager::ShowAd() {}
