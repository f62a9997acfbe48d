// Helpers shared by the sweeps: a record of the values on which the program
// and the reference disagree (the first few spelled out, all counted), so
// that a sweep over millions of values reports one readable failure, and a
// sweep that shares its chunks out among the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarnweld::exhaustive {

// A value with its bits, for messages: "0x3DCCCCCD (0.1)".
inline std::string bits_of(float x) {
  char text[64];
  std::snprintf(text, sizeof text, "single 0x%08X (%.9g)", std::bit_cast<std::uint32_t>(x),
                static_cast<double>(x));
  return text;
}

inline std::string bits_of(double x) {
  char text[80];
  std::snprintf(text, sizeof text, "double 0x%016llX (%.17g)",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)), x);
  return text;
}

class Mismatches {
 public:
  // Records a disagreement when `expected` and `actual` differ.
  template <class T>
  void check(const std::string& what, const T& expected, const T& actual) {
    if (expected == actual) return;
    add(what + ": expected " + shown(expected) + ", got " + shown(actual));
  }

  // Texts of any kind are compared byte for byte.
  void check(const std::string& what, std::string_view expected, std::string_view actual) {
    if (expected == actual) return;
    add(what + ": expected \"" + std::string(expected) + "\", got \"" + std::string(actual) + "\"");
  }

  // Singles and doubles must agree bit for bit.
  void check(const std::string& what, float expected, float actual) {
    if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual)) return;
    add(what + ": expected " + bits_of(expected) + ", got " + bits_of(actual));
  }
  void check(const std::string& what, double expected, double actual) {
    if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) return;
    add(what + ": expected " + bits_of(expected) + ", got " + bits_of(actual));
  }

  void add(const std::string& line) {
    if (lines_.size() < kShown) lines_.push_back(line);
    ++count_;
  }

  // Appends the record of a later part of a sweep.
  void absorb(const Mismatches& later) {
    for (const auto& line : later.lines_) {
      if (lines_.size() < kShown) lines_.push_back(line);
    }
    count_ += later.count_;
  }

  [[nodiscard]] bool none() const { return count_ == 0; }
  [[nodiscard]] std::size_t count() const { return count_; }

  friend std::ostream& operator<<(std::ostream& out, const Mismatches& m) {
    out << m.count_ << " mismatches";
    for (const auto& line : m.lines_) out << "\n  " << line;
    return out;
  }

 private:
  static constexpr std::size_t kShown = 12;

  static std::string shown(const std::string& text) { return "\"" + text + "\""; }
  static std::string shown(bool b) { return b ? "true" : "false"; }
  template <class T>
  static std::string shown(const T& value) {
    return std::to_string(value);
  }

  std::vector<std::string> lines_;
  std::size_t count_ = 0;
};

// Runs check(chunk, mismatches) for every chunk 0 .. chunks - 1, on up to
// eight threads, and gives the mismatches of all chunks in chunk order. A
// chunk must depend on its number only (a random chunk seeds its generator
// from it), so that the result does not depend on the number of threads.
template <class Check>
Mismatches sweep(std::size_t chunks, const Check& check) {
  std::vector<Mismatches> found(chunks);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
      try {
        check(chunk, found[chunk]);
      } catch (const std::exception& error) {
        found[chunk].add("chunk " + std::to_string(chunk) + " stopped: " + error.what());
      }
    }
  };
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  Mismatches all;
  for (const auto& part : found) all.absorb(part);
  return all;
}

}  // namespace tarnweld::exhaustive
