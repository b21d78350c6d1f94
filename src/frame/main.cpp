// Program entry: the program started as the decoder server serves and ends
// here; otherwise wx's own entry creates the application object.
#include <signal.h>
#include <wx/app.h>

#include <vector>

#include "decoder/picture_decoder.h"
#include "frame/app.h"
#include "frame/command_line.h"
#include "frame/decoder_wait.h"
#include "frame/font_warmup.h"

wxIMPLEMENT_APP_NO_MAIN(Brixelo);

int main(int argc, char** argv) {
    // Past the file size limit a write fails with EFBIG and the save says
    // so, instead of the signal ending the editor and the user's work.
    signal(SIGXFSZ, SIG_IGN);
    // Set before wx starts, so that no assertion of its own start-up asks either.
    wxSetAssertHandler(WriteAssertFailure);
    // The server forks its children: it must not get as far as any thread.
    RunPictureDecoderIfAsked();
    InstallPictureDecoderWait();
    BeginFontSetup();
    KeepRawArguments(argc, argv);
    std::vector<char*> forFramework = ArgumentsForFramework(argc, argv);
    int count = int(forFramework.size()) - 1;
    return wxEntry(count, forFramework.data());
}
