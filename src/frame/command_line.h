#pragma once
// The command line as the file layer takes it: every argument byte for
// byte, also names that are not text in the locale's encoding, which the
// framework would drop with a warning.
#include <wx/arrstr.h>

#include <string>
#include <vector>

// Keeps the process's own arguments; main calls it before the framework starts.
void KeepRawArguments(int argc, char** argv);
const std::vector<std::string>& RawArguments();

// The arguments the framework is given: those it can convert to text.
std::vector<char*> ArgumentsForFramework(int argc, char** argv);

// The arguments in their own bytes, in order: each one the framework kept
// (after the toolkit took its own options out), and each one it could not
// convert. Without raw arguments, the framework's converted back.
std::vector<std::string> CommandLineArguments(const std::vector<std::string>& raw, const wxArrayString& kept);
