#include "game/data/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kiln/src/app/Paths.h"

namespace savefile {
namespace {

// The built-in key words. Changing them makes every existing save unreadable
// (such saves then load as damaged).
constexpr KeyWords kBuiltInWords{{0xa92903e5u, 0x9e1ed8c8u, 0x86515642u, 0x3f999911u, 0x130619b3u, 0xb14eb9e6u}};

KeyWords g_words = kBuiltInWords;
WriteFault g_writeFault;

// Asks the fault seam about a step; false with errno set when it fails it.
bool stepAllowed(WriteStep step, size_t& length) {
    if (!g_writeFault) return true;
    const int failure = g_writeFault(step, length);
    if (failure == 0) return true;
    errno = failure;
    return false;
}
bool stepAllowed(WriteStep step) {
    size_t none = 0;
    return stepAllowed(step, none);
}

void putLittleEndian(uint8_t* out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t length = bytes.size() - done;
        if (!stepAllowed(WriteStep::Write, length)) return false;
        const ssize_t n = ::write(fd, bytes.data() + done, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress: a full disk that does not say so
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename durable; a folder that cannot be synced changes
// nothing about the file itself, so this is best effort.
void syncFolder(const std::string& path) {
    std::string folder = kiln::pathFolder(path);
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const KeyWords& keyWords() {
    return g_words;
}
void setKeyWords(const KeyWords& words) {
    g_words = words;
}
void resetKeyWords() {
    g_words = kBuiltInWords;
}

void setWriteFault(WriteFault fault) {
    g_writeFault = std::move(fault);
}

CipherKey deriveCipherKey(const KeyWords& k) {
    const auto& w = k.words;
    CipherKey out;
    for (size_t i = 0; i < 4; ++i) putLittleEndian(out.key.data() + 4 * i, w[i]);
    const uint32_t iv[4] = {w[4] ^ w[1], w[5] ^ w[2], w[4] ^ w[3], w[5] ^ w[0]};
    for (size_t i = 0; i < 4; ++i) putLittleEndian(out.iv.data() + 4 * i, iv[i]);
    return out;
}

// The cipher library's filter chains own what they are handed: each `new` filter
// or sink belongs to the one it is passed to, the source frees the chain.
std::string encryptWith(const CipherKey& key, std::string_view plaintext) {
    std::string out;
    out.reserve(plaintext.size() + CryptoPP::AES::BLOCKSIZE);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(key.key.data(), key.key.size(), key.iv.data(), key.iv.size());
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(plaintext.data()), plaintext.size(), true,
                                  new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(out)));
    return out;
}

bool decryptWith(const CipherKey& key, std::string_view ciphertext, std::string& plaintext) {
    plaintext.clear();
    if (ciphertext.empty() || ciphertext.size() % CryptoPP::AES::BLOCKSIZE != 0) return false;
    try {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher;
        cipher.SetKeyWithIV(key.key.data(), key.key.size(), key.iv.data(), key.iv.size());
        CryptoPP::StringSource source(
            reinterpret_cast<const CryptoPP::byte*>(ciphertext.data()), ciphertext.size(), true,
            new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(plaintext)));
    } catch (const std::exception&) {  // the cipher library's InvalidCiphertext, or allocation
        plaintext.clear();
        return false;
    }
    return true;
}

std::string encrypt(std::string_view text) {
    std::string plain(text);
    plain.push_back('\0');
    return encryptWith(deriveCipherKey(g_words), plain);
}

bool decrypt(std::string_view ciphertext, std::string& plaintext) {
    return decryptWith(deriveCipherKey(g_words), ciphertext, plaintext);
}

std::string writeDocument(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return Json::writeString(builder, root);
}

bool parseDocument(std::string_view plaintext, Json::Value& root, std::string& error) {
    const size_t end = plaintext.find('\0');
    const std::string_view text = plaintext.substr(0, end);
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    root = Json::Value();
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &error)) return false;
    } catch (const std::exception& e) {  // nesting beyond the reader's limit, allocation
        error = e.what();
        root = Json::Value();
        return false;
    }
    if (!root.isObject()) {
        error = "the document is not an object";
        root = Json::Value();
        return false;
    }
    return true;
}

std::string encodeDocument(const Json::Value& root) {
    return encrypt(writeDocument(root));
}

bool decodeDocument(std::string_view fileBytes, Json::Value& root, std::string& error) {
    std::string plaintext;
    if (!decrypt(fileBytes, plaintext)) {
        error = "can't decrypt " + std::to_string(fileBytes.size()) + " bytes";
        root = Json::Value();
        return false;
    }
    if (!parseDocument(plaintext, root, error)) {
        error = "not a save document: " + error;
        return false;
    }
    return true;
}

std::string slotPath(const std::string& folder, int slot) {
    return folder + "/save" + std::to_string(slot) + ".g4s";
}

ReadResult readFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errnoText("can't open", path);
        return ReadResult::Failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("can't read", path);
            ::close(fd);
            bytes.clear();
            return ReadResult::Failed;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool writeTemporary(const std::string& path, std::string_view bytes, std::string& tempPath, std::string& error) {
    tempPath = path + ".tmp";
    const int fd = !stepAllowed(WriteStep::Create)
                       ? -1
                       : ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = errnoText("can't create", tempPath);
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) error = errnoText("can't write", tempPath);
    if (ok && (!stepAllowed(WriteStep::Flush) || ::fsync(fd) != 0)) {
        ok = false;
        error = errnoText("can't flush", tempPath);
    }
    int closeFailure = ok && !stepAllowed(WriteStep::Close) ? errno : 0;
    if (::close(fd) != 0 && closeFailure == 0) closeFailure = errno;
    if (closeFailure != 0 && ok) {
        ok = false;
        errno = closeFailure;
        error = errnoText("can't close", tempPath);
    }
    if (!ok) ::unlink(tempPath.c_str());
    return ok;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::string tempPath;
    if (!writeTemporary(path, bytes, tempPath, error)) return false;
    if (!stepAllowed(WriteStep::Rename) || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = errnoText("can't rename the new file over", path);
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

bool moveAside(const std::string& path, std::string& movedTo, std::string& error) {
    movedTo.clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = errnoText("can't look at", path);
        return false;
    }
    for (int n = 0; n < 100; ++n) {
        const std::string target = path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
        if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) continue;  // taken, or unknown: never overwrite
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = errnoText("can't move aside", path);
            return false;
        }
        syncFolder(path);
        movedTo = target;
        return true;
    }
    error = "no free name to move '" + path + "' aside";
    return false;
}

}  // namespace savefile
