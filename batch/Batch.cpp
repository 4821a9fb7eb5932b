#include "batch/Batch.h"

#include "batch/OutputName.h"

#include <base/FileNames.h>

#include <cerrno>
#include <new>
#include <string>

namespace batch {

// A file a run has taken, as it was told, until its output's name is on the disk.
struct TakenFile {
    FileResult result;
    FileNames said;
    std::string folder; // of its output, once that has its name
};

struct BatchRun {
    // What the run wrote so far, by identity, and the input each came from as the messages name
    // it: a later file of the run does not replace it, whatever name it is reached by.
    std::unordered_map<crt::FileId, AnsiString, crt::FileIdHash> written;
    // The input each of those came from, by identity.
    std::unordered_map<crt::FileId, crt::FileId, crt::FileIdHash> inputs;
    FolderFlushes flushes;
    // The files whose outputs have their names, until their folders are flushed: should that
    // fail, each of them fails.
    std::vector<TakenFile> committed;
};

namespace {

// A failure the system reported, or for the lack of memory, out of memory.
Message systemFailure(Reason reason, const FileNames& said, int code, Work work)
{
    return code == ENOMEM ? Message(Reason::OutOfMemory, said, 0, work)
                          : Message(reason, said, code, work);
}

// Whether the output with that identity was written in this run from the file at path.
bool writtenFrom(const BatchRun& run, const crt::FileId& output, const AnsiString& path)
{
    auto earlier = run.inputs.find(output);
    if (earlier == run.inputs.end())
        return false;
    std::optional<crt::PathInfo> input = crt::pathInfo(path.c_str());
    return input && input->id == earlier->second;
}

} // namespace

void FileTask::Fail(Message why)
{
    result_.outcome = Outcome::Failed;
    result_.message = std::move(why);
    result_.warning = AnsiString();
    result_.note = AnsiString();
}

void FileTask::keep(Message why)
{
    result_.outcome = Outcome::Kept;
    result_.message = std::move(why);
    result_.warning = AnsiString();
    result_.note = AnsiString();
}

// Whether the stream is a file that the input is too (standard output appended to the input,
// say): what is written would land in what is read.
bool FileTask::outputIsInput(const CheckedFile& checked) const
{
    std::optional<crt::PathInfo> output = crt::descriptorInfo(crt::fileno(stream_));
    if (!output || !output->isRegular)
        return false;
    if (input_)
        return output->id == checked.entry.input;
    std::optional<crt::PathInfo> input = crt::descriptorInfo(0);
    return input && input->isRegular && input->id == output->id;
}

const AnsiString* FileTask::writtenAtOutput(const std::optional<crt::PathInfo>& there) const
{
    if (!there || run_ == nullptr)
        return nullptr;
    if (auto earlier = run_->written.find(there->id); earlier != run_->written.end())
        return &earlier->second;
    return claim_ ? claim_->WrittenMeanwhile(there->id) : nullptr;
}

// A folder at the output name, or reached through a symbolic link there, is no output to keep:
// nothing would be written.
bool FileTask::folderAtOutput() const
{
    std::optional<crt::PathInfo> there = crt::pathInfo(outputPath_.c_str());
    return there && there->isDirectory;
}

bool FileTask::TakeInput(CheckedFile& checked)
{
    if (checked.failure.IsEmpty() && run_ == nullptr && outputIsInput(checked)) {
        checked.failure = {Reason::OutputIsInput, said_, 0, work_};
        checked.input.reset();
    }
    if (checked.failure.IsEmpty() && run_ != nullptr) {
        CheckOutput(outputPath_, said_, checked, work_, &seen_);
        if (checked.failure.IsEmpty() && checked.entry.existingOutput &&
            options_.existing == Existing::Refuse) {
            checked.failure = {Reason::OutputExists, said_};
            checked.input.reset();
        }
        if (checked.failure.IsEmpty() && inUse_.Conflicts(checked.entry)) {
            checked.input.reset();
            // What the conversion in progress writes already: the file is taken once.
            if (inUse_.Converting(checked.entry)) {
                keep({Reason::BeingConverted, said_});
                return false;
            }
            checked.failure = {Reason::InUse, said_, 0, work_};
        }
    }
    if (!checked.failure.IsEmpty()) {
        Fail(checked.failure);
        return false;
    }
    entry_ = checked.entry;
    return true;
}

crt::FILE* FileTask::Output()
{
    if (run_ == nullptr)
        return stream_;
    if (int code = output_.Create(outputPath_, options_.program)) {
        Fail(systemFailure(Reason::WriteFailed, said_, code, work_));
        return nullptr;
    }
    entry_.temporary = output_.Identity();
    crt::fwhilewaiting(
        output_.Stream(),
        {[](void* shown) { static_cast<BatchEvents*>(shown)->WaitingForDisk(); }, &events_});
    claim_.emplace(inUse_, entry_);
    return output_.Stream();
}

void FileTask::Finish()
{
    if (run_ == nullptr) {
        crt::fflush(stream_);
        if (crt::ferror(stream_))
            Fail({Reason::WriteFailed, said_, crt::errorCode(stream_)});
        return;
    }
    commit();
    claim_.reset();
}

void FileTask::commit()
{
    // A drop handled meanwhile may have written a file that this name reaches too.
    if (const AnsiString* from = writtenAtOutput(crt::linkInfo(outputPath_.c_str())))
        return Fail({Reason::AlreadyWritten, said_, *from, work_});
    bool replace = options_.existing == Existing::Replace;
    int code = output_.Commit({.replace = replace, .flushes = &run_->flushes});
    if (code == EEXIST && !replace) {
        // Something came to have the output's name while the file was taken.
        if (options_.existing == Existing::Refuse)
            return Fail({Reason::OutputExists, said_});
        if (folderAtOutput())
            return Fail({Reason::FolderAtOutput, said_});
        result_.outcome = Outcome::Kept;
        result_.message = {Reason::Kept, said_};
        result_.warning = AnsiString();
        result_.note = AnsiString();
        return;
    }
    if (code == SafeOutput::kTargetReadOnly)
        return Fail({Reason::ReadOnly, said_});
    if (code != 0)
        return Fail(systemFailure(Reason::WriteFailed, said_, code, work_));
    if (std::optional<crt::FileId> committed = output_.Committed()) {
        inUse_.Written(*committed, said_.input);
        run_->written.emplace(*committed, said_.input);
    }
}

BatchResult Batch::Run(const std::vector<AnsiString>& paths, Job& job, BatchEvents& events)
{
    BatchResult counted;
    counted.work = job.DoneToInput();
    BatchRun run;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        TakenFile file = runFile(paths[i], job, events, run);
        if (i + 1 == paths.size())
            settle(run, events, counted, file);
        counted.Add(file.result);
        events.FileEnded(file.result);
        if (!file.folder.empty())
            run.committed.push_back(std::move(file));
    }
    return counted;
}

