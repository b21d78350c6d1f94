#pragma once
// Every literal text the program shows passes through the translation
// lookup; with no catalogue installed it comes back as written.
#include <string>

std::string Tr(const char* text);
