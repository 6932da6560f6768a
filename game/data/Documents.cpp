#include "game/data/Documents.h"

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// Documents are "file" resources of the lists, loaded on first use.
bool readFromResources(const std::string& id, std::string& text) {
    kiln::Resource* resource = kiln::ResourceManager::getInstance().getResource(id);
    if (!resource) return false;  // the manager has reported the unknown id
    auto* file = dynamic_cast<kiln::FileResource*>(resource);
    if (!file) {
        kiln::Log::getInstance().warning("Document '%s' is not a file resource\n", id.c_str());
        return false;
    }
    kiln::FileStream* stream = file->stream();
    const char* bytes = stream ? stream->getText() : nullptr;
    if (!bytes) return false;  // the stream has reported the unreadable file
    text.assign(bytes, static_cast<size_t>(stream->getSize()));
    return true;
}

DocumentProvider& provider() {
    static DocumentProvider current = readFromResources;
    return current;
}

}  // namespace

void setDocumentProvider(DocumentProvider p) {
    provider() = p ? std::move(p) : DocumentProvider(readFromResources);
}

bool readDocument(const std::string& id, std::string& text) {
    return provider()(id, text);
}
