#include "extract/SafeOutput.h"

#include <base/FileNames.h>

#include <crt/files.h>
#include <crt/process.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace extract {
namespace {

// The newest output being written; each links to the one before it.
std::atomic<SafeOutput*> liveOutputs{nullptr};
static_assert(std::atomic<SafeOutput*>::is_always_lock_free, "a signal handler reads the list");

// Different in every call, so that names from one process or from several rarely collide;
// the exclusive create settles any collision.
unsigned long long nextTag()
{
    static unsigned long long counter = 0;
    auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    return (clock * 0x9E3779B97F4A7C15ull) ^ ++counter;
}

} // namespace

SafeOutput::~SafeOutput() { Discard(); }

int SafeOutput::Create(const AnsiString& target)
{
    target_ = target;
    AnsiString folder = ExtractFilePath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".pcm-extract-%016llx.tmp", nextTag());
        temporary_ = folder + name;
        int code = 0;
        {
            // Listed once it is ours, with no signal taken in between.
            crt::EndingHeld held;
            stream_ = crt::fopen(temporary_.c_str(), "wbx");
            code = errno;
            if (stream_ != nullptr)
                Enlist();
        }
        if (stream_ != nullptr)
            return 0;
        temporary_ = AnsiString(); // not ours to remove
        if (code != EEXIST)
            return code;
    }
    return EEXIST;
}

int SafeOutput::Commit()
{
    crt::FILE* stream = stream_;
    stream_ = nullptr;
    int code = crt::errorCode(stream);
    if (crt::fclose(stream) != 0 && code == 0)
        code = errno != 0 ? errno : EIO;
    if (code == 0 && crt::renameReplacing(temporary_.c_str(), target_.c_str()) != 0)
        code = errno;
    committed_ = code == 0;
    if (committed_)
        Delist();
    return code;
}

void SafeOutput::Discard()
{
    if (stream_ != nullptr) {
        crt::fclose(stream_);
        stream_ = nullptr;
    }
    if (!committed_ && !temporary_.IsEmpty())
        crt::removeFile(temporary_.c_str());
    Delist();
    temporary_ = AnsiString();
}

void SafeOutput::Enlist() noexcept
{
    next_ = liveOutputs.load();
    liveOutputs.store(this);
    listed_ = true;
}

void SafeOutput::Delist() noexcept
{
    if (!listed_)
        return;
    crt::EndingHeld held;
    listed_ = false;
    // Conversions nest, so this is nearly always the newest; the walk is for the rest.
    if (liveOutputs.load() == this) {
        liveOutputs.store(next_);
        return;
    }
    for (SafeOutput* output = liveOutputs.load(); output != nullptr; output = output->next_) {
        if (output->next_ == this) {
            output->next_ = next_;
            return;
        }
    }
}

void SafeOutput::RemoveTemporaries() noexcept
{
    for (SafeOutput* output = liveOutputs.load(); output != nullptr; output = output->next_)
        crt::removeFile(output->temporary_.c_str());
}

} // namespace extract
