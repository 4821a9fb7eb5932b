// Every sentence a batch shows, worded here: why a file failed, that its output was kept, what a
// file's conversion was, its warnings, the progress, and a batch's closing lines. Callers name the
// reason and the files; the words are this file's.
#pragma once

#include <base/AnsiString.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace batch {

// A file's names as they are shown: the input's and the output's, without their folders.
struct FileNames {
    AnsiString input;
    AnsiString output;
};

// What a message tells of a file. The comments show the words, X for the input's name and Y for
// the output's as the message names them, "..." for what the message quotes: the system's
// words for an error code, or a library's.
enum class Reason : unsigned char {
    None,
    // The system's reason, from an error code: "Cannot open X: No such file or directory".
    OpenFailed,    // Cannot open X: ...
    ReadFailed,    // Cannot read X: ...
    WriteFailed,   // Cannot write Y: ...
    ConvertFailed, // Cannot convert X: ...
    // Cannot convert X: ... ("Cannot pack X: ..." for the packer)
    NotRegular,      // not a regular file
    UnknownLength,   // not a file with a known length
    EmptyFile,       // the file is empty
    EmptyInput,      // it is empty (standard input)
    TooLarge,        // larger than 4 GB
    ReplacesInput,   // its output would replace it
    OutputIsInput,   // standard output is the same file
    AlreadyWritten,  // Y was already written from Z
    InUse,           // the conversion in progress is using it
    DecodesTooLarge, // it decodes to more than a WAV file can hold
    OutOfMemory,     // out of memory
    // Cannot pack X: ...
    LongerThanWave, // longer than a WAV file of its samples holds
    NoSamples,      // it holds no samples, and a stream holds at least one
    StreamTooLong,  // its stream would be 4 GiB or longer
    CheckFailed,    // the packed stream failed its check: ...
    // Cannot read X: ...
    GotShorter,      // the file got shorter while it was read
    Changed,         // the file changed while it was read
    EndsEarly,       // the file ends before its last sample
    SoundReadFailed, // ... (the sound library's words)
    SpoolFailed,     // cannot keep a copy in the temporary folder: ...
    NotASound,       // Cannot read X as a sound file: ...
    // Cannot open X: ... (an item of a drop that names no file here)
    NotAFileAddress,   // not the address of a file
    NotOnThisComputer, // not a file on this computer
    NameNotInCodePage, // its name has characters that this system's code page lacks
    // Cannot write Y: ...
    FolderAtOutput, // a folder has that name
    ReadOnly,       // the file is read-only
    OutputExists,   // the file exists already
    StreamNotKept,  // cannot keep it in the temporary folder until it is proven: ...
    // Of their own shape.
    WaveFile, // X is a WAV file already
    Kept,     // Skipped X: Y exists already
    // Skipped X: ... (taken once: another file of the batch, or the conversion in progress,
    // converts it into the same output)
    NamedTwice,     // named twice
    BeingConverted, // the conversion in progress is converting it
};

// What is done to the input, as the sentences name it: "Cannot convert X: ...", "Cannot pack
// X: ...", "2 converted", "2 packed".
enum class Work : unsigned char { Convert, Pack };

// A sentence of a file: its reason, worded once it is made.
class Message {
public:
    Message() = default; // none
    // code: the system's error code of the reasons that quote it.
    Message(Reason reason, const FileNames& said, int code = 0, Work work = Work::Convert);
    // quoted: what the sentence quotes, shown as it is (escaped already where it needs to be):
    // the input from which Y was already written, a library's words.
    Message(Reason reason, const FileNames& said, const AnsiString& quoted,
            Work work = Work::Convert);

    Reason Why() const { return reason_; }
    const AnsiString& Text() const { return text_; }
    operator const AnsiString&() const { return text_; }
    bool IsEmpty() const { return text_.IsEmpty(); }
    std::string_view view() const { return text_.view(); }
    std::string str() const { return text_.str(); }
    const char* c_str() const { return text_.c_str(); }

    friend bool operator==(const Message& message, std::string_view text)
    {
        return message.view() == text;
    }

private:
    Reason reason_ = Reason::None;
    AnsiString text_;
};

std::ostream& operator<<(std::ostream& out, const Message& message);

// Standard output as the sentences name it, when it cannot be written: "Cannot write standard
// output: Broken pipe".
AnsiString CannotWriteStandardOutput(int code);
// And standard input: "Cannot read standard input: Bad file descriptor".
AnsiString CannotReadStandardInput(int code);

// The warnings of a file that was converted or packed.
// "X: the stream ends inside a token; the file may be cut short".
AnsiString CutStreamWarning(const FileNames& said);
// "X: 7 samples were louder than full scale and clipped".
AnsiString ClippedWarning(const FileNames& said, std::uint64_t clipped);
// What a file's packing was: "X: converted from 44100 Hz, 2 channels, 16 bits" (the format
// described as the sound library tells it, escaped).
AnsiString ConvertedNote(const FileNames& said, const AnsiString& format);

// While a file is read: "Extracting... 00%" up to "Extracting... 90%", by the tenths read;
// "Packing... 40%" for the packer.
std::string ProgressText(int tenth, Work work = Work::Convert);
inline constexpr std::string_view kExtractingWord = "Extracting...";
inline constexpr std::string_view kPackingWord = "Packing...";
// How the window's status line reads while a file is extracted.
inline constexpr std::string_view kProgressPrefix = "Extracting... ";
// Once a file's output is written.
inline constexpr const char* kDoneText = "Done.";

// The closing line of a batch of more than one file in which any failed: "Done. 1 of 3 files
// failed: <the failure>", or "Done. 2 of 3 files failed.".
AnsiString FailureSummary(std::size_t failed, std::size_t files, const Message& last);
// "3 files: 1 converted, 1 skipped, 1 failed"; for the packer, which skips only a file named
// twice, "3 files: 2 packed, 1 failed", or "3 files: 1 packed, 1 skipped, 1 failed".
AnsiString CountsLine(std::size_t files, std::size_t converted, std::size_t skipped,
                      std::size_t failed, Work work = Work::Convert);

} // namespace batch
