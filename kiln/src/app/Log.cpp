/*
 * Writes an HTML page of log lines while copying each line to the standard output. The
 * printf-style calls format into a fixed buffer, then pass the text to writeWarning or writeError,
 * which add a list item through writeItem and echo the plain text. The page flag fileOpen_ decides
 * whether items reach the file; the echo goes on without it. The shared instance is made on the
 * first getInstance call, which also registers the exit handler that ends the page.
 */
#include "kiln/src/app/Log.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kiln/src/app/SaveFolder.h"

namespace kiln {
namespace {

constexpr std::string_view kHead =
    "<html>\n<head>\n\t<title>Kiln Log</title>\n\t<style>\n"
    "body { background-color: #888; font }\n"
    ".info { color: #00F; font-family: Tahoma; }\n"
    ".warning { color: #8F0; }\n"
    ".error { color: #F00; }\n"
    "\t</style>\n</head>\n<body>\n\t<ul>\n";
constexpr std::string_view kTail = "\t</ul>\n</body>\n</html>\n";

// Text of the page is HTML: markup characters in a line must not become markup.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each source character is replaced once, so the "&" of an inserted entity is not escaped
    // again: "a<b" becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Formats one line (cut to the line buffer) and hands it to `write`; an
// empty format writes nothing.
template <class Write>
void writeFormatted(const char* format, va_list args, Write write) {
    if (!format || !*format) return;
    char buffer[Log::kLineBufferSize];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf answers the length of the uncut text, so a result of 3000 must come down to the
    // 2047 bytes really in the buffer. A formatting failure gives an empty line, which is still
    // written.
    const size_t length = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof buffer - 1);
    write(std::string_view(buffer, length));
}

void echo(std::string_view prefix, std::string_view text, bool addLineFeed) {
    std::fwrite(prefix.data(), 1, prefix.size(), stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (addLineFeed) std::fputc('\n', stdout);
    // Flushed per line, so that the text is out even if the process ends abruptly afterwards.
    std::fflush(stdout);
}

Log* g_instance = nullptr;

void closeAtExit() {
    if (g_instance) g_instance->close();
}

}  // namespace

Log& Log::getInstance() {
    // Never destroyed: lines written by other exit handlers still reach the
    // standard output after the page is closed.
    if (!g_instance) {
        g_instance = new Log(getSaveFolder() + "/game.html");
        std::atexit(closeAtExit);
    }
    return *g_instance;
}

Log::Log(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::printf("Can't open log file error #%d\n", errno);
        std::fflush(stdout);
        return;
    }
    // Set only after a successful open: writeItem and close test it before they use fd_.
    fileOpen_ = true;
    writeRaw(kHead);
}

Log::~Log() {
    close();
}

void Log::warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(format, args, [this](std::string_view line) { writeWarning(line); });
    va_end(args);
}

void Log::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(format, args, [this](std::string_view line) { writeError(line); });
    va_end(args);
}

void Log::writeWarning(std::string_view text) {
    writeItem("warning", text);
    echo("[WARNING] ", text, true);
}

void Log::writeError(std::string_view text) {
    writeItem("error", text);
    // Unlike warnings, errors get no added line feed here; a message that needs one carries its
    // own "\n".
    echo("[FATAL_ERROR] ", text, false);
}

void Log::close() {
    // Makes repeated calls harmless: the tail is written once even when close runs again from the
    // destructor or at exit.
    if (!fileOpen_) return;
    writeRaw(kTail);
    ::close(fd_);
    fd_ = -1;
    fileOpen_ = false;
}

void Log::writeItem(std::string_view itemClass, std::string_view text) {
    if (!fileOpen_) return;
    std::string item;
    // The markup around a "warning" item takes 28 bytes, so 40 covers it; only escaped characters
    // can make the string grow further.
    item.reserve(text.size() + 40);
    item += "\t\t<li class=\"";
    item += itemClass;
    item += "\">";
    item += escapeHtml(text);
    item += "</li>\n";
    writeRaw(item);
}

void Log::writeRaw(std::string_view bytes) {
    // A failed write is not reported: the log has nowhere else to report it.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        // A signal that interrupts the call before any byte is written is no failure, so the same
        // bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace kiln
