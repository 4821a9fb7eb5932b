#include "extract/Messages.h"

#include <crt/files.h>

#include <ostream>

namespace extract {
namespace {

AnsiString cannot(const char* verb, const AnsiString& name, const char* why)
{
    return "Cannot " + AnsiString(verb) + " " + name + ": " + why;
}

AnsiString wordingOf(Reason reason, const FileNames& said, int code, const AnsiString& from,
                     Work work = Work::Convert)
{
    const char* done = work == Work::Pack ? "pack" : "convert";
    const AnsiString& x = said.input;
    const AnsiString& y = said.output;
    switch (reason) {
    case Reason::None:
    case Reason::Worded:
        break;
    case Reason::OpenFailed:
        return cannot("open", x, crt::errorText(code));
    case Reason::ReadFailed:
        return cannot("read", x, crt::errorText(code));
    case Reason::WriteFailed:
        return cannot("write", y, crt::errorText(code));
    case Reason::ConvertFailed:
        return cannot(done, x, crt::errorText(code));
    case Reason::NotRegular:
        return cannot(done, x, "not a regular file");
    case Reason::UnknownLength:
        return cannot(done, x, "not a file with a known length");
    case Reason::EmptyFile:
        return cannot(done, x, "the file is empty");
    case Reason::EmptyInput:
        return cannot(done, x, "it is empty");
    case Reason::TooLarge:
        return cannot(done, x, "larger than 4 GB");
    case Reason::ReplacesInput:
        return cannot(done, x, "its output would replace it");
    case Reason::AlreadyWritten:
        return "Cannot " + AnsiString(done) + " " + x + ": " + y + " was already written from " +
               from;
    case Reason::InUse:
        return cannot(done, x, "the conversion in progress is using it");
    case Reason::DecodesTooLarge:
        return cannot(done, x, "it decodes to more than a WAV file can hold");
    case Reason::OutOfMemory:
        return cannot(done, x, "out of memory");
    case Reason::GotShorter:
        return cannot("read", x, "the file got shorter while it was read");
    case Reason::Changed:
        return cannot("read", x, "the file changed while it was read");
    case Reason::FolderAtOutput:
        return cannot("write", y, "a folder has that name");
    case Reason::ReadOnly:
        return cannot("write", y, "the file is read-only");
    case Reason::WaveFile:
        return x + " is a WAV file already";
    case Reason::Kept:
        return "Skipped " + x + ": " + y + " exists already";
    }
    return AnsiString();
}

AnsiString number(std::size_t n) { return AnsiString(std::to_string(n)); }

} // namespace

Message::Message(Reason reason, const FileNames& said, int code, Work work)
    : reason_(reason), text_(wordingOf(reason, said, code, AnsiString(), work))
{}

Message::Message(Reason reason, const FileNames& said, const AnsiString& from)
    : reason_(reason), text_(wordingOf(reason, said, 0, from))
{}

std::ostream& operator<<(std::ostream& out, const Message& message)
{
    return out << message.Text();
}

AnsiString CutStreamWarning(const FileNames& said)
{
    return said.input + ": the stream ends inside a token; the file may be cut short";
}

AnsiString FailureSummary(std::size_t failed, std::size_t files, const Message& last)
{
    AnsiString summary = "Done. " + number(failed) + " of " + number(files) + " files failed";
    return failed == 1 ? summary + ": " + last.Text() : summary + ".";
}

AnsiString CountsLine(std::size_t files, std::size_t converted, std::size_t skipped,
                      std::size_t failed)
{
    return number(files) + (files == 1 ? " file: " : " files: ") + number(converted) +
           " converted, " + number(skipped) + " skipped, " + number(failed) + " failed";
}

} // namespace extract
