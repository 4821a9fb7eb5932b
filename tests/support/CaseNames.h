// Names for the cases of parameterised tests.
#pragma once

#include <cctype>
#include <string>

// Names a case of a parameterised test after its name field, letters and digits kept, the rest
// made "_".
struct NameFromCase {
    template <class Info> std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
