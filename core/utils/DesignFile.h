// Reads a designer's JSON file of the assets folder into a record of design values.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Context.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace bingo {

// The record in `relativePath` (under the context's assets folder); when the file is
// missing or cannot be read, one error line naming `what` and a default record.
template <class R>
R ReadDesignFile(const std::string& relativePath, const std::string& what) {
    const std::string path = engine::Ctx().assetsDir + "/" + relativePath;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    R design;
    std::string error;
    if (!in || !engine::json::Read(text.str(), design, &error)) {
        engine::Log::Error(what + " design data not readable (" + path + "): " + (error.empty() ? "no file" : error) +
                           "; using the built-in values");
        return R{};
    }
    return design;
}

}  // namespace bingo
