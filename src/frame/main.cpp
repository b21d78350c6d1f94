// Program entry: wx's own entry creates the application object.
#include "frame/app.h"

wxIMPLEMENT_APP(Brixelo);
