// The form reader: text form descriptions (`object Name: TClass`, `Property = value` lines and
// nested objects up to `end`; values are integers, strings ('quoted' parts and #code points,
// joined by +), identifiers, sets [a, b] and binary data {hex}) read into a form. The parser
// (FormParser.cpp) turns the text into objects, the builder (FormBuilder.cpp) the objects into
// the form's state and controls.
#pragma once

#include <base/AnsiString.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TCustomForm;

struct FormIdentifier {
    std::string name;
};
struct FormSet {
    std::vector<std::string> names;
};
using FormBinary = std::vector<std::uint8_t>;
using FormValueData = std::variant<long long, AnsiString, FormIdentifier, FormSet, FormBinary>;

struct FormProperty {
    std::string name;
    FormValueData value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<std::unique_ptr<FormObject>> children;
};

// The parser: a whole description; raises EReadError naming the resource and the line.
std::unique_ptr<FormObject> ParseFormDescription(std::string_view resource, std::string_view text);

// The builder: the form's properties and controls from the parsed description.
void BuildForm(TCustomForm& form, std::string_view resource, const FormObject& root);

// Both: the form from its description's text.
void ReadForm(TCustomForm& form, std::string_view resource, std::string_view text);
