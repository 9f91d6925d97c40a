// The failures of a test that runs through a large table of cases: how many rows failed and
// which one did first, so that a failure names its case without a line for each of
// thousands.
#pragma once

#include <string>

namespace fixture {

struct FailingRows {
  int count = 0;
  std::string first;
  void add(const std::string& row) {
    if (count++ == 0) first = row;
  }
};

}  // namespace fixture
