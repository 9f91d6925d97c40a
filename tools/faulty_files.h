// The board's file system for tests: the real disk underneath, the requests written down,
// the nth operation of a kind made to fail with a chosen errno, locks that other runs seem
// to hold, and a clock that moves only when the program waits on it.
#pragma once

#include <array>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/disk_files.h"
#include "platform/dos_error.h"
#include "platform/host_files.h"
#include "platform/signal_state.h"

namespace fixture {

class FaultyFiles final : public platform::HostFiles, private platform::FileFaults {
 public:
  using Operation = platform::FileOperation;

  /// The nth operation of the kind from now on fails with the errno: an open (of any kind,
  /// creation included), a read, a write, a rename (an exchange included) or a sync (of a
  /// file or a whole file system).
  void failNth(Operation kind, int nth, int error) {
    countdown_[index(kind)] = nth;
    error_[index(kind)] = error;
  }
  /// At the nth operation of the kind from now on, the signal comes, as its handler notes it,
  /// and the operation goes on: for a signal at a chosen step of the run.
  void signalAtNth(Operation kind, int nth, int signal) {
    std::lock_guard lock(lock_);
    signalCountdown_[index(kind)] = nth;
    signal_[index(kind)] = signal;
  }
  /// The signal asked for has not come yet; asking cancels it.
  bool cancelSignal(Operation kind) {
    std::lock_guard lock(lock_);
    bool pending = signalCountdown_[index(kind)] != 0;
    signalCountdown_[index(kind)] = 0;
    return pending;
  }
  /// How many of the requests had been made when the signal came.
  std::size_t requestsBeforeSignal() const { return requestsBeforeSignal_; }
  /// The failure asked for has not come yet; asking cancels it.
  bool cancel(Operation kind) {
    bool pending = countdown_[index(kind)] != 0;
    countdown_[index(kind)] = 0;
    return pending;
  }
  /// The next n tries at a file's lock (a .DIR's), or at a directory's, find it held by
  /// another run; -1: every try.
  void holdFileLocks(int n) { fileHeldFor_ = n; }
  void holdDirectoryLocks(int n) { directoryHeldFor_ = n; }
  /// What was asked of the disk, one line each, in order: "open PATH", "lock file",
  /// "sleep 50 ms", ...
  const std::vector<std::string>& requests() const { return requests_; }
  /// The time the program has waited on this clock.
  Clock::duration waited() const { return now_ - Clock::time_point(); }

  platform::HostPath resolve(std::string_view hostPath) override { return disk_.resolve(hostPath); }
  platform::PathReport report(std::string_view hostPath) override { return disk_.report(hostPath); }
  bool exists(std::string_view hostPath) override { return disk_.exists(hostPath); }
  bool plainExists(std::string_view hostPath) override { return disk_.plainExists(hostPath); }
  std::shared_ptr<const platform::DirectoryListing> listDirectory(
      std::string_view hostDirectory) override {
    note("list", hostDirectory);
    return disk_.listDirectory(hostDirectory);
  }
  platform::FileStamp stampOf(std::string_view hostPath) override {
    return disk_.stampOf(hostPath);
  }
  std::optional<platform::PathIdentity> identityOf(std::string_view hostPath,
                                                   platform::DirectoryIdentities& known) override {
    note("identity", hostPath);
    return disk_.identityOf(hostPath, known);
  }
  std::optional<platform::PathIdentity> placeOf(std::string_view hostPath,
                                                platform::DirectoryIdentities& known) override {
    note("place", hostPath);
    return disk_.placeOf(hostPath, known);
  }
  bool isStreamTarget(std::string_view hostPath) override { return disk_.isStreamTarget(hostPath); }
  bool writable(std::string_view hostPath) override { return disk_.writable(hostPath); }

