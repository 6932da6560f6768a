#include "game/data/Documents.h"

#include "kiln/src/app/Log.h"

namespace {

bool readFromResources(const std::string& id, std::string& /*text*/) {
    // Wired to the resource manager once the resource kinds are in place.
    kiln::Log::getInstance().warning("ERROR: Resource '%s' Not found\n", id.c_str());
    return false;
}

DocumentProvider& provider() {
    static DocumentProvider current = readFromResources;
    return current;
}

}  // namespace

void setDocumentProvider(DocumentProvider p) { provider() = p ? std::move(p) : DocumentProvider(readFromResources); }

bool readDocument(const std::string& id, std::string& text) { return provider()(id, text); }
