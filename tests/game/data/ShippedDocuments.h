#pragma once
// The shipped game documents, read from the content in the source tree, for
// the tests of the stores that load them.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>

#include "game/data/Documents.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace questpuzzletest {

// Serves the "file" resources of the list "params/game.xml" from the shipped
// content in the source tree for the object's lifetime.
class ShippedDocuments {
public:
    ShippedDocuments() {
        const std::string files = buildpaths::sourceDir() + "/content/files/";
        TiXmlDocument list;
        EXPECT_TRUE(list.LoadFile(files + "params/game.xml"));
        const TiXmlElement* root = list.FirstChildElement("document");
        for (const TiXmlElement* entry = root ? root->FirstChildElement("resource") : nullptr; entry;
             entry = entry->NextSiblingElement("resource")) {
            const TiXmlElement* params = entry->FirstChildElement("params");
            if (entry->Attribute("type") && std::string(entry->Attribute("type")) == "file" && params &&
                params->Attribute("file") && entry->Attribute("id"))
                files_[entry->Attribute("id")] = files + params->Attribute("file");
        }
        setDocumentProvider([paths = files_](const std::string& id, std::string& text) {
            const auto found = paths.find(id);
            if (found == paths.end()) return false;
            text = testsupport::readFile(found->second);
            return !text.empty();
        });
    }
    ~ShippedDocuments() { setDocumentProvider(nullptr); }
    ShippedDocuments(const ShippedDocuments&) = delete;
    ShippedDocuments& operator=(const ShippedDocuments&) = delete;

private:
    std::map<std::string, std::string> files_;  // id to path
};

}  // namespace questpuzzletest
