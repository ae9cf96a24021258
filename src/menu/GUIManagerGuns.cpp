// GUIManager: the gun browser and the coin shop. A rifle is known by its index in `Guns`, which
// is also its index in `GunSpecs`, in the price table and in "CurrentPlayer"; its ownership key
// is "Player" followed by the index plus 1.
// Depends on: engine, UI, progress, services, menu (rotator, GunPrices).
#include <string>

#include "menu/GUIManager.h"
#include "menu/GunPrices.h"
#include "menu/rotator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progress/ProgressKeys.h"
#include "services/Ads_Manager.h"

namespace bw {

void GUIManager::play() {
  Guard("GUIManager.play", [&] {
    mainPanel->SetActive(false);
    Guncamera->SetActive(true);
    GunsObj->SetActive(true);
    openGunPanel();
  });
}

void GUIManager::openGunPanel() {
  Guard("GUIManager.openGunPanel", [&] {
    GunPanel->SetActive(true);
    SetCanvasMode(CanvasMode::ScreenSpaceCamera);
    Invoke("StartGunAnim", 1.0);
    currentGun = 0;
    currentGunStatus();
    // Before "Player1" is first written the first rifle offers neither control.
    if (Guns[0].activeInHierarchy()) purchaseBtn->SetActive(false);
  });
}

void GUIManager::closeGunPanel() {
  Guard("GUIManager.closeGunPanel", [&] {
    GunPanel->SetActive(false);
    mainPanel->SetActive(true);
    SetCanvasMode(CanvasMode::ScreenSpaceOverlay);
    GunsObj->SetActive(false);
  });
}

void GUIManager::ShowBrowsedGun() {
  currentGunStatus();
  Guns[currentGun].RequireComponent<rotator>().SetEnabled(false);
  Invoke("StartGunAnim", 1.0);
}

void GUIManager::nextGun() {
  Guard("GUIManager.nextGun", [&] {
    if (currentGun < Guns.size() - 1) ++currentGun;
    else currentGun = 0;
    ShowBrowsedGun();
  });
}

void GUIManager::previousGun() {
  Guard("GUIManager.previousGun", [&] {
    if (currentGun >= 1) --currentGun;
    else currentGun = Guns.size() - 1;
    ShowBrowsedGun();
  });
}

void GUIManager::StartGunAnim() {
  // The gun browsed when the delayed call fires, not the one browsed when it was scheduled.
  Guard("GUIManager.StartGunAnim", [&] { Guns[currentGun].RequireComponent<rotator>().SetEnabled(true); });
}

void GUIManager::changeGun(int32_t index) {
  Guard("GUIManager.changeGun", [&] {
    currentGun = index;
    for (const ObjectRef& gun : Guns) gun->SetActive(false);
    Guns[index].SetActive(true);
    // Nothing reads "Player" back; should the store refuse it, the screen must still show the
    // gun now on show, or its select button could pick a rifle the player does not own.
    Guard("GUIManager.changeGun", [&] { Settings().SetInt(progress::kPlayer, index); });
    currentGunStatus();
  });
}

void GUIManager::currentGunStatus() {
  Guard("GUIManager.currentGunStatus", [&] {
    for (const ObjectRef& card : GunSpecs) card->SetActive(false);
    GunSpecs[currentGun].SetActive(true);
    showPrice();
    if (Settings().GetInt(progress::OwnershipKey(currentGun)) == 1) {
      // An owned rifle costs nothing more, and the card says so.
      Text1->text = "Owned";
      selectBtn->SetActive(true);
      purchaseBtn->SetActive(false);
    } else {
      selectBtn->SetActive(false);
      purchaseBtn->SetActive(true);
    }
  });
}

void GUIManager::showPrice() {
  Guard("GUIManager.showPrice", [&] { Text1->text = std::to_string(_price()); });
}

int32_t GUIManager::_price() {
  int32_t price = 0;
  Guard("GUIManager._price", [&] { price = GunPrice(currentGun); });
  return price;
}

void GUIManager::purchaseGun() {
  Guard("GUIManager.purchaseGun", [&] {
    const int32_t balance = Settings().GetInt(progress::kCoins);
    const int32_t price = _price();
    if (balance < price) {
      purchaseWarning->SetActive(true);
      Invoke("closePurchaseWarning", 1.5);
      return;
    }
    // Coins and ownership are one commit: when it fails nothing was paid or given, the player
    // is told, and the screen keeps showing what is saved.
    const std::string owned = progress::OwnershipKey(currentGun);
    Settings().SetInts({{progress::kCoins, balance - price}, {owned, 1}});
    coin_collect->text = std::to_string(Settings().GetInt(progress::kCoins));
    selectBtn->SetActive(true);
    purchaseBtn->SetActive(false);
    // The price label keeps the price just paid until the player browses away.
  });
}

void GUIManager::closePurchaseWarning() {
  Guard("GUIManager.closePurchaseWarning", [&] { purchaseWarning->SetActive(false); });
}

void GUIManager::selectGun() {
  Guard("GUIManager.selectGun", [&] {
    Settings().SetInt(progress::kCurrentPlayer, currentGun);
    openLevelPanel();
    Ads_Manager::Instance->HideSmallAdmobBannerTL();
    Ads_Manager::Instance->HideSmallAdmobBannerTR();
    Ads_Manager::Instance->ShowSmallAdmobBannerTL();
    Ads_Manager::Instance->ShowSmallAdmobBannerTR();
  });
}

}  // namespace bw
