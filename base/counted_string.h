// A fixed-capacity text of code page 437 bytes: one length byte and N characters.
// Assigning or appending cuts at N; nothing ever grows past its capacity.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

template <std::size_t N>
class CountedString {
  static_assert(N >= 1 && N <= 255, "a counted string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr CountedString() = default;
  constexpr CountedString(std::string_view text) { assign(text); }  // NOLINT: cut on purpose
  template <std::size_t M>
  constexpr CountedString(const CountedString<M>& other) {
    assign(other.view());
  }

  /// Any text: cut at N.
  template <typename T>
  requires(std::is_convertible_v<const T&, std::string_view> &&
           !std::is_same_v<T, CountedString>) constexpr CountedString&
  operator=(const T& text) {
    return assign(std::string_view(text));
  }

  constexpr CountedString& assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    std::copy_n(text.data(), length_, chars_.data());
    return *this;
  }

  constexpr CountedString& append(std::string_view text) {
    std::size_t room = N - length_;
    std::size_t take = text.size() < room ? text.size() : room;
    std::copy_n(text.data(), take, chars_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + take);
    return *this;
  }
  constexpr CountedString& append(char c) { return append(std::string_view(&c, 1)); }

  constexpr CountedString& operator+=(std::string_view text) { return append(text); }
  constexpr CountedString& operator+=(char c) { return append(c); }

  constexpr std::string_view view() const { return std::string_view(chars_.data(), length_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }

  friend constexpr bool operator==(const CountedString& a, const CountedString& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const CountedString& a, std::string_view b) {
    return a.view() == b;
  }

 private:
  std::uint8_t length_ = 0;
  // Only the first length_ characters are ever read: the rest is left as it is, not
  // filled, since texts are made by the hundred thousand per run.
  std::array<char, N> chars_;
};

/// Every text of the system is at most this long; longer results are cut.
using Text = CountedString<255>;

/// The pieces one after another, cut to 255 characters.
inline Text joinText(std::initializer_list<std::string_view> pieces) {
  Text t;
  for (std::string_view piece : pieces) t.append(piece);
  return t;
}
