// GameManager: its calls to the ad manager and the level reporter, at the fixed points of its
// screens. The hunt never talks to the ads or analytics SDKs itself.
// Depends on: services (Ads_Manager, ANALYTICS), engine Guard.
#include "hunt/GameManager.h"
#include "platform/engine/Guard.h"
#include "platform/engine/SceneObject.h"
#include "services/ANALYTICS.h"
#include "services/Ads_Manager.h"

namespace bw {

namespace {
// The ad manager exists and is not on its way out; only late_time asks this first.
bool AdManagerPresent() {
  return Ads_Manager::Instance.alive() && !Ads_Manager::Instance->gameObject().destroyPending();
}
}  // namespace

void GameManager::checkLevelStatus() {
  Guard("GameManager.checkLevelStatus", [&] {
    // The two medium rectangles the menu may have left up.
    Ads_Manager::Instance->HideLargeAdmobBannerBL();
    Ads_Manager::Instance->HideLargeAdmobBannerBottomRight();
  });
}

void GameManager::late_time() {
  Guard("GameManager.late_time", [&] {
    if (!AdManagerPresent()) return;
    Ads_Manager::Instance->ShowSmallAdmobBannerTL();
    Ads_Manager::Instance->ShowSmallAdmobBannerTR();
    Ads_Manager::Instance->ShowLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->ShowSmallAdmobBannerBL();
    Ads_Manager::Instance->ShowInterstitial();
  });
}

void GameManager::ReportLevelComplete() { ANALYTICS::instance->levelCompleteAnalytics(); }

void GameManager::ReportLevelFail() { ANALYTICS::instance->levelFailAnalytics(); }

void GameManager::ResumeAdverts() {
  // The two small top banners shown with the pause panel stay up.
  Ads_Manager::Instance->HideLargeAdmobBannerBottomRight();
  Ads_Manager::Instance->HideSmallAdmobBannerBL();
}

void GameManager::RestartAdverts() {
  // The new scene's checkLevelStatus hides this medium rectangle again.
  Ads_Manager::Instance->HideSmallAdmobBannerBL();
  Ads_Manager::Instance->ShowLargeAdmobBannerBL();
}

}  // namespace bw
