// Exceptions, with the base's file-name functions and ANSI code page setting.
#pragma once

#include <base/AnsiString.h>
#include <base/CodePage.h>
#include <base/FileNames.h>

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message) : Message(message) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

// A form description that cannot be read: names the resource and the line.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// An operation that the object's state does not allow, such as showing a visible form modally.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A resource that is not in the executable.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};
