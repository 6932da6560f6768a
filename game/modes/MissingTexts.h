#pragma once
// The keys of task texts the loaded locale set lacks, noted for the people
// who write the texts: each miss appends its key as one line to a file of
// the working folder ("big_boom_detail.txt", "quest_detail.txt", ...), or to
// the game's log where that file cannot be written. Main thread only.

#include <string>

void noteMissingText(const char* file, const std::string& key);

// Where the notes go instead of the working folder: a headless tool that runs
// in the content's folder points them at a scratch folder of its own. Empty:
// the working folder. The default is $G4_MISSING_TEXT_DIR, else empty.
void setMissingTextFolder(std::string folder);
const std::string& missingTextFolder();
