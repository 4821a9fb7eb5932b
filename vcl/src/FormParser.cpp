#include "Unicode.h"
#include "vcl/FormReader.h"
#include "vcl/SysUtils.h"

#include <cctype>

namespace {

class FormParser {
public:
    FormParser(std::string_view resource, std::string_view text) : resource_(resource), text_(text)
    {}

    std::unique_ptr<FormObject> parseDocument()
    {
        skipSpace();
        auto root = parseObject();
        skipSpace();
        if (pos_ < text_.size())
            fail("text after the final end");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw EReadError(
            AnsiString(std::string(resource_) + " line " + std::to_string(line_) + ": " + what));
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpace()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) {
            if (peek() == '\n')
                ++line_;
            ++pos_;
        }
    }

    // Spaces and tabs only: a value ends at the end of its line.
    void skipBlanks()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == '\r')
            ++pos_;
    }

    static bool isNameChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    }

    std::string word()
    {
        std::size_t start = pos_;
        while (!atEnd() && isNameChar(peek()))
            ++pos_;
        if (start == pos_)
            fail("a name was expected");
        return std::string(text_.substr(start, pos_ - start));
    }

    void expect(char c, const char* what)
    {
        skipBlanks();
        if (peek() != c)
            fail(std::string("'") + c + "' expected " + what);
        ++pos_;
    }

    std::unique_ptr<FormObject> parseObject()
    {
        if (++depth_ > kMaxDepth)
            fail("objects are nested too deep");
        auto object = std::make_unique<FormObject>();
        object->line = line_;
        if (word() != "object")
            fail("'object' expected");
        skipBlanks();
        object->name = word();
        expect(':', "after the object name");
        skipBlanks();
        object->className = word();
        for (;;) {
            skipSpace();
            if (atEnd())
                fail("'end' missing for object " + object->name);
            std::size_t mark = pos_;
            int markLine = line_;
            std::string name = word();
            if (name == "end") {
                --depth_;
                return object;
            }
            if (name == "object") {
                pos_ = mark;
                line_ = markLine;
                object->children.push_back(parseObject());
                continue;
            }
            expect('=', ("after property " + name).c_str());
            skipBlanks();
            FormProperty property{name, parseValue(), markLine};
            object->properties.push_back(std::move(property));
            skipBlanks();
            if (!atEnd() && peek() != '\n')
                fail("unexpected text after the value of " + name);
        }
    }

    FormValueData parseValue()
    {
        char c = peek();
        if (c == '\'' || c == '#')
            return parseString();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
            return parseInteger();
        if (c == '[')
            return parseSet();
        if (c == '{')
            return parseBinary();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            return FormIdentifier{word()};
        fail("a value was expected");
    }

    long long parseInteger()
    {
        std::size_t start = pos_;
        if (peek() == '-')
            ++pos_;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            ++pos_;
        std::string digits(text_.substr(start, pos_ - start));
        if (digits == "-" || digits.size() > 12)
            fail("a bad number " + digits);
        return std::stoll(digits);
    }

    // 'quoted' parts with '' for a quote, #n code points, and + joining parts across lines.
    AnsiString parseString()
    {
        std::u32string codePoints;
        for (;;) {
            if (peek() == '\'') {
                ++pos_;
                for (;;) {
                    if (atEnd() || peek() == '\n')
                        fail("a string is not closed");
                    if (peek() == '\'') {
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            codePoints += U'\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    std::size_t used = 0;
                    char32_t cp = DecodeUtf8(text_.substr(pos_), used);
                    if (used == 0)
                        fail("a string holds bytes that are not UTF-8");
                    codePoints += cp;
                    pos_ += used;
                }
            } else if (peek() == '#') {
                ++pos_;
                std::size_t start = pos_;
                while (std::isdigit(static_cast<unsigned char>(peek())))
                    ++pos_;
                std::string digits(text_.substr(start, pos_ - start));
                if (digits.empty() || digits.size() > 7 || std::stol(digits) > 0x10FFFF)
                    fail("a bad character code #" + digits);
                codePoints += static_cast<char32_t>(std::stol(digits));
            } else {
                break;
            }
            std::size_t mark = pos_;
            int markLine = line_;
            skipBlanks();
            if (peek() == '+') {
                ++pos_;
                skipSpace();
                if (peek() != '\'' && peek() != '#')
                    fail("a string part is expected after +");
            } else {
                pos_ = mark;
                line_ = markLine;
            }
        }
        return AnsiFromCodePoints(codePoints);
    }

    FormSet parseSet()
    {
        FormSet set;
        ++pos_;
        skipBlanks();
        if (peek() == ']') {
            ++pos_;
            return set;
        }
        for (;;) {
            skipBlanks();
            set.names.push_back(word());
            skipBlanks();
            if (peek() == ']') {
                ++pos_;
                return set;
            }
            expect(',', "between set members");
        }
    }

    FormBinary parseBinary()
    {
        FormBinary bytes;
        ++pos_;
        int high = -1;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail("binary data is not closed");
            char c = peek();
            ++pos_;
            if (c == '}')
                break;
            int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                         : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                         : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                     : -1;
            if (nibble < 0)
                fail("binary data holds a character that is not hexadecimal");
            if (high < 0) {
                high = nibble;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
                high = -1;
            }
        }
        if (high >= 0)
            fail("binary data has an odd number of digits");
        return bytes;
    }

    std::string_view resource_;
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int depth_ = 0;
    static constexpr int kMaxDepth = 32;
};

} // namespace

std::unique_ptr<FormObject> ParseFormDescription(std::string_view resource, std::string_view text)
{
    return FormParser(resource, text).parseDocument();
}
