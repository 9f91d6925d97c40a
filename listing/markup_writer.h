// Text of the web outputs composed in a buffer of its own, which goes on to the string or file
// it is written for in large appends: the many short pieces of a page's rows (a tag, a run of a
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
  explicit MarkupWriter(std::string& out)
      : out_(&out), take_([](void* to, std::string_view text) {
          static_cast<std::string*>(to)->append(text);
        }) {}
  /// Written for `to` by take(to, text), each time the buffer is full and at flush(): a
  /// file's writer, say.
  MarkupWriter(void* to, void (*take)(void*, std::string_view)) : out_(to), take_(take) {}
  MarkupWriter(const MarkupWriter&) = delete;
  MarkupWriter& operator=(const MarkupWriter&) = delete;

  void append(const char* from, std::size_t count) {
    if (count > room()) {
      flush();
      if (count > buffer_.size()) {
        take_(out_, std::string_view(from, count));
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
  /// What is written goes to the string: before the string is looked at or written to, and
  /// at the end (what is not flushed is dropped with the writer, as with an unfinished page).
  void flush() {
    if (at_ == buffer_.data()) return;
    take_(out_, std::string_view(buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data())));
    at_ = buffer_.data();
  }

 private:
  std::size_t room() const {
    return static_cast<std::size_t>(buffer_.data() + buffer_.size() - at_);
  }

  void* out_;
  void (*take_)(void*, std::string_view);
  std::array<char, 8192> buffer_;  // written before it is read: left uninitialised
  char* at_ = buffer_.data();
};

}  // namespace listing
