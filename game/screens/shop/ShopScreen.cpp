#include "game/screens/shop/ShopScreen.h"

// Construction, Load, Show, Update and Unload: to be written.

ShopScreen::ShopScreen() = default;
ShopScreen::~ShopScreen() = default;
void ShopScreen::Load() {}
void ShopScreen::Unload() {}
void ShopScreen::Show() { BaseScreen::Show(); }
void ShopScreen::Update(float) {}
void ShopScreen::FixedUpdate(float) {}
bool ShopScreen::decorationsFace() { return false; }
bool ShopScreen::loadShopPrices() { return false; }
