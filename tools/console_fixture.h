// What tests give a console to write to: a string to read back, or nowhere.
#pragma once

#include <string>
#include <string_view>

#include "console/plain_log.h"

namespace fixture {

class StringSink : public console::ByteSink {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  void write(std::string_view bytes) override { out_->append(bytes); }

 private:
  std::string* out_;
};

class DiscardSink : public console::ByteSink {
 public:
  void write(std::string_view) override {}
};

}  // namespace fixture
