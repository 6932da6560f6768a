/*
 * Keeps a folder listing and the state that depends on it: the current folder below the root, the
 * selection and the first visible row. The constructor, a filter change and a step into or out of
 * a folder all go through refresh, which rebuilds the listing and resets selection and scrolling.
 * An index into the entries is therefore good only until the next refresh.
 */
#include "game/screens/debug/FileChooserList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "kiln/src/app/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUp = "..";

std::string lowered(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // a plain char of a non-ASCII name can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool byName(const FileChooserList::Entry& a, const FileChooserList::Entry& b) {
    const std::string la = lowered(a.name), lb = lowered(b.name);
    // Names that differ only in case fall back to the exact comparison, which gives a fixed order:
    // "Readme" comes before "readme".
    return la != lb ? la < lb : a.name < b.name;
}

}  // namespace

// The root is made absolute once, so a later change of the working folder does not move it. At
// least one row is kept, whatever the caller asks for.
FileChooserList::FileChooserList(const std::string& rootFolder, int visibleRows)
    : root(fs::absolute(rootFolder).lexically_normal().string()), rows(std::max(1, visibleRows)) {
    refresh();
}

const char* FileChooserList::filterName(Filter value) {
    return value == Filter::kVtaFiles ? "VTA file" : "All";
}

bool FileChooserList::passes(const std::string& fileName, Filter value) {
    if (value == Filter::kAllFiles) return true;
    const std::string name = lowered(fileName);
    // The length check keeps size() - 4 from wrapping round and turns down a bare ".vta". "A.VTA"
    // has 5 characters, and its last 4 match after lowering.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".vta") == 0;
}

void FileChooserList::setFilter(Filter value) {
    filter = value;
    refresh();
}

std::string FileChooserList::folderPath() const {
    return relativeFolder.empty() ? root : (fs::path(root) / relativeFolder).string();
}

void FileChooserList::refresh() {
    list.clear();
    selected = kNoSelection;
    first = 0;
    std::vector<Entry> folders, files;
    std::error_code error;
    // The error_code forms report failure without throwing. If a step fails midway the loop ends,
    // and the entries read so far stay in the listing.
    for (fs::directory_iterator it(folderPath(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A separate code, so one entry whose kind can't be read is skipped without ending the
        // listing.
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back({name, true});
        else if (it->is_regular_file(kindError) && passes(name, filter))
            files.push_back({name, false});
    }
    if (error) KILN_WARNING("File chooser: can't list '%s': %s\n", folderPath().c_str(), error.message().c_str());
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // At the root there is no way up, which keeps activate from climbing above it.
    if (!relativeFolder.empty()) list.push_back({kUp, true});
    list.insert(list.end(), folders.begin(), folders.end());
    list.insert(list.end(), files.begin(), files.end());
}

bool FileChooserList::activate(int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    const Entry& entry = list[static_cast<size_t>(index)];
    if (!entry.folder) {
        selected = index;
        return false;
    }
    if (entry.name == kUp) {
        // Cuts the last part off: "a/b" becomes "a", and "a", having no slash, becomes "" for the
        // root. The search for '/' works on every platform because the folder is joined with '/'
        // below.
        const size_t slash = relativeFolder.rfind('/');
        relativeFolder = slash == std::string::npos ? std::string() : relativeFolder.substr(0, slash);
    } else {
        relativeFolder = relativeFolder.empty() ? entry.name : relativeFolder + "/" + entry.name;
    }
    // Clears the list that `entry` refers into, so the entry must not be used after this call.
    refresh();
    return true;
}

std::string FileChooserList::chosenPath() const {
    // A selection always fits the current list, since refresh clears it. The disk is asked again
    // because the file may have gone since the listing.
    if (selected == kNoSelection) return {};
    const fs::path path = fs::path(folderPath()) / list[static_cast<size_t>(selected)].name;
    std::error_code error;
    return fs::is_regular_file(path, error) ? path.string() : std::string();
}

void FileChooserList::scroll(int delta) {
    // With 10 entries and 7 rows the last first row is 3, so scrolling by 6 from 0 stops at 3. A
    // list shorter than the window gives 0, which also keeps the clamp's bounds in order.
    const int last = std::max(0, static_cast<int>(list.size()) - rows);
    first = std::clamp(first + delta, 0, last);
}
