// The archiver run with the program's memory image swapped out: prepareSwap reserves swap
// space (expanded memory, else the swap file), runSwapped saves the image, runs the child
// and reads the image back, releaseSwap gives the space back, and the facility's end
// releases it at every orderly end of the run.
//
// On Linux the child runs in a process of its own, so none of the program's memory has to
// be given up for it; the image is still saved and read back, so that the swap space is
// real and its failures behave as they always have.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/counted_string.h"
#include "platform/child_process.h"
#include "platform/expanded_memory.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/memory_image.h"

namespace post {

/// Status codes of runSwapped.
constexpr std::uint16_t kSwapSuccess = 0;
constexpr std::uint16_t kSwapError = 1;
/// The archiver ran but ended with a non-zero exit code (added to this) or by a signal
/// (added to kArchiverSignalled): a failed run, not a success.
constexpr std::uint16_t kArchiverFailed = 0x100;
constexpr std::uint16_t kArchiverSignalled = 0x200;

struct SwapState {
  bool preferExpandedMemory = true;
  std::int32_t swapSize = 0;
  bool inExpandedMemory = false;
  bool inSwapFile = false;
  std::uint16_t emsHandle = 0;
  std::uint16_t pageFrame = 0;
  platform::File swapHandle;
  std::string swapFileName;
  platform::MemoryImage image;  // the bytes to save
  std::string childOutput;      // what the child wrote, where it was kept
};

/// Where the facility gets the disk, expanded memory and free disk space from, and where the
/// child's output goes; tests put doubles here.
struct SwapServices {
  platform::HostFiles* files;
  platform::ChildRunner* children;
  platform::ExpandedMemory* expandedMemory;
  std::function<std::int64_t(std::string_view)> freeDiskSpace;
  platform::ChildOutput childOutput;

  /// The system's own, the child writing where output says.
  static SwapServices system(platform::HostFiles& files, const platform::ChildOutput& output);
};

class Swap {
 public:
  explicit Swap(SwapServices services) : services_(std::move(services)) {}
  /// Whatever ends the run, the swap space is given back.
  ~Swap() { releaseSwap(); }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

  SwapState& state() { return state_; }

  bool prepareSwap(const platform::MemoryImage& image, std::string_view swapFileName);
  std::uint16_t runSwapped(std::string_view programPath, std::string_view commandTail);
  void releaseSwap();

  /// "in EMS" or "on disk".
  std::string_view swapLocationWord() const {
    return state_.inExpandedMemory ? "in EMS" : "on disk";
  }

 private:
  SwapServices services_;
  SwapState state_;
};

/// The text shown after "Swap Status: ".
Text swapStatusText(std::uint16_t status);

}  // namespace post
