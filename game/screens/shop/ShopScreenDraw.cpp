#include "game/screens/shop/ShopScreen.h"

// The panels' drawing, hit tests, relayout, Draw and HandleEvent: to be written.

void ShopScreen::drawTotemStars(int, int, int) {}
void ShopScreen::drawBonusStars(int, int, int) {}
void ShopScreen::drawTotemPanel() {}
void ShopScreen::drawBonusPanel() {}
void ShopScreen::drawBonusDetails() {}
void ShopScreen::drawTotemDetails() {}
void ShopScreen::drawDecorations() {}
void ShopScreen::drawInfoPanel() {}
int ShopScreen::hitTestTotems(float, float) { return shop::kNoTotem; }
int ShopScreen::hitTestBonuses(float, float) { return shop::kNoBonus; }
void ShopScreen::Reload() {}
void ShopScreen::Draw() {}
void ShopScreen::HandleEvent(const InputEvent&) {}
