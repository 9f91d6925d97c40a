// Text of the web outputs composed in a buffer of its own, which goes on to the string it is
// written for in large appends: the many short pieces of a page's rows (a tag, a run of a
// description, a glyph) cost a copy each into a buffer that stays in the processor's cache,
// rather than a call that looks at the string's room each time.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace listing {

class MarkupWriter {
 public:
  explicit MarkupWriter(std::string& out) : out_(out) {}
  ~MarkupWriter() { flush(); }
  MarkupWriter(const MarkupWriter&) = delete;
  MarkupWriter& operator=(const MarkupWriter&) = delete;

  void append(const char* from, std::size_t count) {
    if (count > room()) {
      flush();
      if (count > buffer_.size()) {
        out_.append(from, count);
        return;
      }
    }
    std::memcpy(at_, from, count);
    at_ += count;
  }
  MarkupWriter& operator+=(std::string_view text) {
    append(text.data(), text.size());
    return *this;
  }
  MarkupWriter& operator+=(char c) {
    if (room() == 0) flush();
    *at_++ = c;
    return *this;
  }
  /// What is written goes to the string: before the string is looked at or written to.
  void flush() {
    out_.append(buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data()));
    at_ = buffer_.data();
  }

 private:
  std::size_t room() const {
    return static_cast<std::size_t>(buffer_.data() + buffer_.size() - at_);
  }

  std::string& out_;
  std::array<char, 8192> buffer_;  // written before it is read: left uninitialised
  char* at_ = buffer_.data();
};

}  // namespace listing
