// The shop's price documents from anywhere: both faces read the same text as
// each of their documents; a failed read keeps the rows read so far, and the
// lookups outside the catalogue stay free.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/DocumentInput.h"
#include "fuzz/FuzzSupport.h"
#include "game/screens/shop/ShopPrices.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DocumentInput input;
    serveDocuments(data, size, input);
    for (int32_t gameKind : {0, 3}) {
        shop::ShopPrices prices;
        static_cast<void>(prices.loadShopPrices(gameKind));
        if (prices.getTotemPrice(shop::kTotemCount, 1) != 0 || prices.getBonusPrice(-1, 1) != 0 ||
            prices.getTotemPrice(0, 0) != 0 || prices.getBonusPrice(0, shop::kLevelCount + 1) != 0)
            std::abort();
        // The face not shown is never read.
        const auto unreadIsFree = [](const auto& rows) {
            for (const auto& row : rows)
                for (int32_t price : row)
                    if (price != 0) return false;
            return true;
        };
        if (!(gameKind == 3 ? unreadIsFree(prices.totemPrices) && unreadIsFree(prices.bonusPrices)
                            : unreadIsFree(prices.decorationPrices)))
            std::abort();
    }
    return 0;
}
