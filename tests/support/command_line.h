// Command lines for the converter's entry points, built as main() would get them.
#pragma once

#include <string>
#include <vector>

namespace onecid::test {

/// The arguments behind the program's name, as argc and a null-terminated argv.
class CommandLine {
public:
    explicit CommandLine(const std::vector<std::string> &args)
        : words_ { "onecid" }
    {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string &word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char **argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char *> argv_;
};

} // namespace onecid::test
