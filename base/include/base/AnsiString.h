// A reference-counted byte string in the process's ANSI code page (UTF-8 on Linux).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() noexcept = default;
    AnsiString(const char* text);
    AnsiString(const char* data, std::size_t length);
    AnsiString(std::string_view text);
    AnsiString(const std::string& text) : AnsiString(std::string_view(text)) {}
    AnsiString(const AnsiString& other) noexcept;
    AnsiString(AnsiString&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
    AnsiString& operator=(const AnsiString& other) noexcept;
    AnsiString& operator=(AnsiString&& other) noexcept;
    ~AnsiString();

    // Never null: an empty string gives "".
    const char* c_str() const noexcept { return rep_ != nullptr ? rep_->text : ""; }
    std::size_t size() const noexcept { return rep_ != nullptr ? rep_->length : 0; }
    int Length() const noexcept { return static_cast<int>(size()); }
    bool IsEmpty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {c_str(), size()}; }
    std::string str() const { return std::string(view()); }

    AnsiString& operator+=(const AnsiString& tail);
    friend AnsiString operator+(const AnsiString& head, const AnsiString& tail);
    friend bool operator==(const AnsiString& a, const AnsiString& b) noexcept
    {
        return a.view() == b.view();
    }
    friend bool operator==(const AnsiString& a, const char* b) noexcept { return a.view() == b; }

private:
    struct Rep {
        int refs;
        std::size_t length;
        char text[1];
    };
    static Rep* allocate(std::size_t length);
    void release() noexcept;

    Rep* rep_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const AnsiString& text);
