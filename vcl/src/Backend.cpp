#include "vcl/Backend.h"

#include "vcl/Documents.h"
#include "vcl/Forms.h"

namespace {

std::unique_ptr<Backend>& installed()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

} // namespace

Backend* InstalledBackend() { return installed().get(); }

Backend& CurrentBackend()
{
    Backend* backend = InstalledBackend();
    if (backend == nullptr)
        throw EInvalidOperation("No backend is installed: the program installs one with "
                                "InstallBackend before it creates a form");
    return *backend;
}

void InstallBackend(std::unique_ptr<Backend> backend)
{
    installed() = std::move(backend);
    Application->intfRequestPump();
}

bool OpenDocument(const AnsiString& document) { return CurrentBackend().openDocument(document); }
