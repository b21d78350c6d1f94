#pragma once
// The toolkit's font set-up, begun early.

// Asks for the text font map, whose creation starts the font library's
// configuration load on the font library's own worker. Called first thing,
// that load runs while the toolkit starts, instead of holding up the first
// text the window measures.
void BeginFontSetup();
