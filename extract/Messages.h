// Every sentence the conversion library shows, worded here: why a file failed, that its output
// was kept, the warning of a stream cut short, and a batch's closing lines. Callers name the
// reason and the files; the words are this file's.
#pragma once

#include <base/AnsiString.h>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace extract {

// A file's names as they are shown: the input's and the output's, without their folders.
struct FileNames {
    AnsiString input;
    AnsiString output;
};

// What a message tells of a file. The comments show the words, X for the input's name and Y for
// the output's as the message names them.
enum class Reason : unsigned char {
    None,
    // The system's reason, from an error code: "Cannot open X: No such file or directory".
    OpenFailed,    // Cannot open X: ...
    ReadFailed,    // Cannot read X: ...
    WriteFailed,   // Cannot write Y: ...
    ConvertFailed, // Cannot convert X: ...
    // Cannot convert X: ...
    NotRegular,      // not a regular file
    UnknownLength,   // not a file with a known length
    EmptyFile,       // the file is empty
    EmptyInput,      // it is empty (standard input)
    TooLarge,        // larger than 4 GB
    ReplacesInput,   // its output would replace it
    AlreadyWritten,  // Y was already written from Z
    InUse,           // the conversion in progress is using it
    DecodesTooLarge, // it decodes to more than a WAV file can hold
    OutOfMemory,     // out of memory
    // Cannot read X: ...
    GotShorter, // the file got shorter while it was read
    Changed,    // the file changed while it was read
    // Cannot write Y: ...
    FolderAtOutput, // a folder has that name
    ReadOnly,       // the file is read-only
    // Of their own shape.
    WaveFile, // X is a WAV file already
    Kept,     // Skipped X: Y exists already
    // A sentence its maker worded: the window's refusal of a dropped item.
    Worded,
};

// What is done to the input, as the refusals of it name it: "Cannot convert X: ...", "Cannot
// pack X: ...".
enum class Work : unsigned char { Convert, Pack };

// A sentence of a file: its reason, worded once it is made.
class Message {
public:
    Message() = default; // none
    // code: the system's error code of the reasons that quote it.
    Message(Reason reason, const FileNames& said, int code = 0, Work work = Work::Convert);
    // The input from which Y was already written (AlreadyWritten).
    Message(Reason reason, const FileNames& said, const AnsiString& from);
    // A sentence worded by its maker.
    Message(const AnsiString& worded) : reason_(Reason::Worded), text_(worded) {}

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

// A converted file whose stream the file cut inside its last token: "X: the stream ends inside
// a token; the file may be cut short".
AnsiString CutStreamWarning(const FileNames& said);

// The closing line of a batch of more than one file in which any failed: "Done. 1 of 3 files
// failed: <the failure>", or "Done. 2 of 3 files failed.".
AnsiString FailureSummary(std::size_t failed, std::size_t files, const Message& last);
// "3 files: 1 converted, 1 skipped, 1 failed".
AnsiString CountsLine(std::size_t files, std::size_t converted, std::size_t skipped,
                      std::size_t failed);

} // namespace extract
