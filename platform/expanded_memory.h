// Expanded memory as the swap facility uses it: a manager that hands out 16 KB pages and
// shows one of them at a time in a window (physical page 0 of its page frame).
//
// Linux has no such manager, so the real one is always absent; tests drive the facility's
// expanded-memory paths through a double of this interface.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

constexpr std::size_t kExpandedPageSize = 16384;

class ExpandedMemory {
 public:
  virtual ~ExpandedMemory() = default;
  /// The manager's device ("EMMXXXX0") can be opened.
  virtual bool managerPresent() = 0;
  virtual bool allocatePages(std::uint16_t pages, std::uint16_t& handle) = 0;
  /// The page frame's segment; 0 when the manager reports none.
  virtual std::uint16_t pageFrame() = 0;
  virtual void freePages(std::uint16_t handle) = 0;
  virtual void saveMap(std::uint16_t handle) = 0;
  virtual void restoreMap(std::uint16_t handle) = 0;
  /// Maps logical page of the handle into physical page 0.
  virtual bool mapPage(std::uint16_t handle, std::uint16_t logicalPage) = 0;
  /// Physical page 0 of the page frame.
  virtual std::span<std::uint8_t> window() = 0;
};

/// This machine's manager: absent on Linux.
ExpandedMemory& systemExpandedMemory();

}  // namespace platform
