// The command line: options, their checks, the usage and version texts.
#include "options.h"

#include <array>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string>
#include <string_view>

#ifndef ONECID_VERSION
#error "ONECID_VERSION must be defined by the build"
#endif

namespace onecid::cli {
namespace {

// Numbering from 256 keeps these values above any single-byte option letter, so in the switch of
// ParseCommandLine a long-only option can't share a case with a short one.
enum LongOnly { kOptInfo = 256, kOptUpper, kOptLower, kOptVersion, kOptRowBinary };

// The third column is null throughout, which makes getopt_long return the fourth: --auto and -a
// both arrive as 'a' and share one case. The row of nulls ends the table for getopt_long, and
// loops here must test its name for null before using it.
constexpr option kLongOptions[] = {
    { "to-internal", no_argument, nullptr, 'i' },
    { "to-guid", no_argument, nullptr, 'g' },
    { "auto", no_argument, nullptr, 'a' },
    { "strict", no_argument, nullptr, 's' },
    { "in-text", no_argument, nullptr, 't' },
    { "row-binary", no_argument, nullptr, kOptRowBinary },
    { "output", required_argument, nullptr, 'o' },
    { "from", required_argument, nullptr, 'f' },
    { "info", no_argument, nullptr, kOptInfo },
    { "upper", no_argument, nullptr, kOptUpper },
    { "lower", no_argument, nullptr, kOptLower },
    { "help", no_argument, nullptr, 'h' },
    { "version", no_argument, nullptr, kOptVersion },
    { nullptr, 0, nullptr, 0 },
};

// Leaves form as it was when no entry has that name; the caller then builds the message with
// UnknownForm from the same table.
template <class Form, std::size_t N>
bool ParseForm(const char *name, const std::array<NamedForm<Form>, N> &forms, Form &form)
{
    const std::optional<Form> named = FormNamed(forms, name);
    if (named)
        form = *named;
    return named.has_value();
}

// "unknown output form 'x' (other, guid, ...)".
template <class Form, std::size_t N>
std::string UnknownForm(
    const char *what, const char *name, const std::array<NamedForm<Form>, N> &forms)
{
    std::string message = std::string("unknown ") + what + " form '" + name + "' (";
    for (std::size_t i = 0; i < N; ++i)
        message += (i > 0 ? ", " : "") + std::string(forms[i].name);
    return message + ")";
}

// The forms as the usage text lists them: "a, b (note) or c (note)".
template <class Form, std::size_t N>
std::string FormList(const std::array<NamedForm<Form>, N> &forms)
{
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        // With three forms the separators are nothing, ", " and " or "; with two, nothing and " or
        // ".
        list += i == 0 ? "" : i + 1 < N ? ", " : " or ";
        list += forms[i].name;
        if (!forms[i].note.empty())
            list += std::string(" (") + std::string(forms[i].note) + ")";
    }
    return list;
}

// An option's lines in the usage text: the option, then its words from column 22 on, wrapped
// so that no line is longer than 80 characters.
std::string OptionLines(std::string_view option, std::string_view words)
{
    constexpr std::size_t kColumn = 22;
    constexpr std::size_t kWidth = 80;
    std::string lines(option);
    // Pads to the column where the words start: "  -f, --from=FORM" has 17 characters and gets 5
    // spaces. An option text longer than 22 characters would be cut here.
    lines.resize(kColumn, ' ');
    std::size_t lineStart = 0;
    bool atStart = true;
    while (!words.empty()) {
        const std::size_t space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        // Drops the word and the one space after it; the last word has no space, so everything
        // goes and the loop ends.
        words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
        // The 1 is the space before the word: at 74 characters a word of 5 still fits (80), one of
        // 6 wraps. The atStart test keeps a word wider than the column from leaving a blank line
        // before it; such a word runs past the limit instead.
        if (!atStart && lines.size() - lineStart + 1 + word.size() > kWidth) {
            lines += '\n';
            // Taken after the line feed, so that the length of the new line doesn't count it.
            lineStart = lines.size();
            lines.append(kColumn, ' ');
            atStart = true;
        }
        if (!atStart)
            lines += ' ';
        lines += word;
        atStart = false;
    }
    return lines + '\n';
}

// The two form lists come from the tables that ParseForm searches, so a form added there shows up
// here too. The other lines are wrapped by hand and must keep to the same column 22.
std::string MakeUsageText()
{
    return std::string(
               "usage: onecid [OPTION]... [ID]...\n"
               "Converts each ID, or each line of standard input, between a GUID\n"
               "(a8370030-4881-94cd-11d9-f4f79f2cc0e1) and the 1C:Enterprise 8 internal\n"
               "identifier (11d9f4f79f2cc0e194cd4881a8370030), one output line per input.\n"
               "\n"
               "  -a, --auto          recognise each input by its shape (default): GUID, {GUID},\n"
               "                      urn:uuid:GUID, guid'GUID', 32 hex digits, 0x..., \\x...,\n"
               "                      N:GUID, N:hex, e1cib/...?ref=hex links\n"
               "  -i, --to-internal   treat every input as a GUID\n"
               "  -g, --to-guid       treat every input as an internal identifier\n"
               "  -s, --strict        with -i or -g: report inputs that are not of that form\n")
        + OptionLines("  -f, --from=FORM",
            "read every input as exactly FORM and report the others: " + FormList(kInputForms))
        + "  -t, --in-text       replace every identifier found in the text\n"
          "      --row-binary    with -t: read and write ClickHouse RowBinary strings (each\n"
          "                      value's length, then its bytes) instead of text\n"
        + OptionLines("  -o, --output=FORM", FormList(kOutputForms))
        + "      --info          describe each identifier: forms, version, variant, time\n"
          "      --upper         write identifiers in upper case\n"
          "      --lower         write identifiers in lower case\n"
          "  -h, --help          print this help and exit\n"
          "      --version       print the version and exit\n"
          "\n"
          "Inputs that cannot be converted are written unchanged and reported on standard\n"
          "error. Exit status: 0 if every input converted, 1 if some input was reported,\n"
          "2 on a usage, read or write error.\n";
}

// getopt_long leaves optopt 0 for an unknown long option and sets it to the option's value for
// a long option, perhaps abbreviated, given a value it does not take; an unknown short option is
// in optopt itself, and the word at hand may then be an earlier one.
bool IsValueForFlag(const char *word, int optopt)
{
    if (std::strncmp(word, "--", 2) != 0 || optopt == 0)
        return false;
    const std::string_view name = std::string_view(word + 2).substr(0, std::strcspn(word + 2, "="));
    // Compares by prefix, as abbreviations are allowed, and lets optopt pick among several
    // matches: "--up=x" gives the name "up", which fits "upper", whose value is kOptUpper.
    for (const option &entry : kLongOptions)
        if (entry.name != nullptr && std::string_view(entry.name).substr(0, name.size()) == name
            && entry.val == optopt)
            return true;
    return false;
}

// getopt_long also leaves optopt 0 for an abbreviation of several long options; names them as
// getopt_long itself would, or returns an empty string when word is no such abbreviation.
std::string Ambiguity(const char *word)
{
    if (std::strncmp(word, "--", 2) != 0)
        return {};
    const std::string_view name = std::string_view(word + 2).substr(0, std::strcspn(word + 2, "="));
    std::string candidates;
    int count = 0;
    for (const option &entry : kLongOptions) {
        if (entry.name == nullptr || !std::string_view(entry.name).starts_with(name))
            continue;
        // A name written in full is never ambiguous, even if a longer option begins with it.
        if (entry.name == name)
            return {};
        candidates += std::string(" '--") + entry.name + "'";
        ++count;
    }
    // One candidate or none is no ambiguity, and the caller reports an unknown option. "--in" has
    // two, in table order: '--in-text' '--info'.
    if (count < 2)
        return {};
    return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + candidates;
}

// Starts from a fresh Command, so options parsed before the error are dropped.
Command Error(std::string message)
{
    Command command;
    command.action = Command::UsageError;
    command.error = std::move(message);
    return command;
}

} // namespace

