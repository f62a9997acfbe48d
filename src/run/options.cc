#include "run/options.h"

#include <algorithm>

#include "platform/file_names.h"

namespace tarnweld {
namespace {

bool is_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

}  // namespace

CommandOptions parse_options(std::span<const std::string> words,
                             std::span<const std::string_view> system_help_words) {
  CommandOptions options;
  bool help = false;
  bool version = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (std::any_of(system_help_words.begin(), system_help_words.end(),
                    [&](std::string_view asked) { return same_name_ignoring_case(word, asked); })) {
      options.taken.push_back(i);
      help = true;
      continue;
    }
    if (!is_option(word)) continue;
    options.taken.push_back(i);
    const auto known =
        std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionRow& option) {
          return option.word == word || (!option.short_word.empty() && option.short_word == word);
        });
    if (known == std::end(kOptions)) {
      if (options.unknown.empty()) options.unknown = word;
      continue;
    }
    bool ends = false;
    switch (known->effect) {
      case OptionEffect::kCsv:
        options.extra.csv = true;
        break;
      case OptionEffect::kMap:
        options.extra.map = true;
        break;
      case OptionEffect::kHelp:
        help = true;
        break;
      case OptionEffect::kVersion:
        version = true;
        break;
      case OptionEffect::kEndOfOptions:
        ends = true;  // the words behind it are left as they are
        break;
    }
    if (ends) break;
  }
  if (!options.unknown.empty()) {
    options.action = OptionAction::kUsageError;
  } else if (help) {
    options.action = OptionAction::kHelp;
  } else if (version) {
    options.action = OptionAction::kVersion;
  }
  return options;
}

std::optional<std::string_view> name_word(std::span<const std::string> words,
                                          const CommandOptions& options) {
  // `taken` holds the indexes in order: the first index it skips is the word.
  std::size_t i = 0;
  for (const std::size_t taken : options.taken) {
    if (taken != i) break;
    ++i;
  }
  if (i == words.size()) return std::nullopt;
  return words[i];
}

}  // namespace tarnweld
