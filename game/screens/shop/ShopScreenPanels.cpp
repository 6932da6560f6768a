#include "game/screens/shop/ShopScreen.h"

// The details, decorations and information panel refreshes: to be written.

void ShopScreen::refreshBonusDetails(int, int) {}
void ShopScreen::refreshTotemDetails(int, int) {}
void ShopScreen::refreshDetails(bool, int, int) {}
void ShopScreen::setBonusPreviewScene(int, int) {}
void ShopScreen::setBonusLevelPicture(int, int) {}
void ShopScreen::refreshDecorations() {}
void ShopScreen::openTotemInfoPanel(int, const kiln::Matrix4&, int) {}
void ShopScreen::openBonusInfoPanel(int, const kiln::Matrix4&, int) {}
void ShopScreen::openInfoPanel(const char*, const char*, int, const kiln::Matrix4&, int) {}
void ShopScreen::resetInfoPanel() {}
void ShopScreen::drawLevelStars() {}
