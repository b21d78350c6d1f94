#pragma once
// The damaged pictures shared by the project (shared/fixtures beside the
// repository, with unchanged copies in tests/fixtures/damaged for clones
// that stand elsewhere); tests copy them and never change them.
#include <filesystem>
#include <string>

#ifndef BRIXELO_SOURCE_DIR
#define BRIXELO_SOURCE_DIR "."
#endif

// The path of the shared fixture file name, empty when the folder is missing.
inline std::string SharedFixture(const std::string& name) {
    const std::string source = BRIXELO_SOURCE_DIR;
    // A clone sits beside shared/; a work tree one level further down.
    for (const std::string& folder : {source + "/../shared/fixtures", source + "/../../shared/fixtures",
                                      source + "/tests/fixtures/damaged"}) {
        std::error_code ec;
        if (std::filesystem::exists(folder + "/" + name, ec)) return folder + "/" + name;
    }
    return {};
}
