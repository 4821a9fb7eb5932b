#include "cli/Messages.h"

void Messages::Write(std::string_view text)
{
    said_ = said_ || !text.empty();
    std::fwrite(text.data(), 1, text.size(), stream_);
}

void Messages::Flush() { std::fflush(stream_); }

void Messages::Error(std::string_view text)
{
    Write(Prefixed(text) + "\n");
    Flush();
}

bool Messages::Lost() const { return std::ferror(stream_) != 0 || (reachesNoOne_ && said_); }
