#pragma once
// Helpers of the quest and puzzle store tests.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "game/data/Documents.h"

namespace questpuzzletest {

// Serves the stores' documents from a map (id to text) for the object's
// lifetime, then restores the default provider.
class ScopedDocuments {
public:
    // One document.
    ScopedDocuments(const std::string& id, const std::string& text)
        : ScopedDocuments(std::map<std::string, std::string>{{id, text}}) {}
    explicit ScopedDocuments(std::map<std::string, std::string> documents) {
        setDocumentProvider([documents = std::move(documents)](const std::string& id, std::string& text) {
            const auto found = documents.find(id);
            if (found == documents.end()) return false;
            text = found->second;
            return true;
        });
    }
    ~ScopedDocuments() { setDocumentProvider(nullptr); }
    ScopedDocuments(const ScopedDocuments&) = delete;
    ScopedDocuments& operator=(const ScopedDocuments&) = delete;
};

// Runs `action` and answers what it printed to the standard output.
template <typename Action>
std::string printedBy(Action&& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace questpuzzletest
