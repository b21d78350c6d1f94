#pragma once
// Reading Brixelo.ini: the whole text is searched for a line break, the key
// and "=", and the value runs to the next ";".
#include <cstdint>
#include <string>
