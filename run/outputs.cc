/*
 * Makes runs that write into the same directories take turns, and puts a run's finished outputs in
 * place as one step. lockOutputDirectories turns the output names into distinct directories and
 * takes their locks one by one, polling while another run holds one. The locks go back to the
 * caller, who has to keep them until installOutputs is done. installOutputs calls each output's
 * own install step in the order given and stops at the first error, which it reports with the
 * names on either side of the failure.
 */
#include "run/outputs.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/process.h"
#include "platform/signal_state.h"

namespace run {
namespace {

constexpr auto kWaitBeforeSaying = std::chrono::seconds(1);
constexpr auto kQuietLockWait = std::chrono::seconds(10);

// Ordered by device and inode alone, so two spellings of one directory, or a link to it, count as
// equal. The path is only for taking the lock and for messages.
struct LockedDirectory {
  std::uint64_t device;
  std::uint64_t inode;
  std::string path;
  bool operator<(const LockedDirectory& other) const {
    return std::tie(device, inode) < std::tie(other.device, other.inode);
  }
};

// Each directory once, in one order for every run, so that two runs never each hold one
// directory the other waits for.
std::vector<LockedDirectory> lockedDirectories(platform::HostFiles& files,
                                               const std::vector<std::string>& names) {
  std::vector<LockedDirectory> found;
  for (const std::string& name : names) {
    platform::HostPath resolved = files.resolve(name);
    if (resolved.error != 0) continue;  // creating the file fails with its own reason
    LockedDirectory directory{0, 0, platform::linuxDirectoryOf(resolved.path)};
    if (platform::directoryIdentity(directory.path, directory.device, directory.inode)) {
      found.push_back(directory);
    }
  }
  std::sort(found.begin(), found.end());
  // std::unique drops only neighbours, so the sort has to come first. Inodes 20, 11 and 20 on one
  // device sort to 11, 20, 20 and leave two directories to lock.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const LockedDirectory& a, const LockedDirectory& b) {
                            return !(a < b) && !(b < a);
                          }),
              found.end());
  return found;
}

platform::DirectoryLock waitForLock(console::Console& console, platform::HostFiles& files,
                                    const std::string& directory) {
  auto started = files.now();
  bool said = false;
  platform::DirectoryLock lock;
  // Only busy is waited on; any other outcome ends the loop and hands back the lock as the call
  // left it.
  while (files.lockDirectory(directory, lock) == platform::DirectoryLock::Outcome::busy) {
    auto waited = files.now() - started;
    if (console.quiet() && waited >= kQuietLockWait) {
      platform::fatalError(
          "Another run is writing its files into the same directory.",
          directory + ": still busy after " + std::to_string(kQuietLockWait.count()) + " seconds");
    }
    if (!said && !console.quiet() && waited >= kWaitBeforeSaying) {
      console.writeHostText("Waiting for another run writing into " + directory + " ...");
      console.writeLineEnd();
      console.flush();
      said = true;
    }
    files.sleepFor(50);
    // Without --quiet the wait has no limit, so a break has to be able to end it between two
    // tries.
    platform::checkBreak();
  }
  return lock;
}

std::string namesOf(const std::vector<FinishedOutput>& outputs, std::size_t from, std::size_t to) {
  std::string names;
  for (std::size_t i = from; i < to; ++i) {
    if (!names.empty()) names += ", ";
    names += outputs[i].role + " " + outputs[i].name;
  }
  return names.empty() ? "none" : names;
}

}  // namespace

std::vector<platform::DirectoryLock> lockOutputDirectories(console::Console& console,
                                                           platform::HostFiles& files,
                                                           const std::vector<std::string>& names) {
  std::vector<platform::DirectoryLock> locks;
  // Each lock stays held while the next is waited for, which is why the order of the directories
  // matters.
  for (const LockedDirectory& directory : lockedDirectories(files, names)) {
    locks.push_back(waitForLock(console, files, directory.path));
  }
  return locks;
}

std::vector<std::string> installOutputs(platform::HostFiles& files,
                                        const std::vector<FinishedOutput>& outputs) {
  std::vector<std::string> replaced;
  int error = 0;
  std::size_t failed = outputs.size();
  // A signal that came while they were finished (on their own threads, with nothing else
  // looking at it) ends the run before any goes in place.
  platform::checkBreak();
  {
    // The hold ends with this block, so a signal that came meanwhile is let through before a
    // failure is reported.
    platform::SignalsHeld held;
    for (std::size_t i = 0; i < outputs.size() && error == 0; ++i) {
      error = outputs[i].install();
      if (error != 0) {
        failed = i;
      } else {
        replaced.push_back(outputs[i].name);
      }
    }
  }
  if (error != 0) {
    // The failed output counts among those left as they were. With a copy, a page and the list, a
    // failure at index 1 names the copy as replaced and the page and the list as left; at index 0,
    // replaced reads "none".
    platform::ioFailure(error,
                        platform::failedWhile(&files, "replacing", outputs[failed].name, error, 0) +
                            "; replaced: " + namesOf(outputs, 0, failed) +
                            "; left as they were: " + namesOf(outputs, failed, outputs.size()));
  }
  return replaced;
}

}  // namespace run
