#include "batch/Messages.h"

#include <crt/files.h>

#include <ostream>

namespace batch {
namespace {

AnsiString cannot(const char* verb, const AnsiString& name, const AnsiString& why)
{
    return "Cannot " + AnsiString(verb) + " " + name + ": " + why;
}

AnsiString wordingOf(Reason reason, const FileNames& said, int code, const AnsiString& quoted,
                     Work work)
{
    const char* done = work == Work::Pack ? "pack" : "convert";
    const AnsiString& x = said.input;
    const AnsiString& y = said.output;
    switch (reason) {
    case Reason::None:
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
    case Reason::OutputIsInput:
        return cannot(done, x, "standard output is the same file");
    case Reason::AlreadyWritten:
        return cannot(done, x, y + " was already written from " + quoted);
    case Reason::InUse:
        return cannot(done, x, "the conversion in progress is using it");
    case Reason::DecodesTooLarge:
        return cannot(done, x, "it decodes to more than a WAV file can hold");
    case Reason::OutOfMemory:
        return cannot(done, x, "out of memory");
    case Reason::LongerThanWave:
        return cannot("pack", x, "longer than a WAV file of its samples holds");
    case Reason::NoSamples:
        return cannot("pack", x, "it holds no samples, and a stream holds at least one");
    case Reason::StreamTooLong:
        return cannot("pack", x, "its stream would be 4 GiB or longer");
    case Reason::CheckFailed:
        return cannot("pack", x, "the packed stream failed its check: " + quoted);
    case Reason::GotShorter:
        return cannot("read", x, "the file got shorter while it was read");
    case Reason::Changed:
        return cannot("read", x, "the file changed while it was read");
    case Reason::EndsEarly:
        return cannot("read", x, "the file ends before its last sample");
    case Reason::SoundReadFailed:
        return cannot("read", x, quoted);
    case Reason::SpoolFailed:
        return cannot("read", x,
                      "cannot keep a copy in the temporary folder: " +
                          AnsiString(crt::errorText(code)));
    case Reason::NotASound:
        return cannot("read", x + " as a sound file", quoted);
    case Reason::NotAFileAddress:
        return cannot("open", x, "not the address of a file");
    case Reason::NotOnThisComputer:
        return cannot("open", x, "not a file on this computer");
    case Reason::NameNotInCodePage:
        return cannot("open", x, "its name has characters that this system's code page lacks");
    case Reason::FolderAtOutput:
        return cannot("write", y, "a folder has that name");
    case Reason::ReadOnly:
        return cannot("write", y, "the file is read-only");
    case Reason::OutputExists:
        return cannot("write", y, "the file exists already");
    case Reason::StreamNotKept:
        return cannot("write", y,
                      "cannot keep it in the temporary folder until it is proven: " +
                          AnsiString(crt::errorText(code)));
    case Reason::WaveFile:
        return x + " is a WAV file already";
    case Reason::Kept:
        return "Skipped " + x + ": " + y + " exists already";
    case Reason::NamedTwice:
        return "Skipped " + x + ": named twice";
    case Reason::BeingConverted:
        return "Skipped " + x + ": the conversion in progress is converting it";
    }
    return AnsiString();
}

AnsiString number(std::uint64_t n) { return AnsiString(std::to_string(n)); }

} // namespace

Message::Message(Reason reason, const FileNames& said, int code, Work work)
    : reason_(reason), text_(wordingOf(reason, said, code, AnsiString(), work))
{}

Message::Message(Reason reason, const FileNames& said, const AnsiString& quoted, Work work)
    : reason_(reason), text_(wordingOf(reason, said, 0, quoted, work))
{}

std::ostream& operator<<(std::ostream& out, const Message& message)
{
    return out << message.Text();
}

AnsiString CannotWriteStandardOutput(int code)
{
    return cannot("write", "standard output", crt::errorText(code));
}

AnsiString CannotReadStandardInput(int code)
{
    return cannot("read", "standard input", crt::errorText(code));
}

AnsiString CutStreamWarning(const FileNames& said)
{
    return said.input + ": the stream ends inside a token; the file may be cut short";
}

AnsiString ClippedWarning(const FileNames& said, std::uint64_t clipped)
{
    return said.input + ": " + number(clipped) + (clipped == 1 ? " sample was" : " samples were") +
           " louder than full scale and clipped";
}

AnsiString ConvertedNote(const FileNames& said, const AnsiString& format)
{
    return said.input + ": converted from " + format;
}

std::string ProgressText(int tenth, Work work)
{
    std::string_view word = work == Work::Pack ? kPackingWord : kExtractingWord;
    return std::string(word) + " " + std::to_string(tenth) + "0%";
}

AnsiString FailureSummary(std::size_t failed, std::size_t files, const Message& last)
{
    AnsiString summary = "Done. " + number(failed) + " of " + number(files) + " files failed";
    return failed == 1 ? summary + ": " + last.Text() : summary + ".";
}

AnsiString CountsLine(std::size_t files, std::size_t converted, std::size_t skipped,
                      std::size_t failed, Work work)
{
    AnsiString counted = number(files) + (files == 1 ? " file: " : " files: ");
    if (work == Work::Pack && skipped == 0)
        return counted + number(converted) + " packed, " + number(failed) + " failed";
    if (work == Work::Pack)
        return counted + number(converted) + " packed, " + number(skipped) + " skipped, " +
               number(failed) + " failed";
    return counted + number(converted) + " converted, " + number(skipped) + " skipped, " +
           number(failed) + " failed";
}

} // namespace batch
