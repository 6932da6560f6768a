#include "game/screens/shop/ShopScreen.h"

// Confirmations, purchases and the purchase effect: to be written.

void ShopScreen::OnEvent(CGuiContainer*, int, int) {}
void ShopScreen::OnScreenResult(BaseScreen*, int, intptr_t) {}
void ShopScreen::buySelectedBonus(int) {}
void ShopScreen::buySelectedTotem(int) {}
void ShopScreen::buyDecoration(int) {}
void ShopScreen::showPurchaseEffect(CGuiImage*, int) {}
void ShopScreen::refreshRingsLabel(uint64_t) {}
