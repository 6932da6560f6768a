// Compiles the readable locale sources into the binary locale text set.
//
//   localec <output> <Language>.txt...
//
// Each source holds one language, named by its file name without ".txt"; the
// languages go into the set in the order given. Source lines: a key, one tab,
// the text (UTF-8, "|" for a line break); blank lines and lines starting with
// "#" are skipped; a line ending in CR LF loses the CR; a key given twice
// keeps its last text. The set's key list is every key in the order of first
// appearance across the sources. Any fault in a source fails the whole run
// with "<file>:<line>: <problem>" and writes nothing.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleSet.h"

namespace {

namespace fs = std::filesystem;

bool fail(const std::string& message) {
    std::fprintf(stderr, "localec: %s\n", message.c_str());
    return false;
}

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

class Compiler {
public:
    bool addSource(const std::string& path) {
        std::string text;
        if (!readWhole(path, text)) return fail(path + ": cannot be read");
        const std::string language = fs::path(path).stem().string();
        if (language.empty() || language.size() > kiln::kLocaleStringMax)
            return fail(path + ": the file name gives no language name");
        for (const auto& known : set_.languages)
            if (known == language) return fail(path + ": language '" + language + "' given twice");

        kiln::LocaleBlock block;
        block.tag = language;
        std::map<int32_t, size_t> entryOfKey;  // key index -> position in block.entries
        size_t lineNumber = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            start = end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;

            const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) return fail(where + "no tab between key and text");
            const std::string_view key = line.substr(0, tab);
            const std::string_view value = line.substr(tab + 1);
            if (key.empty()) return fail(where + "empty key");
            if (key.size() > kiln::kLocaleStringMax || value.size() > kiln::kLocaleStringMax)
                return fail(where + "key or text longer than " + std::to_string(kiln::kLocaleStringMax) + " bytes");
            if (kiln::utf8ToUtf16Length(key.data(), key.size()) < 0 ||
                kiln::utf8ToUtf16Length(value.data(), value.size()) < 0)
                return fail(where + "not valid UTF-8");

            const int32_t index = keyIndex(std::string(key));
            if (const auto it = entryOfKey.find(index); it != entryOfKey.end()) {
                block.entries[it->second].second = std::string(value);
            } else {
                entryOfKey.emplace(index, block.entries.size());
                block.entries.emplace_back(index, std::string(value));
            }
        }
        set_.languages.push_back(language);
        set_.blocks.push_back(std::move(block));
        return true;
    }

    bool write(const std::string& output) const {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!kiln::writeLocaleSet(set_, bytes, error)) return fail(output + ": " + error);
        std::error_code ec;
        const fs::path target(output);
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        // Written beside the target and renamed over it, so a failed run never
        // leaves half a set behind.
        const fs::path temporary = target.string() + ".tmp";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!file.flush()) return fail(output + ": cannot be written");
        }
        fs::rename(temporary, target, ec);
        if (ec) {
            fs::remove(temporary, ec);
            return fail(output + ": cannot be written");
        }
        return true;
    }

private:
    int32_t keyIndex(const std::string& key) {
        const auto [it, added] = indexOfKey_.emplace(key, static_cast<int32_t>(set_.keys.size()));
        if (added) set_.keys.push_back(key);
        return it->second;
    }

    kiln::LocaleSetData set_;
    std::map<std::string, int32_t> indexOfKey_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: localec <output> <Language>.txt...\n");
        return 2;
    }
    Compiler compiler;
    for (int i = 2; i < argc; ++i)
        if (!compiler.addSource(argv[i])) return 1;
    return compiler.write(argv[1]) ? 0 : 1;
}
