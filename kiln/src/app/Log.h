#pragma once
// The process-wide HTML log "game.html" in the save folder.
//
// Every line becomes one list item of the page and is echoed to the standard
// output with a "[WARNING] " or "[FATAL_ERROR] " prefix. There is no
// information level: informational engine lines are written as warnings.

#include <string>
#include <string_view>

namespace kiln {

class Log {
public:
    // The log in the save folder, created on first use; its page is finished
    // (tail written, file closed) at process exit.
    static Log& getInstance();

    // Opens (creates or empties) the page at `path` and writes its head. When
    // the file cannot be opened, prints the error number once and goes on with
    // the standard output only.
    explicit Log(const std::string& path);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // printf-style; the text is cut to 2047 bytes. An empty format writes nothing.
    void warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void writeWarning(std::string_view text);
    void writeError(std::string_view text);

    // Writes the tail and closes the page. Later lines reach the standard output only.
    void close();

    bool isOpen() const { return fileOpen_; }

    static constexpr size_t kLineBufferSize = 2048;

private:
    void writeItem(std::string_view itemClass, std::string_view text);
    void writeRaw(std::string_view bytes);

    int fd_ = -1;
    bool fileOpen_ = false;
};

// Shorthands used throughout the engine.
#define KILN_WARNING(...) ::kiln::Log::getInstance().warning(__VA_ARGS__)
#define KILN_ERROR(...) ::kiln::Log::getInstance().error(__VA_ARGS__)

}  // namespace kiln
