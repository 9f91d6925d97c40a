#include "post/swap.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/child_process.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/memory_image.h"
#include "platform/process.h"

namespace post {
namespace {

constexpr std::size_t kFileChunk = 32768;

// The image cannot be read back whole, so nothing more may run. (Code 255, a memory block
// that cannot be grown back, has no counterpart here.)
constexpr int kAbandonSwapFile = 254;
constexpr int kAbandonExpandedMemory = 253;

// Indexed by the status itself, so the order is fixed; 4 to 7 give an empty text.
constexpr const char* kStatusTexts[9] = {"Success",
                                         "Failed: Swap error",
                                         "Failed: File not found",
                                         "Failed: Path not found",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "Failed: Insufficient memory"};

}  // namespace

SwapServices SwapServices::system(platform::HostFiles& files, const platform::ChildOutput& output) {
  return SwapServices{&files, &files, &platform::systemExpandedMemory(), platform::freeDiskSpace,
                      output};
}

bool Swap::prepareSwap(const platform::MemoryImage& image, std::string_view swapFileName) {
  SwapState& s = state_;
  if (s.inExpandedMemory || s.inSwapFile) return false;
  s.image = image;
  s.swapSize = static_cast<std::int32_t>(image.size());
  if (s.swapSize <= 0) return false;

  platform::ExpandedMemory& ems = *services_.expandedMemory;
  if (s.preferExpandedMemory && ems.managerPresent()) {
    auto pages = static_cast<std::uint16_t>((s.swapSize + 16383) / 16384);
    std::uint16_t handle = 0;
    if (ems.allocatePages(pages, handle)) {
      s.inExpandedMemory = true;
      s.emsHandle = handle;
      s.pageFrame = ems.pageFrame();
      if (s.pageFrame != 0) return true;
      ems.freePages(handle);
      s.inExpandedMemory = false;
    }
  }

  if (swapFileName.empty()) return false;
  s.swapFileName = std::string(swapFileName.substr(0, 79));
  std::int64_t free = services_.freeDiskSpace(s.swapFileName);
  if (free > s.swapSize &&
      services_.files->create(s.swapFileName, s.swapHandle, platform::kPrivateFile) == 0) {
    s.inSwapFile = true;
  }
  return s.inSwapFile;
}

namespace {

bool saveToExpandedMemory(SwapState& s, platform::ExpandedMemory& ems) {
  ems.saveMap(s.emsHandle);
  std::size_t remaining = static_cast<std::size_t>(s.swapSize);
  // The page number also gives the offset into the image; the last page may be filled only in
  // part.
  for (std::uint16_t page = 0; remaining > 0; ++page) {
    if (!ems.mapPage(s.emsHandle, page)) return false;
    std::size_t take = std::min(remaining, platform::kExpandedPageSize);
    s.image.copyOut(page * platform::kExpandedPageSize, ems.window().data(), take);
    remaining -= take;
  }
  ems.restoreMap(s.emsHandle);
  return true;
}

bool saveToSwapFile(SwapState& s) {
  std::vector<std::uint8_t> chunk(kFileChunk);
  std::size_t size = s.image.size();
  // An image of 70000 bytes goes out as 32768, 32768 and 4464 bytes, each at its own offset.
  for (std::size_t at = 0; at < size; at += kFileChunk) {
    std::size_t take = std::min(kFileChunk, size - at);
    s.image.copyOut(at, chunk.data(), take);
    if (s.swapHandle.writeAt(static_cast<std::int64_t>(at), chunk.data(), take) != take) {
      return false;
    }
  }
  // Make the written length permanent before the child may fill the disk.
  s.swapHandle.sync();
  return true;
}

// Reading the image back: into a scratch copy, since on Linux this process's memory was
// never given away; what matters is that the saved image is whole again.
void restoreFromExpandedMemory(SwapState& s, platform::ExpandedMemory& ems) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(s.swapSize));
  ems.saveMap(s.emsHandle);
  std::size_t remaining = image.size();
  for (std::uint16_t page = 0; remaining > 0; ++page) {
    if (!ems.mapPage(s.emsHandle, page)) platform::abandonProcess(kAbandonExpandedMemory);
    std::size_t take = std::min(remaining, platform::kExpandedPageSize);
    std::memcpy(image.data() + page * platform::kExpandedPageSize, ems.window().data(), take);
    remaining -= take;
  }
  ems.restoreMap(s.emsHandle);
}

void restoreFromSwapFile(SwapState& s) {
  std::vector<std::uint8_t> chunk(kFileChunk);
  auto size = static_cast<std::size_t>(s.swapSize);
  for (std::size_t at = 0; at < size; at += kFileChunk) {
    std::size_t take = std::min(kFileChunk, size - at);
    // Each chunk overwrites the one before: this checks that the full length can be read, not that
    // the contents match.
    long got = s.swapHandle.readAt(static_cast<std::int64_t>(at), chunk.data(), take);
    if (got < 0 || static_cast<std::size_t>(got) != take)
      platform::abandonProcess(kAbandonSwapFile);
  }
}

}  // namespace

std::uint16_t Swap::runSwapped(std::string_view programPath, std::string_view commandTail) {
  SwapState& s = state_;
  platform::ExpandedMemory& ems = *services_.expandedMemory;
  bool usedExpandedMemory;
  if (s.inExpandedMemory) {
    if (!saveToExpandedMemory(s, ems)) return kSwapError;
    usedExpandedMemory = true;
  } else if (s.inSwapFile) {
    if (!saveToSwapFile(s)) return kSwapError;
    usedExpandedMemory = false;
  } else {
    return kSwapError;
  }

  // Shrinking the program's memory block and growing it back after the child have no
  // counterpart here: the child has its own process.
  platform::ChildResult child =
      services_.children->runChild(programPath, commandTail, services_.childOutput);
  s.childOutput = std::move(child.output);

  if (usedExpandedMemory) {
    restoreFromExpandedMemory(s, ems);
  } else {
    restoreFromSwapFile(s);
  }

  if (child.startError != 0) return static_cast<std::uint16_t>(child.startError);
  if (!child.exited) return static_cast<std::uint16_t>(kArchiverSignalled + child.signal);
  if (child.exitCode != 0) return static_cast<std::uint16_t>(kArchiverFailed + child.exitCode);
  return kSwapSuccess;
}

void Swap::releaseSwap() {
  SwapState& s = state_;
  if (s.inExpandedMemory) {
    services_.expandedMemory->freePages(s.emsHandle);
    s.inExpandedMemory = false;
  } else if (s.inSwapFile) {
    // Only the file this run made: a second run started in the same directory may have put
    // its own swap file at the name since.
    platform::FileStamp ours = s.swapHandle.stamp();
    s.swapHandle.close();
    platform::HostFiles& files = *services_.files;
    if (files.stampOf(s.swapFileName).sameFile(ours)) files.remove(s.swapFileName);
    s.inSwapFile = false;
  }
}

Text swapStatusText(std::uint16_t status) {
  if (status < 9) return Text(kStatusTexts[status]);
  if (status >= kArchiverSignalled && status < kArchiverSignalled + 0x100) {
    return Text("Failed: Archiver ended by signal " + std::to_string(status - kArchiverSignalled));
  }
  if (status >= kArchiverFailed && status < kArchiverSignalled) {
    return Text("Failed: Archiver exit code " + std::to_string(status - kArchiverFailed));
  }
  return Text("Failed: Error " + std::to_string(status));
}

}  // namespace post
