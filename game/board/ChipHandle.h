#pragma once
// A weak reference to a chip that outlives it safely: the chip clears its
// life record when it is destroyed, so a handle held across board steps
// answers null once its chip is gone instead of reaching freed memory or
// whatever chip has since fallen into the cell.

#include <memory>

class CChip;

struct ChipLife {
    CChip* chip = nullptr;
};

class ChipHandle {
public:
    ChipHandle() = default;
    explicit ChipHandle(std::shared_ptr<ChipLife> life) : life_(std::move(life)) {}
    // The chip while it lives, else null.
    CChip* get() const { return life_ ? life_->chip : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<ChipLife> life_;
};
