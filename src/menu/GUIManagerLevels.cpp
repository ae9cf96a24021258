// GUIManager: level selection and the background load of the gameplay scene, held on the
// loading screen until 6 s after the scene is ready (so the adverts shown meanwhile are seen).
// Depends on: engine, UI, progress, services.
#include "menu/GUIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/ui/Canvas.h"
#include "progress/ProgressKeys.h"
#include "services/Ads_Manager.h"

namespace bw {

void GUIManager::openLevelPanel() {
  Guard("GUIManager.openLevelPanel", [&] {
    GunPanel->SetActive(false);
    GunsObj->SetActive(false);
    lvlPanel->SetActive(true);
    SetCanvasMode(CanvasMode::ScreenSpaceOverlay);
  });
}

void GUIManager::closeLevelPanel() {
  Guard("GUIManager.closeLevelPanel", [&] {
    GunPanel->SetActive(true);
    GunsObj->SetActive(true);
    lvlPanel->SetActive(false);
    SetCanvasMode(CanvasMode::ScreenSpaceCamera);
  });
}

void GUIManager::selectLevel(int32_t levelNumber) {
  Guard("GUIManager.selectLevel", [&] {
    // Stored first: the gameplay scene reads it when it starts.
    Settings().SetInt(progress::kLevelNumber, levelNumber);
    lvlPanel->SetActive(false);
    loadPanel->SetActive(true);
    Invoke("LoadAd", 1.0);
    StartRoutine(loadScene());
  });
}

void GUIManager::LoadAd() {
  Guard("GUIManager.LoadAd", [&] {
    if (!AdsPresent()) return;
    Ads_Manager::Instance->HideSmallAdmobBannerTC();
    Ads_Manager::Instance->ShowSmallAdmobBannerTL();
    Ads_Manager::Instance->ShowSmallAdmobBannerTR();
    Ads_Manager::Instance->ShowLargeAdmobBannerBL();
    Ads_Manager::Instance->ShowLargeAdmobBannerBottomRight();
    Ads_Manager::Instance->ShowInterstitial();
  });
}

Routine GUIManager::loadScene() {
  co_await Seconds{0.1};
  sync = engine().LoadSceneAsync("GamePlay");
  sync->allowSceneActivation = false;
  // A load that fails never gets ready; the routine ends and the loading screen stays.
  co_await Until{[this] { return sync->progress() >= 0.9f || sync->failed(); }};
  if (sync->failed()) co_return;
  co_await Seconds{6.0};
  sync->allowSceneActivation = true;
}

}  // namespace bw
