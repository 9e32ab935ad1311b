/*
 * Builds store addresses for the market in `currentMarkeet`; a value outside the enum is treated
 * as Google Play.
 */
#include "game/core/global.h"

std::string Global::MarkeetLink() {
  switch (currentMarkeet) {
    case APP_STORE: return appStoreHost + "/apps/" + appPackage();
    case AMAZON: return amazonHost + "/gp/mas/dl/android?p=" + appPackage();
    case SAMSUNG: return samsungHost + "/earth/appquery/appDetail.as?COUNTRY_CODE=PAK&appId=" + appPackage();
    case GOOGLE_PLAY:
    default: return googlePlayHost + "/store/apps/details?id=" + appPackage();
  }
}

std::string Global::MoreappsLink() {
  // Only Google Play has a separate address for this; elsewhere the app's own page serves.
  return currentMarkeet == GOOGLE_PLAY ? moreAppsGooglePlay : MarkeetLink();
}