// Works through getopt_long's global state (optind, optopt, optarg), so two parses must not run at
// the same time.
Command ParseCommandLine(int argc, char **argv)
{
    Command command;
    Options &options = command.options;
    bool outputGiven = false;
    // Silences getopt_long's own messages; errors go back in Command::error instead.
    opterr = 0;
    optind = 0; // 0, not 1: a full restart, dropping what an earlier parse left behind
    for (;;) {
        // The leading ':' makes a missing argument come back as ':' rather than '?', so the two
        // get different messages.
        const int c = getopt_long(argc, argv, ":igasto:f:h", kLongOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'i':
            // The direction is a single value, so the last of -i, -g, -a and -f wins: "-i -g"
            // converts to GUIDs.
            options.direction = Direction::ToInternal;
            break;
        case 'g':
            options.direction = Direction::ToGuid;
            break;
        case 'a':
            options.direction = Direction::Auto;
            break;
        case 's':
            options.strict = true;
            break;
        case 't':
            options.inText = true;
            break;
        case 'o':
            if (!ParseForm(optarg, kOutputForms, options.output))
                return Error(UnknownForm("output", optarg, kOutputForms));
            // Kept apart from options.output, whose value can't tell whether -o was given.
            outputGiven = true;
            break;
        case 'f':
            if (!ParseForm(optarg, kInputForms, options.from))
                return Error(UnknownForm("input", optarg, kInputForms));
            options.direction = Direction::From;
            break;
        case kOptRowBinary:
            options.rowBinary = true;
            break;
        case kOptInfo:
            options.info = true;
            break;
        case kOptUpper:
            options.letterCase = LetterCase::Upper;
            break;
        case kOptLower:
            options.letterCase = LetterCase::Lower;
            break;
        case 'h':
            // Returns before the combination checks below, so --help works beside options that
            // conflict; a bad option earlier on the line is still reported first.
            command.action = Command::Help;
            return command;
        case kOptVersion:
            command.action = Command::Version;
            return command;
        case ':':
            // mingw-w64's getopt_long, BSD's, answers ':' for a flag given a value too.
            if (!std::strchr(argv[optind - 1], '=') || !IsValueForFlag(argv[optind - 1], optopt))
                return Error(std::string("option '") + argv[optind - 1] + "' needs an argument");
            [[fallthrough]];
        default:
            // Must come before the short-option message: for "--auto=1" optopt is 'a', which would
            // otherwise be reported as an unknown option '-a'.
            if (IsValueForFlag(argv[optind - 1], optopt)) {
                const std::string word = argv[optind - 1];
                return Error("option '" + word.substr(0, word.find('=')) + "' takes no value");
            }
            if (optopt == 0) {
                if (std::string ambiguous = Ambiguity(argv[optind - 1]); !ambiguous.empty())
                    return Error(std::move(ambiguous));
                return Error(std::string("unknown option '") + argv[optind - 1] + "'");
            }
            // Names the letter, not the word: in "-xi" only x is unknown, and getopt_long is still
            // inside that word.
            return Error(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
        }
    }
    // The checks wait until all options are read, so their order on the command line doesn't
    // matter; the first conflict found is the one reported.
    const bool fixed = IsFixed(options.direction);
    if (options.direction == Direction::From && options.inText)
        return Error("--from cannot be combined with --in-text");
    // In text, -i and -g only choose the direction: what they find may go out in any form.
    if (outputGiven && fixed && !options.inText)
        return Error("--output cannot be combined with --to-internal or --to-guid");
    if (options.strict && options.inText)
        return Error("--strict cannot be combined with --in-text");
    // --from passes as well, although the message names only the other two.
    if (options.strict && !fixed && options.direction != Direction::From)
        return Error("--strict needs --to-internal or --to-guid");
    if (options.info && (options.inText || outputGiven))
        return Error("--info cannot be combined with --in-text or --output");
    if (options.rowBinary && !options.inText)
        return Error("--row-binary needs --in-text");
    // After the loop optind is the first word that is no option, so anything left is an ID.
    if (options.rowBinary && optind < argc)
        return Error("--row-binary reads standard input and takes no ID");
    // Copies the words, so the Command doesn't depend on argv. After "--" this includes words that
    // begin with a dash.
    for (int i = optind; i < argc; ++i)
        options.ids.emplace_back(argv[i]);
    return command;
}

// The text is static, so the pointer stays valid between calls and the caller must not free it.
const char *UsageText()
{
    // The form options' lines are made from the core's tables, once.
    static const std::string text = MakeUsageText();
    return text.c_str();
}

const char *VersionText()
{
    // Adjacent literals are joined at compile time, so ONECID_VERSION has to be defined as a
    // quoted string.
    return "onecid " ONECID_VERSION "\n";
}

} // namespace onecid::cli
