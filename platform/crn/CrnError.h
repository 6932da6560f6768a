#pragma once
// The one way the decoder's parts report a file they cannot take: an
// exception carrying the text the caller of convertToDds gets, so that the
// decoding loops stay free of error plumbing. It never leaves the decoder.

#include <stdexcept>
#include <string>

namespace crn {

class CrnError : public std::runtime_error {
public:
    explicit CrnError(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] inline void fail(const std::string& what) {
    throw CrnError(what);
}

// Runs `decode`, putting `context` (as "level 2") in front of the text of a
// refusal it raises, so that a failing model or stream names its section.
template <typename Decode>
auto withContext(const std::string& context, Decode&& decode) {
    try {
        return decode();
    } catch (const CrnError& error) {
        fail(context + ": " + error.what());
    }
}

}  // namespace crn
