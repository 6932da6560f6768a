#pragma once
// What the in-game file chooser lists, without a device: the entries of one
// folder inside a root folder (".." to go up while below the root, then the
// sub-folders, then the files the filter lets through, each group sorted by
// name without regard to case), the selection, stepping into and out of
// folders, and the first row a window of rows shows.
//
// The listing never leaves the root's tree. A folder that cannot be read
// lists nothing but its way up, with one log line.

#include <cstddef>
#include <string>
#include <vector>

class FileChooserList {
public:
    enum class Filter { kVtaFiles, kAllFiles };

    struct Entry {
        std::string name;
        bool folder = false;
    };

    static constexpr int kNoSelection = -1;

    // Lists `rootFolder` with the scene-file filter; `visibleRows` rows show at a time.
    FileChooserList(const std::string& rootFolder, int visibleRows);

    // The filter's caption: "VTA file" or "All".
    static const char* filterName(Filter filter);
    // A ".vta" file of any case passes the scene-file filter; every file passes "All".
    static bool passes(const std::string& fileName, Filter filter);

    // Lists the current folder again with `value`.
    void setFilter(Filter value);
    Filter getFilter() const { return filter; }

    const std::vector<Entry>& entries() const { return list; }
    // The current folder below the root ("" at the root, "a/b" below it).
    const std::string& folder() const { return relativeFolder; }

    // A folder entry (or "..") is stepped into, answering true; a file entry
    // becomes the selection, answering false. Out of range: nothing, false.
    bool activate(int index);
    int selection() const { return selected; }
    // The full path of the selected file when it still exists, else "".
    std::string chosenPath() const;

    // The first entry shown; scrolling keeps the window of rows inside the list.
    int firstVisible() const { return first; }
    void scroll(int rows);
    int visibleRows() const { return rows; }

private:
    void refresh();
    std::string folderPath() const;

    std::string root;
    std::string relativeFolder;
    Filter filter = Filter::kVtaFiles;
    std::vector<Entry> list;
    int selected = kNoSelection;
    int first = 0;
    int rows;
};
