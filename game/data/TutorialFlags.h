#pragma once
// Which of the tutorial hints the player has seen, and whether tutorials are
// on. Saved as the "tutorial" member of the save document's "progress".

#include <array>

#include <json/json.h>
#include "kiln/src/app/Singleton.h"

class CTutorialFlags : public kiln::Singleton<CTutorialFlags> {
public:
    static constexpr int kPartCount = 44;

    // Tutorials on, every hint unseen.
    void Reset();
    // Turning tutorials on also marks every hint unseen, so all show again.
    void SetEnabled(bool enabled);

    // Tutorials are on and hint `part` (0..43) has not been shown yet.
    bool IsPending(int part) const;

    void Save(Json::Value& root) const;
    void Load(const Json::Value& root);

    // The save name of hint `part` ("story", "level", ... "bigboom_2"); null
    // outside 0..43.
    static const char* PartName(int part);

    std::array<bool, kPartCount> parts{};  // true: that hint was shown
    bool enableFlag = true;

private:
    friend class kiln::Singleton<CTutorialFlags>;
    CTutorialFlags() { Reset(); }
};