TakenFile Batch::runFile(const AnsiString& path, Job& job, BatchEvents& events, BatchRun& run)
{
    FileTask task(options_, inUse_, &run, job.DoneToInput(), events);
    FileResult& result = task.result_;
    result.path = path;
    // Named after what it opens: on Windows "x.snd." is x.snd, whose output is x.WAV.
    task.input_ = PathAsOpened(path);
    task.outputPath_ = OutputName(*task.input_, options_.outputFolder, job.OutputExtension());
    result.names = NamesOf(*task.input_, task.outputPath_);
    task.said_ = options_.pathsInMessages ? PathsOf(path, task.outputPath_) : result.names;
    events.FileStarted(result.names);
    try {
        // One look at the output's name serves the checks before the input is taken.
        task.seen_.info = crt::linkInfo(task.outputPath_.c_str());
        task.seen_.error = task.seen_.info ? 0 : errno;
        if (const AnsiString* from = task.writtenAtOutput(task.seen_.info)) {
            // Written from this very file, named otherwise (a.snd ./a.snd): it is taken once.
            if (writtenFrom(run, task.seen_.info->id, *task.input_))
                task.keep({Reason::NamedTwice, task.said_});
            else
                task.Fail({Reason::AlreadyWritten, task.said_, *from, task.work_});
        } else if (options_.existing == Existing::Keep && task.seen_.info &&
                   !task.folderAtOutput()) {
            result.outcome = Outcome::Kept;
            result.message = {Reason::Kept, task.said_};
        } else {
            job.Run(task);
        }
    } catch (const std::bad_alloc&) {
        // Whatever the file held is freed by now; the next file may fit.
        task.Fail({Reason::OutOfMemory, task.said_, 0, task.work_});
    }
    task.claim_.reset();
    std::string folder;
    if (std::optional<crt::FileId> committed = task.output_.Committed();
        committed && result.outcome == Outcome::Converted) {
        folder = ExtractFilePath(task.outputPath_).str();
        run.inputs.emplace(*committed, task.entry_.input);
    }
    return {std::move(result), task.said_, std::move(folder)};
}

// The folders' new names reach the disk before the batch is told done. Should a folder's flush
// fail, the outputs in it may not outlast a power cut: each of them fails, the file not told
// yet with its end, the others at once.
void Batch::settle(BatchRun& run, BatchEvents& events, BatchResult& counted, TakenFile& untold)
{
    std::vector<FolderFlushes::Failure> failed = run.flushes.Flush();
    auto fail = [&](TakenFile& file, int code) {
        file.result.outcome = Outcome::Failed;
        file.result.message = systemFailure(Reason::WriteFailed, file.said, code, counted.work);
        file.result.warning = AnsiString();
        file.result.note = AnsiString();
        file.folder.clear();
    };
    for (const FolderFlushes::Failure& folder : failed) {
        for (TakenFile& file : run.committed) {
            if (file.folder == folder.folder) {
                fail(file, folder.code);
                counted.Uncount(file.result);
                events.CommitFailed(file.result);
            }
        }
        if (untold.folder == folder.folder)
            fail(untold, folder.code);
    }
    run.committed.clear();
}

FileResult Batch::RunToStream(const std::optional<AnsiString>& path, crt::FILE* output, Job& job,
                              BatchEvents& events)
{
    FileTask task(options_, inUse_, nullptr, job.DoneToInput(), events);
    task.stream_ = output;
    FileResult& result = task.result_;
    task.said_ = NameStreamRun(path, options_.pathsInMessages, result);
    if (path)
        task.input_ = PathAsOpened(*path);
    events.FileStarted(result.names);
    try {
        job.Run(task);
    } catch (const std::bad_alloc&) {
        // What reached the output stays there; the result says the file failed.
        task.Fail({Reason::OutOfMemory, task.said_, 0, task.work_});
    }
    events.FileEnded(result);
    return std::move(result);
}

} // namespace batch
