#pragma once
// The input of the document fuzzers: XML text up to the first zero byte,
// served as every document the stores ask for, and the rest read as JSON.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/Documents.h"

struct DocumentInput {
    std::string xml;
    std::string json;
};

// Splits the input and installs a provider that answers the XML for any id
// (it refers to the returned object, which must outlive the loads).
inline void serveDocuments(const uint8_t* data, size_t size, DocumentInput& input) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    input.xml = bytes.substr(0, split);
    input.json = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    setDocumentProvider([&input](const std::string&, std::string& text) {
        text = input.xml;
        return true;
    });
}
