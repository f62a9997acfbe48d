#include "run/options.h"

#include <algorithm>

namespace tarnweld {
namespace {

bool is_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

}  // namespace

CommandOptions parse_options(std::span<const std::string> words,
                             std::string_view system_help_word) {
  CommandOptions options;
  bool help = false;
  bool version = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == kEndOfOptions) {
      options.taken.push_back(i);
      break;
    }
    if (!system_help_word.empty() && word == system_help_word) {
      options.taken.push_back(i);
      help = true;
      continue;
    }
    if (!is_option(word)) continue;
    options.taken.push_back(i);
    const auto known = std::find_if(std::begin(kOptionWords), std::end(kOptionWords),
                                    [&](const OptionWord& option) { return option.word == word; });
    if (known == std::end(kOptionWords)) {
      if (options.unknown.empty()) options.unknown = word;
      continue;
    }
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
    }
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

std::string tail_without_options(const CommandLine& line, const CommandOptions& options) {
  std::string tail;
  std::size_t from = 0;
  for (const std::size_t i : options.taken) {
    const TailPlace& place = line.places[i];
    tail.append(line.tail, from, place.begin - from);
    from = place.end;
  }
  tail.append(line.tail, from);
  return tail;
}

}  // namespace tarnweld
