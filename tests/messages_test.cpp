// The batch's sentences, each from its reason and the names it names: the words the window,
// pcm-extract and pcm-pack show, in one table.
#include "batch/Messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace {

using batch::Message;
using batch::Reason;
using batch::Work;

TEST(Messages, EachReasonNamesItsFile)
{
    const batch::FileNames said = {"in.snd", "out.WAV"};
    struct Case {
        Message message;
        std::string text;
    } cases[] = {
        {{Reason::OpenFailed, said, ENOENT}, "Cannot open in.snd: No such file or directory"},
        {{Reason::ReadFailed, said, EIO}, "Cannot read in.snd: Input/output error"},
        {{Reason::WriteFailed, said, ENOSPC}, "Cannot write out.WAV: No space left on device"},
        {{Reason::ConvertFailed, said, EMFILE}, "Cannot convert in.snd: Too many open files"},
        {{Reason::NotRegular, said}, "Cannot convert in.snd: not a regular file"},
        {{Reason::UnknownLength, said}, "Cannot convert in.snd: not a file with a known length"},
        {{Reason::EmptyFile, said}, "Cannot convert in.snd: the file is empty"},
        {{Reason::EmptyInput, said}, "Cannot convert in.snd: it is empty"},
        {{Reason::TooLarge, said}, "Cannot convert in.snd: larger than 4 GB"},
        {{Reason::ReplacesInput, said}, "Cannot convert in.snd: its output would replace it"},
        {{Reason::OutputIsInput, said}, "Cannot convert in.snd: standard output is the same file"},
        {{Reason::OutputIsInput, said, 0, Work::Pack},
         "Cannot pack in.snd: standard output is the same file"},
        {{Reason::AlreadyWritten, said, "first.snd"},
         "Cannot convert in.snd: out.WAV was already written from first.snd"},
        {{Reason::InUse, said}, "Cannot convert in.snd: the conversion in progress is using it"},
        {{Reason::DecodesTooLarge, said},
         "Cannot convert in.snd: it decodes to more than a WAV file can hold"},
        {{Reason::OutOfMemory, said}, "Cannot convert in.snd: out of memory"},
        {{Reason::GotShorter, said}, "Cannot read in.snd: the file got shorter while it was read"},
        {{Reason::Changed, said}, "Cannot read in.snd: the file changed while it was read"},
        {{Reason::FolderAtOutput, said}, "Cannot write out.WAV: a folder has that name"},
        {{Reason::ReadOnly, said}, "Cannot write out.WAV: the file is read-only"},
        {{Reason::WaveFile, said}, "in.snd is a WAV file already"},
        {{Reason::Kept, said}, "Skipped in.snd: out.WAV exists already"},
        {{Reason::NamedTwice, said}, "Skipped in.snd: named twice"},
        {{Reason::BeingConverted, said},
         "Skipped in.snd: the conversion in progress is converting it"},
        {{Reason::SpoolFailed, said, ENOSPC},
         "Cannot read in.snd: cannot keep a copy in the temporary folder: No space left on "
         "device"},
        {{Reason::NotRegular, said, 0, Work::Pack}, "Cannot pack in.snd: not a regular file"},
        {{Reason::AlreadyWritten, said, "first.wav", Work::Pack},
         "Cannot pack in.snd: out.WAV was already written from first.wav"},
        {{Reason::LongerThanWave, said},
         "Cannot pack in.snd: longer than a WAV file of its samples holds"},
        {{Reason::NoSamples, said},
         "Cannot pack in.snd: it holds no samples, and a stream holds at least one"},
        {{Reason::StreamTooLong, said}, "Cannot pack in.snd: its stream would be 4 GiB or longer"},
        {{Reason::CheckFailed, said, "sample 3 is 0x12, not 0x13"},
         "Cannot pack in.snd: the packed stream failed its check: sample 3 is 0x12, not 0x13"},
        {{Reason::EndsEarly, said}, "Cannot read in.snd: the file ends before its last sample"},
        {{Reason::SoundReadFailed, said, "Unspecified internal error."},
         "Cannot read in.snd: Unspecified internal error."},
        {{Reason::NotASound, said, "Format not recognised."},
         "Cannot read in.snd as a sound file: Format not recognised."},
        {{Reason::NotAFileAddress, said}, "Cannot open in.snd: not the address of a file"},
        {{Reason::NotOnThisComputer, said}, "Cannot open in.snd: not a file on this computer"},
        {{Reason::NameNotInCodePage, said},
         "Cannot open in.snd: its name has characters that this system's code page lacks"},
        {{Reason::OutputExists, said}, "Cannot write out.WAV: the file exists already"},
        {{Reason::StreamNotKept, said, ENOSPC},
         "Cannot write out.WAV: cannot keep it in the temporary folder until it is proven: No "
         "space left on device"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.message, c.text);
        EXPECT_EQ(c.message.IsEmpty(), c.text.empty());
        std::ostringstream shown;
        shown << c.message;
        EXPECT_EQ(shown.str(), c.text);
    }
    EXPECT_EQ(Message(Reason::Kept, said).Why(), Reason::Kept);
    EXPECT_EQ(Message().Why(), Reason::None);
    EXPECT_EQ(batch::CutStreamWarning(said),
              "in.snd: the stream ends inside a token; the file may be cut short");
    EXPECT_EQ(batch::ClippedWarning(said, 1),
              "in.snd: 1 sample was louder than full scale and clipped");
    EXPECT_EQ(batch::ClippedWarning(said, 7),
              "in.snd: 7 samples were louder than full scale and clipped");
    EXPECT_EQ(batch::ConvertedNote(said, "44100 Hz, 2 channels, 16 bits"),
              "in.snd: converted from 44100 Hz, 2 channels, 16 bits");
    EXPECT_EQ(batch::CannotWriteStandardOutput(EPIPE), "Cannot write standard output: Broken pipe");
    EXPECT_EQ(batch::CannotReadStandardInput(EBADF),
              "Cannot read standard input: Bad file descriptor");
    EXPECT_EQ(batch::ProgressText(4), "Extracting... 40%");
    EXPECT_EQ(batch::ProgressText(0, Work::Pack), "Packing... 00%");
}

TEST(Messages, TheBatchsClosingLines)
{
    const Message last(Reason::EmptyFile, {"b.snd", "b.WAV"});
    EXPECT_EQ(batch::FailureSummary(1, 3, last),
              "Done. 1 of 3 files failed: Cannot convert b.snd: the file is empty");
    EXPECT_EQ(batch::FailureSummary(2, 2, last), "Done. 2 of 2 files failed.");
    EXPECT_EQ(batch::CountsLine(1, 0, 1, 0), "1 file: 0 converted, 1 skipped, 0 failed");
    EXPECT_EQ(batch::CountsLine(12, 9, 2, 1), "12 files: 9 converted, 2 skipped, 1 failed");
    EXPECT_EQ(batch::CountsLine(3, 2, 0, 1, Work::Pack), "3 files: 2 packed, 1 failed");
    EXPECT_EQ(batch::CountsLine(3, 1, 1, 1, Work::Pack), "3 files: 1 packed, 1 skipped, 1 failed");
}

} // namespace
