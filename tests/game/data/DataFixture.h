#pragma once
// A test's own documents, locale texts and resource ints for the data stores,
// restored to the defaults when the test ends, and a capture of what the
// readers print.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/Documents.h"
#include "game/data/Services.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/Text.h"

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setDocumentProvider([this](const std::string& id, std::string& text) {
            auto it = documents.find(id);
            if (it == documents.end()) return false;
            text = it->second;
            return true;
        });
        setLocaleTextSource([this](const std::string& key) {
            auto it = texts.find(key);
            return kiln::utf8ToWide(it == texts.end() ? "?" + key : it->second);
        });
        setResourceIntSource([this](const std::string& id) {
            auto it = ints.find(id);
            return it == ints.end() ? -1 : it->second;
        });
    }

    void TearDown() override {
        setDocumentProvider(nullptr);
        setLocaleTextSource(nullptr);
        setResourceIntSource(nullptr);
        kiln::setMarkerFilePresent(false);
    }

    // Runs `action` and answers what it printed to the standard output.
    template <typename F>
    static std::string printed(F&& action) {
        ::testing::internal::CaptureStdout();
        action();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    std::map<std::string, std::string> documents;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> ints;
};
