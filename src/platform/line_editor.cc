#include "platform/line_editor.h"

#include <algorithm>

#include "errors/line_end.h"

namespace tarnweld {
namespace {

constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;
constexpr char kTab = 0x09;
constexpr std::string_view kBell = "\a";
constexpr std::size_t kTabStop = 8;
const std::string kClearToLineEnd = "\x1b[K";
const std::string kClearToScreenEnd = "\x1b[J";

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == kDelete; }

// A cursor movement of `count` (CSI count final).
std::string cursor_movement(std::size_t count, char final) {
  return "\x1b[" + std::to_string(count) + final;
}

}  // namespace

LineEditor::LineEditor(std::string_view prompt, std::size_t columns, CharacterScanner scan,
                       CharacterShower show, std::size_t start_column)
    : prompt_(prompt), columns_(std::max<std::size_t>(columns, 1)), scan_(scan), show_(show) {
  start_ = start_column < columns_ ? start_column : 0;
  wrote(start_);
  wrote(prompt_.size());
}

std::string LineEditor::key(char c) {
  if (is_control(c)) {
    // A key between the bytes of a character ends it unfinished: its bytes,
    // never shown, are dropped.
    pending_.clear();
    if (c == kBackspace || c == kDelete) return remove_last();
    if (c == kTab) return fits(1) ? add("\t", 0, true) : std::string(kBell);
    return {};
  }
  pending_ += c;
  std::string out;
  while (!pending_.empty()) {
    CharacterScan scan = scan_(pending_);
    if (scan.kind == CharacterScan::kIncomplete) break;
    std::size_t length = pending_.size();
    if (scan.kind == CharacterScan::kInvalid) {
      length = 1;
      scan.columns = 1;
    }
    const std::string character = pending_.substr(0, length);
    pending_.erase(0, length);
    if (scan.kind == CharacterScan::kControl) continue;
    out += fits(character.size()) ? add(character, scan.columns, false) : std::string(kBell);
  }
  return out;
}

std::string LineEditor::clear() {
  pending_.clear();
  std::string out;
  while (!characters_.empty()) out += remove_last();
  return out;
}

void LineEditor::cursor_left_margin() { at_margin_ = false; }

std::string LineEditor::redraw(std::size_t columns) {
  columns_ = std::max<std::size_t>(columns, 1);
  start_ = 0;
  // A carriage return on an endless line may leave part of it above.
  if (columns_ == kUnboundedColumns) return std::string(kLineEnd) + draw_all();
  return "\r" + draw_all();
}

std::string LineEditor::redraw_in_place() {
  if (columns_ == kUnboundedColumns) return redraw(columns_);
  std::string out = move_to(start_) + kClearToScreenEnd;
  return out + draw_all();
}

std::string LineEditor::resize(std::size_t columns) {
  columns = std::max<std::size_t>(columns, 1);
  if (columns == columns_) return {};
  // Within the first screen line no character has a pad, and a tab's stop
  // is the same at any width that holds it: the layout stays as it is.
  const bool on_first_line = cursor_ < std::min(columns_, columns);
  columns_ = columns;
  if (on_first_line) return {};
  start_ = 0;
  return std::string(kLineEnd) + draw_all();
}

bool LineEditor::fits(std::size_t bytes) const { return reply_.size() + bytes <= kReplyLimit; }

std::string LineEditor::add(std::string_view bytes, std::size_t width, bool tab) {
  reply_ += bytes;
  if (width == 0 && !tab && !characters_.empty()) {
    // The terminal draws it into the cell of the character before it.
    characters_.back().bytes += bytes.size();
    return shown(bytes);
  }
  Character character{bytes.size(), width, tab};
  place(character);
  characters_.push_back(character);
  wrote(character.columns);
  return drawn(character, bytes);
}

