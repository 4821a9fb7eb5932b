// The library's sentences, each from its reason and the names it names: the words the window
// and pcm-extract show, in one table.
#include "extract/Messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace {

using extract::Message;
using extract::Reason;

TEST(Messages, EachReasonNamesItsFile)
{
    const extract::FileNames said = {"in.snd", "out.WAV"};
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
        {AnsiString("Cannot open http://x/y.snd: not a file on this computer"),
         "Cannot open http://x/y.snd: not a file on this computer"},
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
    EXPECT_EQ(Message(AnsiString("worded")).Why(), Reason::Worded);
    EXPECT_EQ(Message().Why(), Reason::None);
    EXPECT_EQ(extract::CutStreamWarning(said),
              "in.snd: the stream ends inside a token; the file may be cut short");
}

TEST(Messages, TheBatchsClosingLines)
{
    const Message last(Reason::EmptyFile, {"b.snd", "b.WAV"});
    EXPECT_EQ(extract::FailureSummary(1, 3, last),
              "Done. 1 of 3 files failed: Cannot convert b.snd: the file is empty");
    EXPECT_EQ(extract::FailureSummary(2, 2, last), "Done. 2 of 2 files failed.");
    EXPECT_EQ(extract::CountsLine(1, 0, 1, 0), "1 file: 0 converted, 1 skipped, 0 failed");
    EXPECT_EQ(extract::CountsLine(12, 9, 2, 1), "12 files: 9 converted, 2 skipped, 1 failed");
}

} // namespace
