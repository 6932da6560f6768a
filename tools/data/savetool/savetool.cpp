// Opens profile save files for reading and editing by hand.
//
//   savetool decrypt <save.g4s> [<out.json>]   the document, indented (standard output without <out.json>)
//   savetool encrypt <in.json> <save.g4s>      a document (comments allowed) back into a save file
//
// Both directions use the game's own save format and key. An output file is
// replaced whole or not at all. Exit codes: 0 done, 1 failed (reason on the
// standard error), 2 bad arguments. A save that decrypts but holds no valid
// document is written out as its raw text, with exit code 1.

#include <cstdio>
#include <string>

#include <json/json.h>

#include "game/data/SaveFile.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "savetool: %s\n", message.c_str());
    return 1;
}

bool readInput(const std::string& path, std::string& bytes) {
    std::string error;
    switch (savefile::readFile(path, bytes, error)) {
        case savefile::ReadResult::Ok:
            return true;
        case savefile::ReadResult::Missing:
            fail("'" + path + "' does not exist");
            return false;
        case savefile::ReadResult::Failed:
            fail(error);
            return false;
    }
    return false;
}

bool writeOutput(const std::string& path, const std::string& bytes) {
    if (path.empty()) return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    std::string error;
    if (savefile::replaceFile(path, bytes, error)) return true;
    fail(error);
    return false;
}

int decryptSave(const std::string& in, const std::string& out) {
    std::string bytes;
    if (!readInput(in, bytes)) return 1;
    std::string plaintext;
    if (!savefile::decrypt(bytes, plaintext)) return fail("'" + in + "' is not a save file (it does not decrypt)");
    Json::Value root;
    std::string error;
    if (!savefile::parseDocument(plaintext, root, error)) {
        writeOutput(out, plaintext.substr(0, plaintext.find('\0')));
        return fail("'" + in + "' decrypts, but holds no valid document: " + error);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return writeOutput(out, Json::writeString(builder, root) + "\n") ? 0 : 1;
}

int encryptSave(const std::string& in, const std::string& out) {
    std::string text;
    if (!readInput(in, text)) return 1;
    Json::Value root;
    std::string error;
    if (!savefile::parseDocument(text, root, error)) return fail("'" + in + "' is not a save document: " + error);
    return writeOutput(out, savefile::encodeDocument(root)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "decrypt" && (argc == 3 || argc == 4)) return decryptSave(argv[2], argc == 4 ? argv[3] : "");
    if (command == "encrypt" && argc == 4) return encryptSave(argv[2], argv[3]);
    std::fputs(
        "usage: savetool decrypt <save.g4s> [<out.json>]\n"
        "       savetool encrypt <in.json> <save.g4s>\n",
        stderr);
    return 2;
}