  int open(std::string_view hostPath, platform::Access access, platform::File& out) override {
    note("open", hostPath);
    if (int error = due(Operation::open)) return platform::dosErrorOf(error);
    return watched(disk_.open(hostPath, access, out), out);
  }
  int create(std::string_view hostPath, platform::File& out, unsigned mode) override {
    note("create", hostPath);
    if (int error = due(Operation::open)) return platform::dosErrorOf(error);
    return watched(disk_.create(hostPath, out, mode), out);
  }
  int createNew(const std::string& linuxPath, platform::File& out, unsigned mode) override {
    note("create new", linuxPath);
    if (int error = due(Operation::open)) return platform::dosErrorOf(error);
    return watched(disk_.createNew(linuxPath, out, mode), out);
  }
  int openStream(std::string_view hostPath, platform::File& out) override {
    note("open stream", hostPath);
    if (int error = due(Operation::open)) return platform::dosErrorOf(error);
    return watched(disk_.openStream(hostPath, out), out);
  }
  int remove(std::string_view hostPath) override {
    note("remove", hostPath);
    return disk_.remove(hostPath);
  }
  int rename(const std::string& from, const std::string& to) override {
    note("rename", from + " " + to);
    if (int error = due(Operation::rename)) return platform::dosErrorOf(error);
    return disk_.rename(from, to);
  }
  int exchange(const std::string& one, const std::string& other) override {
    note("exchange", one + " " + other);
    if (int error = due(Operation::rename)) return platform::dosErrorOf(error);
    return disk_.exchange(one, other);
  }
  int removeLinux(const std::string& linuxPath) override {
    note("remove", linuxPath);
    return disk_.removeLinux(linuxPath);
  }
  int makeDirectory(const std::string& linuxPath, unsigned mode) override {
    note("make directory", linuxPath);
    return disk_.makeDirectory(linuxPath, mode);
  }
  void removeTree(const std::string& linuxPath) override {
    note("remove tree", linuxPath);
    disk_.removeTree(linuxPath);
  }
  int openDirectory(const std::string& linuxPath, platform::File& out) override {
    note("open directory", linuxPath);
    if (int error = due(Operation::open)) return platform::dosErrorOf(error);
    return disk_.openDirectory(linuxPath, out);
  }
  bool linkIfHolding(platform::File& from, platform::File& to, const std::string& relative,
                     std::string_view bytes) override {
    note("link if holding", relative);
    if (due(Operation::open) != 0) return false;
    return disk_.linkIfHolding(from, to, relative, bytes);
  }
  int syncFileSystem(platform::File& directory) override {
    note("sync file system", "");
    if (due(Operation::sync) != 0) return 101;
    return disk_.syncFileSystem(directory);
  }
  int syncDirectory(const std::string& linuxDirectory) override {
    return disk_.syncDirectory(linuxDirectory);
  }

  platform::DirectoryLock::Outcome lockDirectory(const std::string& linuxDirectory,
                                                 platform::DirectoryLock& out) override {
    note("lock directory", linuxDirectory);
    if (heldByAnother(directoryHeldFor_)) return platform::DirectoryLock::Outcome::busy;
    return disk_.lockDirectory(linuxDirectory, out);
  }
  bool lockFile(platform::File& file) override {
    note("lock file", "");
    return !heldByAnother(fileHeldFor_) && disk_.lockFile(file);
  }

  platform::ChildResult runChild(std::string_view program, std::string_view tail,
                                 const platform::ChildOutput& output) override {
    note("run", std::string(program) + " " + std::string(tail));
    return disk_.runChild(program, tail, output);
  }

  Clock::time_point now() override { return now_; }
  void sleepFor(int milliseconds) override {
    note("sleep", std::to_string(milliseconds) + " ms");
    now_ += std::chrono::milliseconds(milliseconds);
  }

 private:
  static std::size_t index(Operation kind) { return static_cast<std::size_t>(kind); }

  // The list's other forms open and write their files from threads of their own.
  void note(std::string_view what, std::string_view path) {
    std::lock_guard lock(lock_);
    requests_.push_back(std::string(what) + (path.empty() ? "" : " ") + std::string(path));
  }
  // The errno the operation fails with now, else 0.
  int due(Operation kind) {
    std::lock_guard lock(lock_);
    if (int& before = signalCountdown_[index(kind)]; before != 0 && --before == 0) {
      requestsBeforeSignal_ = requests_.size();
      platform::noteSignal(signal_[index(kind)]);
    }
    int& left = countdown_[index(kind)];
    if (left == 0 || --left != 0) return 0;
    return error_[index(kind)];
  }
  static bool heldByAnother(int& tries) {
    if (tries == 0) return false;
    if (tries > 0) --tries;
    return true;
  }
  // The file an open gave asks here before each read, write and sync.
  int watched(int error, platform::File& out) {
    if (error == 0) out.failWith(this);
    return error;
  }
  int failure(Operation kind) override { return due(kind); }

  platform::DiskFiles disk_;
  std::mutex lock_;  // of the countdowns and the requests
  std::array<int, 5> countdown_{};
  std::array<int, 5> error_{};
  std::array<int, 5> signalCountdown_{};
  std::array<int, 5> signal_{};
  std::size_t requestsBeforeSignal_ = 0;
  int fileHeldFor_ = 0;
  int directoryHeldFor_ = 0;
  std::vector<std::string> requests_;
  Clock::time_point now_{};
};

}  // namespace fixture