std::string LineEditor::remove_last() {
  if (characters_.empty()) return {};
  const Character last = characters_.back();
  characters_.pop_back();
  reply_.resize(reply_.size() - last.bytes);
  if (last.columns > 0) return erase_back_to(cursor_ - last.columns);
  // A zero-width character that started the reply was drawn into the
  // prompt's last cell: that cell is drawn again without it.
  if (prompt_.empty()) return {};
  std::string out = back_to(cursor_ - 1);
  out += prompt_.back();
  wrote(1);
  return out;
}

void LineEditor::place(Character& character) const {
  // At the margin the next character starts the next screen line.
  const std::size_t column = cursor_ % columns_;
  const std::size_t left = columns_ - column;
  if (character.tab) {
    character.pad = 0;
    character.columns = std::min(kTabStop - column % kTabStop, left);
  } else {
    // A character wider than the terminal can go nowhere better: no pad.
    const bool goes_to_next_line = character.width > left && character.width <= columns_;
    character.pad = goes_to_next_line ? left : 0;
    character.columns = character.pad + character.width;
  }
}

std::string LineEditor::drawn(const Character& character, std::string_view bytes) const {
  std::string out(character.pad, ' ');
  if (character.tab) {
    out.append(character.columns, ' ');
    out += shown(bytes.substr(1));  // zero-width characters behind the tab
  } else {
    out += shown(bytes);
  }
  return out;
}

std::string LineEditor::shown(std::string_view bytes) const {
  return show_ != nullptr ? show_(bytes) : std::string(bytes);
}

std::string LineEditor::draw_all() {
  cursor_ = 0;
  at_margin_ = false;
  wrote(start_);
  std::string out(prompt_);
  wrote(prompt_.size());
  std::size_t at = 0;
  for (Character& character : characters_) {
    place(character);
    out += drawn(character, std::string_view(reply_).substr(at, character.bytes));
    wrote(character.columns);
    at += character.bytes;
  }
  return out;
}

void LineEditor::wrote(std::size_t columns) {
  if (columns == 0) return;
  cursor_ += columns;
  at_margin_ = cursor_ % columns_ == 0;
}

std::size_t LineEditor::cursor_row() const {
  return at_margin_ ? cursor_ / columns_ - 1 : cursor_ / columns_;
}

std::string LineEditor::back_to(std::size_t target) {
  if (at_margin_ || target / columns_ != cursor_row()) return move_to(target);
  std::string out(cursor_ - target, '\b');
  cursor_ = target;
  return out;
}

std::string LineEditor::move_to(std::size_t target) {
  // A carriage return leaves the margin on every terminal; from the line's
  // start, up and right are exact.
  std::string out = "\r";
  const std::size_t up = cursor_row() - target / columns_;
  if (up > 0) out += cursor_movement(up, 'A');
  if (target % columns_ > 0) out += cursor_movement(target % columns_, 'C');
  cursor_ = target;
  at_margin_ = false;
  return out;
}

std::string LineEditor::erase_back_to(std::size_t target) {
  const std::size_t columns = cursor_ - target;
  if (!at_margin_ && target / columns_ == cursor_row()) {
    std::string out(columns, '\b');
    out.append(columns, ' ');
    out.append(columns, '\b');
    cursor_ = target;
    return out;
  }
  // Each screen line the character touches is cleared from where it starts
  // to the line's end (CSI K, which leaves the cursor in place): nothing of
  // the reply lies behind it, and no blank goes into the last column, from
  // where the cursor would have to leave the margin again.
  const std::size_t first_row = target / columns_;
  const std::size_t last_row = (cursor_ - 1) / columns_;
  std::string out = move_to(target) + kClearToLineEnd;
  if (last_row == first_row) return out;
  for (std::size_t row = first_row + 1; row <= last_row; ++row) {
    out += "\r" + cursor_movement(1, 'B') + kClearToLineEnd;
  }
  cursor_ = last_row * columns_;
  out += move_to(target);
  return out;
}

}  // namespace tarnweld
