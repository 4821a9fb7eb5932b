// The command line read as the programs read it: options GNU style, the operands that stand for
// files, and on Windows the words as the C runtime splits them, with the wildcards the program
// expands itself.
#include "cli/CommandLine.h"
#include "cli/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::vector<Argument> words(std::initializer_list<const char*> texts)
{
    std::vector<Argument> arguments;
    for (const char* text : texts)
        arguments.push_back({text, false});
    return arguments;
}

std::vector<std::string> files(const CommandLine& line)
{
    std::vector<std::string> names;
    for (const AnsiString& file : line.files)
        names.push_back(file.str());
    return names;
}

// What a right command line asks for: the action, the files in their order and the options,
// each of -n, -q and -c named by its letter when it is on.
TEST(CommandLine, WhatItAsksFor)
{
    using Action = CommandLine::Action;
    struct Case {
        std::vector<Argument> arguments;
        Action action;
        std::vector<std::string> files = {};
        const char* outputFolder = "";
        std::string on = "";
    } cases[] = {
        {words({"-nq", "--out=w", "a.snd", "--", "-b.snd"}),
         Action::Convert,
         {"a.snd", "-b.snd"},
         "w",
         "nq"},
        {words({"-n", "-ow", "a.snd", "b.snd"}), Action::Convert, {"a.snd", "b.snd"}, "w", "n"},
        {words({"-qn", "--output-dir", "w", "a.snd"}), Action::Convert, {"a.snd"}, "w", "nq"},
        {words({"--", "-q"}), Action::Convert, {"-q"}},
        {words({"-"}), Action::Convert, {"-"}, "", "c"},
        {words({"--std", "x.snd"}), Action::Convert, {"x.snd"}, "", "c"},
        {words({"--help"}), Action::Help},
        {words({"-qh"}), Action::Help},
        {words({"a.snd", "-h", "--bogus"}), Action::Help},
        {words({"--version"}), Action::Version},
        {words({"--vers"}), Action::Version},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const Argument& word : c.arguments)
            line += " " + word.text;
        SCOPED_TRACE(line);
        CommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << parsed.error;
        if (c.action != Action::Convert)
            continue;
        EXPECT_EQ(files(parsed), c.files);
        EXPECT_EQ(parsed.outputFolder, c.outputFolder);
        EXPECT_EQ(parsed.keepExisting, c.on.find('n') != std::string::npos);
        EXPECT_EQ(parsed.quiet, c.on.find('q') != std::string::npos);
        EXPECT_EQ(parsed.toStandardOutput, c.on.find('c') != std::string::npos);
    }
}

TEST(CommandLine, WhatIsWrong)
{
    struct Case {
        std::vector<Argument> arguments;
        std::string error;
    } cases[] = {
        {words({}), "no file given"},
        {words({"-q"}), "no file given"},
        {words({"-c", "a", "b"}), "option -c takes one file, not 2"},
        {words({"-c", "a", "a"}), "option -c takes one file, not 2"},
        {words({"-c", "-o", "w", "a"}), "options -c and -o exclude each other"},
        {words({"-", "a"}), "- (standard input) is converted alone, to standard output"},
        {words({"-nq", "--out=w", "a.snd", "--", "-b.snd", "-"}),
         "- (standard input) is converted alone, to standard output"},
        {words({"-o", "w", "-"}), "- (standard input) is converted alone, to standard output"},
        {words({"--qu=1", "a"}), "option --quiet takes no value"},
        {words({"--quiet=yes", "a"}), "option --quiet takes no value"},
        {words({"-o"}), "option -o needs a value"},
        {words({"a", "-o"}), "option -o needs a value"},
        {words({"--output-dir=", "a"}), "the output folder is empty"},
        {words({"--bogus", "a"}), "unknown option --bogus"},
        {words({"-x", "a"}), "unknown option -x"},
        // A character of several bytes is named whole; an option's other bytes are escaped.
        {words({"--\x1B[2J"}), "unknown option --\\x1B[2J"},
        {words({"--\x1B]0;PWNED\x07.snd", "a"}), "unknown option --\\x1B]0;PWNED\\x07.snd"},
        {words({"-\xC3\xA9", "a"}), "unknown option -\xC3\xA9"},
        {words({"-q\xC3\xA9"}), "unknown option -\xC3\xA9"},
        {words({"-n\xC3", "a"}), "unknown option -\\xC3"},
        {words({"-\xE6\x97\xA5x"}), "unknown option -\xE6\x97\xA5"},
        {words({"-\x9B"}), "unknown option -\\x9B"},
        {words({"/?"}), ""}, // a file of that name here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action,
                  c.error.empty() ? CommandLine::Action::Convert : CommandLine::Action::Wrong);
        EXPECT_EQ(line.error, c.error);
    }
}

// On Windows "/?" asks for help, and the program expands the wildcards of the FILE operands
// only: what it expands is never taken for an option, and an option's value is not expanded.
TEST(CommandLine, WindowsRules)
{
    CommandLineRules rules;
    rules.slashQuestionAsksHelp = true;
    rules.expand = [](const Argument& word) {
        return std::vector<AnsiString>{AnsiString("-q.snd"), AnsiString(word.text + "!")};
    };
    EXPECT_EQ(ParseCommandLine(words({"/?"}), rules).action, CommandLine::Action::Help);
    EXPECT_EQ(ParseCommandLine(words({"a", "/?", "--bogus"}), rules).action,
              CommandLine::Action::Help);
    EXPECT_EQ(ParseCommandLine(words({"--", "/?"}), rules).action, CommandLine::Action::Convert);

    std::vector<Argument> arguments = {
        {"-o", false}, {"o?t", true}, {"*.snd", true}, {"b*.snd", false}};
    CommandLine line = ParseCommandLine(arguments, rules);
    EXPECT_EQ(line.action, CommandLine::Action::Convert) << line.error;
    EXPECT_EQ(line.outputFolder, "o?t");
    EXPECT_FALSE(line.quiet);
    EXPECT_EQ(files(line), (std::vector<std::string>{"-q.snd", "*.snd!", "b*.snd"}));
}

TEST(WindowsCommandLine, SplitsAsTheRuntimeDoes)
{
    struct Case {
        std::wstring line;
        std::vector<std::wstring> texts;
        std::vector<bool> wildcards;
    } cases[] = {
        {L"pcm-extract.exe a.snd  b.snd", {L"a.snd", L"b.snd"}, {false, false}},
        {L"\"C:\\Program Files\\p.exe\" \"a b.snd\"\tc", {L"a b.snd", L"c"}, {false, false}},
        {L"p *.snd \"*.dat\" x\"*\".snd ?",
         {L"*.snd", L"*.dat", L"x*.snd", L"?"},
         {true, false, false, true}},
        {L"p a\\\\\\\"b c\\\\\"d e\"", {L"a\\\"b", L"c\\d e"}, {false, false}},
        {L"p C:\\dir\\ \"C:\\dir\\\\\"", {L"C:\\dir\\", L"C:\\dir\\"}, {false, false}},
        {L"p \"say \"\"hi\"\"\" \"\"", {L"say \"hi\"", L""}, {false, false}},
        {L"p", {}, {}},
        {L"\"p.exe\"-q x", {L"x"}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        std::vector<WideArgument> split = SplitWindowsCommandLine(c.line);
        std::vector<std::wstring> texts;
        std::vector<bool> wildcards;
        for (const WideArgument& word : split) {
            texts.push_back(word.text);
            wildcards.push_back(word.wildcards);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(wildcards, c.wildcards);
    }
}

} // namespace
