#pragma once
// Game-wide flags that outlive scenes, and the store links. Set to their defaults once per run;
// only a mine writes one of them (isGameOver), and the walker spawner and animal walkers read them.

#include <string>

class Global {
 public:
  enum MARKEET : int { GOOGLE_PLAY = 0, APP_STORE = 1, AMAZON = 2, SAMSUNG = 3 };

  static inline MARKEET currentMarkeet = GOOGLE_PLAY;
  static inline bool isPause = false;
  static inline bool isGameOver = false;  // set by the first enemy that walks into a mine
  static inline bool isSuccess = false;
  static inline bool genObjs = true;
  static inline bool isActionCam = false;

  // Store addresses; settings of the build (the page paths and query keys are the stores' own).
  static inline std::string googlePlayHost = "https://play.google.com";
  static inline std::string appStoreHost = "itms://itunes.apple.com";
  static inline std::string amazonHost = "https://www.amazon.com";
  static inline std::string samsungHost = "https://apps.samsung.com";
  static inline std::string moreAppsGooglePlay = "https://play.google.com/store/apps/details?id=orlumbo.more&hl=en";

  static std::string appPackage() { return "orlumbo.vantrel"; }
  static std::string MarkeetLink();
  static std::string MoreappsLink();
};
