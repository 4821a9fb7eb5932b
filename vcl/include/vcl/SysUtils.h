// Exceptions, file-name functions and the ANSI code page setting.
#pragma once

#include "vcl/AnsiString.h"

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

// The code page AnsiString texts are in. UTF-8 (65001) on Linux, the active code page on
// Windows; tests set 932 to run the double-byte cases.
unsigned GetAnsiCodePage();
void SetAnsiCodePage(unsigned codePage);
// Whether the byte opens a two-byte character in the current code page.
bool IsLeadByte(unsigned char byte);

// The path with its last extension replaced: everything from the last "." that stands after the
// last separator, or nothing when there is none, gives way to extension.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
// The part of the path after its last separator.
AnsiString ExtractFileName(const AnsiString& path);
// The folder part of the path, with its trailing separator; empty for a bare name.
AnsiString ExtractFilePath(const AnsiString& path);
