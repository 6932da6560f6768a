#pragma once
// The base of loaded content objects (textures, sounds).

#include <string>

namespace kiln {

class IContent {
public:
    IContent() = default;
    virtual ~IContent() = default;
    IContent(const IContent&) = delete;
    IContent& operator=(const IContent&) = delete;

    const std::string& getName() const { return name; }
    void setName(std::string value) { name = std::move(value); }

protected:
    std::string name;
};

}  // namespace kiln
