#include "batch/SafeOutput.h"

#include <base/FileNames.h>

#include <crt/process.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace batch {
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

// ".<program>-<16 hex digits>.tmp"; in a folder whose path leaves no room for that, a dot and
// letters, as long as the target's own name, so that the temporary path is no longer than the
// target's.
AnsiString temporaryName(const char* program, std::size_t folderLength,
                         std::size_t targetNameLength)
{
    char name[96];
    int length = std::snprintf(name, sizeof name, ".%.40s-%016llx.tmp", program, nextTag());
    auto full = static_cast<std::size_t>(length);
    if (folderLength + full < crt::kPathMax || targetNameLength >= full || targetNameLength < 2)
        return AnsiString(name, full);
    unsigned long long tag = nextTag();
    name[0] = '.';
    for (std::size_t i = 1; i < targetNameLength; ++i) {
        name[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[tag % 36];
        tag = tag / 36 != 0 ? tag / 36 : nextTag();
    }
    return AnsiString(name, targetNameLength);
}

} // namespace

void FolderFlushes::Add(const AnsiString& folder) { folders_.insert(folder.str()); }

std::vector<FolderFlushes::Failure> FolderFlushes::Flush()
{
    std::vector<Failure> failures;
    for (const std::string& folder : folders_)
        if (crt::flushFolder(folder.c_str()) != 0)
            failures.push_back({folder, errno});
    folders_.clear();
    return failures;
}

SafeOutput::~SafeOutput() { Discard(); }

int SafeOutput::Create(const AnsiString& target, const char* program)
{
    target_ = target;
    committed_ = false;
    identity_.reset();
    committedId_.reset();
    AnsiString folder = ExtractFilePath(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = folder + temporaryName(program, folder.size(), target.size() - folder.size());
        int code = 0;
        {
            // Listed once it is ours, with no signal taken in between; nothing new once the
            // process is ending.
            crt::EndingHeld held;
            if (crt::ending()) {
                code = EINTR;
            } else {
                stream_ = crt::fopen(temporary_.c_str(), "wbx");
                code = errno;
                if (stream_ != nullptr)
                    Enlist();
            }
        }
        if (stream_ != nullptr) {
            crt::fwritebehind(stream_);
            crt::foverlapwrites(stream_);
            identity_ = crt::fileIdentity(stream_);
            return 0;
        }
        temporary_ = AnsiString(); // not ours to remove
        if (code != EEXIST)
            return code;
    }
    return EEXIST;
}

int SafeOutput::Commit(const CommitOptions& options)
{
    int code = finish(options);
    if (committed_ && options.flushes != nullptr)
        options.flushes->Add(ExtractFilePath(target_));
    else if (committed_ && crt::flushFolder(ExtractFilePath(target_).c_str()) != 0 && code == 0)
        code = errno;
    return code;
}

int SafeOutput::finish(const CommitOptions& options)
{
    crt::FILE* stream = stream_;
    stream_ = nullptr;
    // From the look at the target's name to the rename nothing else runs: no wait of the stream
    // lets messages through (the header's seek has waited for the writes behind the data).
    crt::fwhilewaiting(stream, {});
    int code = crt::errorCode(stream);
    // What has the target's name now decides, not what had it when the file was begun.
    if (code == 0 && !options.replace && crt::linkInfo(target_.c_str()))
        code = EEXIST;
    if (code == 0 && options.replace) {
        std::optional<crt::PathInfo> there = crt::pathInfo(target_.c_str());
        int refusal = there && there->isRegular ? crt::writeRefusal(target_.c_str()) : 0;
        code = refusal == EACCES ? kTargetReadOnly : refusal;
    }
    if (code == 0)
        crt::takeRights(stream, target_.c_str());
    // The data reaches the disk before the name does: after a power cut the target is the
    // earlier file or the whole new one, never one whose blocks were not written yet.
    if (code == 0 && crt::flushToDisk(stream) != 0)
        code = errno != 0 ? errno : EIO;
    if (crt::fclose(stream) != 0 && code == 0)
        code = errno != 0 ? errno : EIO;
    if (code != 0)
        return code;
    {
        crt::EndingHeld held;
        int renamed = options.replace ? crt::renameReplacing(temporary_.c_str(), target_.c_str())
                                      : crt::renameNoReplace(temporary_.c_str(), target_.c_str());
        if (renamed != 0)
            return errno;
        committed_ = true;
        Delist();
    }
    // The rename keeps the file: the target names the temporary file now.
    if (identity_)
        committedId_ = identity_;
    else if (std::optional<crt::PathInfo> committed = crt::linkInfo(target_.c_str()))
        committedId_ = committed->id;
    return 0;
}

void SafeOutput::Discard()
{
    if (stream_ != nullptr) {
        // Given up, perhaps while an exception unwinds: its writes are waited for plainly.
        crt::fwhilewaiting(stream_, {});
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

} // namespace batch
