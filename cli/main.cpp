// pcm-extract: converts the files named on the command line as one drop on the main window.
#include "forms/Main.h"
#include "cli/TerminalView.h"
#include "extract/Signals.h"

#include <vcl/NoGuiBackend.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: pcm-extract FILE...\n"
    "Converts each compressed 8-bit sample file to a WAV file beside it, with the\n"
    "extension .WAV (mono, 8 bits, 22050 Hz). An existing file of that name is replaced.\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 on a wrong\n"
    "command line.\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "pcm-extract: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    HandleSignals();
    // The companion tool has no window, on every platform.
    auto owned = std::make_unique<NoGuiBackend>();
    NoGuiBackend& backend = *owned;
    InstallBackend(std::move(owned));
    TerminalView view(stderr, isatty(STDERR_FILENO) != 0);
    try {
        Application->Initialize();
        Application->Title = "Velmora Tesk PCM Extractor v1.1";
        Application->CreateForm(Form1);
        backend.TextChanged = [&view](TControl& control) { view.Show(*Form1, control); };
        backend.PostDrop(*Form1, files);
        Application->Run();
    } catch (const Exception& error) {
        std::fprintf(stderr, "pcm-extract: %s\n", error.Message.c_str());
        return 1;
    }
    backend.TextChanged = nullptr;
    for (const auto& box : backend.ErrorBoxes)
        std::fprintf(stderr, "pcm-extract: %s\n", box.text.c_str());
    bool failed = Form1->FailedFiles > 0 || !backend.ErrorBoxes.empty();
    Application->DestroyForms();
    return failed ? 1 : 0;
}
