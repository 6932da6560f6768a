#pragma once
// The profile save file "save<n>.g4s": a JSON document, written compact and
// followed by one zero byte, encrypted with AES-128 in CBC mode with PKCS #7
// padding. The file is the ciphertext alone: no header, no stored IV, no
// length. A JSON text of n bytes gives a file of 16 * ((n + 1) / 16 + 1) bytes.
//
// The key and the IV are the same for every slot. Both come from six 32-bit
// key words: the key is words 0 to 3, the IV the four words
// 4^1, 5^2, 4^3, 5^0; each word is laid out little-endian (low byte first).
// The words are a process-wide setting whose default is built into the
// program; tests and tools may set others. They are never logged or written.
//
// The profile and the save tool both go through this unit. Nothing here
// writes to the log (the tool must not touch the game's log): failures come
// back as false with a reason.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <json/json.h>

namespace savefile {

// The version every save writes; documents below it keep no name.
constexpr float kVersion = 1.1f;

struct KeyWords {
    std::array<uint32_t, 6> words{};
    bool operator==(const KeyWords&) const = default;
};

// The words in use: the built-in ones until setKeyWords.
const KeyWords& keyWords();
void setKeyWords(const KeyWords& words);
void resetKeyWords();

struct CipherKey {
    std::array<uint8_t, 16> key{};
    std::array<uint8_t, 16> iv{};
};
CipherKey deriveCipherKey(const KeyWords& words);

// The size of the file for a JSON text of `textLength` bytes.
constexpr size_t encryptedSize(size_t textLength) {
    return 16 * ((textLength + 1) / 16 + 1);
}

// The transform itself, on the bytes as given (no zero byte added): AES-128
// in CBC mode with PKCS #7 padding under `key`. encrypt and decrypt below run
// through these with the key and IV of the current key words; tests give their
// own to check the transform against published vectors.
std::string encryptWith(const CipherKey& key, std::string_view plaintext);
// False when `ciphertext` is not valid under `key` (empty, a length that is
// not a multiple of 16, bad padding).
bool decryptWith(const CipherKey& key, std::string_view ciphertext, std::string& plaintext);

// The ciphertext of `text` plus one zero byte, under the current key words.
std::string encrypt(std::string_view text);
// The plaintext (with its zero byte) of `ciphertext`; false when it is not a
// valid ciphertext under the current key words (empty, a length that is not a
// multiple of 16, bad padding).
bool decrypt(std::string_view ciphertext, std::string& plaintext);

// The compact JSON text of a document.
std::string writeDocument(const Json::Value& root);
// Parses a plaintext up to its first zero byte (comments allowed). False with
// the reason when the text is not JSON or its root is not an object.
bool parseDocument(std::string_view plaintext, Json::Value& root, std::string& error);

// Both steps: the file bytes of a document, and a document from file bytes.
std::string encodeDocument(const Json::Value& root);
bool decodeDocument(std::string_view fileBytes, Json::Value& root, std::string& error);

// "save<slot>.g4s" in `folder`.
std::string slotPath(const std::string& folder, int slot);

enum class ReadResult { Ok, Missing, Failed };
// Reads a whole file. Missing: the file does not exist; Failed: it exists but
// cannot be read (reason in `error`).
ReadResult readFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces `path` by a file holding `bytes` without ever leaving it half
// written: the bytes go to "<path>.tmp" in the same folder, are flushed to the
// disk, and that file is renamed over `path`. On failure `path` is untouched,
// the temporary file is removed and false comes back with the reason.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);
// The first half of replaceFile: writes and flushes "<path>.tmp" and answers
// its name in `tempPath`. The rename is what makes the new bytes current.
bool writeTemporary(const std::string& path, std::string_view bytes, std::string& tempPath, std::string& error);

// The steps of writeTemporary and replaceFile, in the order they happen.
enum class WriteStep { Create, Write, Flush, Close, Rename };
// A seam for tests that interrupt a save: called before every step (before
// each write call for Write, with the number of bytes about to be written,
// which it may lower the way a nearly full disk takes only part of them). An
// answer other than 0 fails that step with that errno value. Null, the
// default, interrupts nothing.
using WriteFault = std::function<int(WriteStep step, size_t& length)>;
void setWriteFault(WriteFault fault);

// Moves a damaged file out of the way, to "<path>.bad" or, when that is taken,
// "<path>.bad1" ... "<path>.bad99"; never over an existing file. True with
// the new name in `movedTo`; true with an empty `movedTo` when `path` does not
// exist; false with the reason when it cannot be moved.
bool moveAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace savefile
