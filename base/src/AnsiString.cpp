#include "base/AnsiString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

AnsiString::Rep* AnsiString::allocate(std::size_t length)
{
    void* memory = std::malloc(offsetof(Rep, text) + length + 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    Rep* rep = static_cast<Rep*>(memory);
    rep->refs = 1;
    rep->length = length;
    rep->text[length] = '\0';
    return rep;
}

AnsiString::AnsiString(const char* text)
    : AnsiString(text != nullptr ? std::string_view(text) : std::string_view())
{}

AnsiString::AnsiString(const char* data, std::size_t length)
    : AnsiString(std::string_view(data, length))
{}

AnsiString::AnsiString(std::string_view text)
{
    if (text.empty())
        return;
    rep_ = allocate(text.size());
    std::memcpy(rep_->text, text.data(), text.size());
}

AnsiString::AnsiString(const AnsiString& other) noexcept : rep_(other.rep_)
{
    if (rep_ != nullptr)
        ++rep_->refs;
}

AnsiString& AnsiString::operator=(const AnsiString& other) noexcept
{
    // Taken before the release: other may be this string, or share its text.
    Rep* incoming = other.rep_;
    if (incoming != nullptr)
        ++incoming->refs;
    release();
    rep_ = incoming;
    return *this;
}

AnsiString& AnsiString::operator=(AnsiString&& other) noexcept
{
    if (this != &other) {
        release();
        rep_ = other.rep_;
        other.rep_ = nullptr;
    }
    return *this;
}

AnsiString::~AnsiString() { release(); }

void AnsiString::release() noexcept
{
    if (rep_ != nullptr && --rep_->refs == 0)
        std::free(rep_);
    rep_ = nullptr;
}

AnsiString& AnsiString::operator+=(const AnsiString& tail)
{
    *this = *this + tail;
    return *this;
}

AnsiString operator+(const AnsiString& head, const AnsiString& tail)
{
    if (tail.IsEmpty())
        return head;
    if (head.IsEmpty())
        return tail;
    AnsiString joined;
    joined.rep_ = AnsiString::allocate(head.size() + tail.size());
    std::memcpy(joined.rep_->text, head.c_str(), head.size());
    std::memcpy(joined.rep_->text + head.size(), tail.c_str(), tail.size());
    return joined;
}

std::ostream& operator<<(std::ostream& out, const AnsiString& text) { return out << text.view(); }
