// What a face is told while a batch runs: each file's start and end, and its progress in between.
#pragma once

#include "batch/Messages.h"
#include "batch/Results.h"

#include <codec/Decoder.h>

namespace batch {

// A file's progress, which a face shows. Group() comes before each group of eight tokens the
// file's stream is made of or made into, every 9 to 17 stream bytes: the window lets its
// messages through there.
class Progress : public codec::GroupObserver {
public:
    // The file's work passed into a new tenth (0 at the start), each told once, in rising order.
    virtual void Tenth(int tenth) = 0;
    // False: Group() does nothing, and the work runs without calling it (the tenths come all the
    // same).
    virtual bool TellsGroups() const { return true; }

protected:
    ~Progress() = default;
};

class BatchEvents : public Progress {
public:
    virtual void FileStarted(const FileNames& names) = 0;
    virtual void FileEnded(const FileResult& result) = 0;
    // A file told as ended with its output written, whose output then could not be kept under
    // its name (its folder's flush failed): result is what became of it, told once.
    virtual void CommitFailed(const FileResult& result) = 0;
    // Every few milliseconds while an output waits for the disk (its writes behind the work
    // fell behind, or its data is being flushed): a face that must stay live lets its messages
    // through.
    virtual void WaitingForDisk() {}

protected:
    ~BatchEvents() = default;
};

} // namespace batch
