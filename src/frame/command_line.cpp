/*
 * Keeps the process's arguments byte for byte before the framework starts, and hands the framework
 * only those the locale's encoding can convert. Afterwards it rebuilds the full list by merging
 * the raw arguments with those the framework kept.
 */
#include "frame/command_line.h"

#include <wx/strconv.h>

namespace {
std::vector<std::string>& Raw() {
    static std::vector<std::string> raw;
    return raw;
}

// The framework converts its arguments through the locale's encoding.
bool Convertible(const std::string& arg) { return wxConvLocal.cMB2WC(arg.c_str()).data() != nullptr; }

std::string Narrow(const wxString& arg) {
    const wxCharBuffer bytes = arg.mb_str(wxConvLocal);
    return bytes.data() ? std::string(bytes.data()) : std::string();
}
}  // namespace

void KeepRawArguments(int argc, char** argv) { Raw().assign(argv, argv + argc); }

const std::vector<std::string>& RawArguments() { return Raw(); }

std::vector<char*> ArgumentsForFramework(int argc, char** argv) {
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i)
        if (i == 0 || Convertible(argv[i])) kept.push_back(argv[i]);
    kept.push_back(nullptr);
    return kept;
}

std::vector<std::string> CommandLineArguments(const std::vector<std::string>& raw,
                                              const wxArrayString& kept) {
    std::vector<std::string> args;
    if (raw.empty()) {
        for (const wxString& k : kept) args.push_back(Narrow(k));
        return args;
    }
    args.push_back(raw[0]);
    size_t next = 1;
    // Kept arguments are matched in order: raw p, -o, a with kept p, a gives p, a, because -o
    // converts but was not kept.
    for (size_t i = 1; i < raw.size(); ++i) {
        if (next < kept.size() && Narrow(kept[next]) == raw[i]) {
            args.push_back(raw[i]);
            ++next;
        } else if (!Convertible(raw[i])) {
            args.push_back(raw[i]);
        }
        // Anything else was an option the toolkit took for itself.
    }
    return args;
}
