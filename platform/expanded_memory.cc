/*
 * Stands for a manager that is not there: every request is refused or ignored, and one shared
 * object without state serves all callers.
 */
#include "platform/expanded_memory.h"

namespace platform {
namespace {

class NoExpandedMemory : public ExpandedMemory {
 public:
  bool managerPresent() override { return false; }
  // Leaves the handle unwritten, so it means nothing after the false return.
  bool allocatePages(std::uint16_t, std::uint16_t&) override { return false; }
  std::uint16_t pageFrame() override { return 0; }
  void freePages(std::uint16_t) override {}
  void saveMap(std::uint16_t) override {}
  void restoreMap(std::uint16_t) override {}
  bool mapPage(std::uint16_t, std::uint16_t) override { return false; }
  std::span<std::uint8_t> window() override { return {}; }
};

}  // namespace

ExpandedMemory& systemExpandedMemory() {
  static NoExpandedMemory none;
  return none;
}

}  // namespace platform
