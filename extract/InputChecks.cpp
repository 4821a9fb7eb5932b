#include "extract/InputChecks.h"

#include <cstdio>
#include <cstring>

namespace extract {
namespace {

using batch::Reason;

// A RIFF file of form WAVE: "RIFF", its size, "WAVE".
bool isWaveFile(crt::FILE* input)
{
    unsigned char head[12];
    std::size_t got = 0;
    for (int c; got < sizeof head && (c = crt::fgetc(input)) >= 0; ++got)
        head[got] = static_cast<unsigned char>(c);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

batch::CheckedFile refused(batch::Message why)
{
    batch::CheckedFile checked;
    checked.failure = std::move(why);
    return checked;
}

} // namespace

batch::Message CheckContent(crt::FILE* input, std::int64_t length, const batch::FileNames& said,
                            bool isFile)
{
    if (length > 0xFFFFFFFFll)
        return {Reason::TooLarge, said};
    bool wave = isWaveFile(input);
    bool holdsBytes = crt::ftell(input) > 0;
    int readError = crt::errorCode(input);
    crt::fseek(input, 0, SEEK_SET);
    if (readError != 0)
        return {Reason::ReadFailed, said, readError};
    if (length == 0)
        return {holdsBytes ? Reason::UnknownLength
                           : (isFile ? Reason::EmptyFile : Reason::EmptyInput),
                said};
    if (wave)
        return {Reason::WaveFile, said};
    return {};
}

batch::CheckedFile CheckInput(const AnsiString& path, const batch::FileNames& said)
{
    batch::CheckedFile checked = batch::OpenInput(path, said, batch::Work::Convert);
    if (!checked.failure.IsEmpty())
        return checked;
    if (!crt::lengthIsKnown(crt::fileno(checked.input.get())))
        return refused({Reason::UnknownLength, said});
    batch::Message failure = CheckContent(checked.input.get(), checked.length, said, true);
    if (!failure.IsEmpty())
        return refused(failure);
    return checked;
}

} // namespace extract
