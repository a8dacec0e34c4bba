// The documents and the web page name exactly the forms of the core's tables, in their order: a
// form added to a table and not to the man page, the READMEs or the page's lists fails here.
#include "onecid/identifier.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifndef ONECID_SOURCE_DIR
#error "ONECID_SOURCE_DIR must be defined by the build"
#endif

namespace {

using namespace onecid;
using Names = std::vector<std::string>;

std::string Read(const std::string &path)
{
    std::ifstream file(std::string(ONECID_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The part of text after the first start, up to the first end after it (empty without start).
std::string Between(const std::string &text, const std::string &start, const std::string &end)
{
    std::size_t from = text.find(start);
    if (from == std::string::npos)
        return {};
    from += start.size();
    const std::size_t to = text.find(end, from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The words of text that the pattern's first group matches, each kept at its first place.
Names Words(const std::string &text, const std::string &pattern)
{
    Names names;
    const std::regex word(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        if (std::find(names.begin(), names.end(), (*it)[1].str()) == names.end())
            names.push_back((*it)[1].str());
    return names;
}

template <class FormEnum, std::size_t N>
Names NamesOf(const std::array<NamedForm<FormEnum>, N> &forms)
{
    Names names;
    for (const auto &named : forms)
        names.emplace_back(named.name);
    return names;
}

// A man page's option paragraph: from its tag to the next .TP. Its forms are the bold words of
// lower-case letters alone (options begin with \-, literals such as 0x are in parentheses).
Names ManPageForms(const std::string &option)
{
    return Words(Between(Read("packaging/onecid.1"), option, "\n.TP"), R"(\n\.BR? ([a-z]+)\b)");
}

TEST(FormNames, AreThoseOfTheManPage)
{
    EXPECT_EQ(ManPageForms(".BR \\-o \", \" \\-\\-output"), NamesOf(kOutputForms));
    EXPECT_EQ(ManPageForms(".BR \\-f \", \" \\-\\-from"), NamesOf(kInputForms));
}

TEST(FormNames, AreThoseOfTheReadme)
{
    const std::string readme = Read("README.md");
    // The row of -o in the table of options, and the sentence on FORM under it.
    const std::string output = Between(readme, "| `-o`, `--output=FORM` |", "\n");
    EXPECT_EQ(Words(output, "`([a-z]+)`"), NamesOf(kOutputForms));
    const std::string input = Between(readme, "A FORM is ", "; `-o` also");
    EXPECT_EQ(Words(input, "`([a-z]+)`"), NamesOf(kInputForms));
    // What -o takes besides them.
    const Names inputs = NamesOf(kInputForms);
    Names outputOnly;
    for (const std::string &name : NamesOf(kOutputForms))
        if (std::find(inputs.begin(), inputs.end(), name) == inputs.end())
            outputOnly.push_back(name);
    EXPECT_EQ(Words(Between(readme, "; `-o` also", ","), "`([a-z]+)`"), outputOnly);
}

TEST(FormNames, AreThoseOfTheWindowsReadme)
{
    const std::string readme = Read("packaging/README-windows.txt.in");
    // "the form to write chosen by -o (other, guid, ...)", over lines.
    EXPECT_EQ(
        Words(Between(readme, "chosen by -o (", ")"), R"(\b([a-z]+)\b)"), NamesOf(kOutputForms));
}

TEST(FormNames, AreThoseOfTheWebPage)
{
    // The page passes a form to the core as its place in these lists: the enum's value.
    const std::string engine = Read("web/engine.js");
    EXPECT_EQ(Words(Between(engine, "outputs: [", "]"), "'([a-z]+)'"), NamesOf(kOutputForms));
    EXPECT_EQ(Words(Between(engine, "froms: [", "]"), "'([a-z]+)'"), NamesOf(kInputForms));
    // And its menus offer each of them.
    const std::string page = Read("web/onecid.html.in");
    EXPECT_EQ(Words(Between(page, "<select id=\"output\">", "</select>"), "value=\"([a-z]+)\""),
        NamesOf(kOutputForms));
    EXPECT_EQ(Words(Between(page, "<select id=\"mode\">", "</select>"), "value=\"from-([a-z]+)\""),
        NamesOf(kInputForms));
}

} // namespace
