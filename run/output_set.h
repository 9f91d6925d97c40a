// The files a run writes, each said once: its role, where it goes, how it is made, finished
// and put in place, and what --check asks of it. The clash checks, the directory locks,
// --check, the order the outputs go in place and the summary all go by the set, which also
// owns the threads the forms are written on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "hostfiles/area_entry.h"
#include "hostfiles/host_main_record.h"
#include "listing/list_events.h"
#include "listing/queued_events.h"
#include "platform/host_files.h"
#include "platform/text_file.h"
#include "platform/worker_thread.h"
#include "run/run_files.h"

namespace run {

/// What the list's pass gives each output it writes as the output is opened.
struct ListPass {
  platform::HostFiles& files;
  const hostfiles::HostMainRecord& host;
  const std::vector<hostfiles::AreaEntry>& areas;
  /// The forms told on the list's own thread...
  listing::EveryListener& listeners;
  /// ...and those written beside it, each on the worker it is given.
  listing::QueuedListEvents& queued;
  /// The list's bytes as they are written, once the list is open.
  platform::TextWriter* list = nullptr;
};

class Output {
 public:
  explicit Output(RunFile file) : file_(std::move(file)) {}
  virtual ~Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  const RunFile& file() const { return file_; }
  /// A second run writing into the same directory waits for this one's outputs.
  virtual bool locksDirectory() const { return false; }
  /// What --check looks at of it: each part fails as the run would.
  virtual std::vector<std::function<void()>> checks(platform::HostFiles&) const { return {}; }
  /// Written by the list's pass: made under a temporary name here, on a worker thread of its
  /// own where it is given one (where it asks for one and the run has more than one
  /// processor to run on), and on the list's own thread otherwise...
  virtual bool writtenByList() const { return false; }
  virtual bool ownThread() const { return false; }
  virtual void open(ListPass&, platform::WorkerThread*) {}
  /// ...written whole and forced to the disk, on that thread...
  virtual void finish() {}
  /// ...and put in place: 0 or the DOS error number. One another step makes (the archive)
  /// or that goes straight through (standard output, a device) has nothing to put.
  virtual bool replacesOldSelf() const { return false; }
  virtual int install() { return 0; }
  /// Every output in place, the signals let through again.
  virtual void afterInstall() {}

 private:
  RunFile file_;
};

class OutputSet {
 public:
  /// Every output of a run with these settings: the list, its UTF-8 copy, web page and web
  /// site, the archive, the swap file and the .BKP, in that order.
  OutputSet(const RunSettings& settings, const hostfiles::HostMainRecord& host);
  /// Lets every worker go first, whatever it was writing.
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  std::vector<RunFile> files() const;
  /// The outputs whose directories a second run waits for (Output::locksDirectory).
  std::vector<std::string> lockedNames() const;
  /// Some output goes to standard output, where the console's lines then may not.
  bool onStandardOutput() const;

  /// Every output the list's pass writes made, the list first; where it failed, the run
  /// ends as the error says.
  void open(platform::HostFiles& files, const hostfiles::HostMainRecord& host,
            const std::vector<hostfiles::AreaEntry>& areas);
  /// Where the list's pass tells what it lists.
  listing::ListEvents& events() { return listeners_; }
  /// After the list's pass: each output whole, the old ones still in place.
  void finish();
  /// Each in place, the list last, with the signals held off; returns the names replaced
  /// (installOutputs). Then what each does once all are in place.
  std::vector<std::string> install(platform::HostFiles& files);
  /// Of the list, so far.
  std::int64_t listBytes() const;

 private:
  void joinWorkers();

  std::vector<std::unique_ptr<Output>> outputs_;
  listing::EveryListener listeners_;
  listing::QueuedListEvents queued_;
  // Beside outputs_, one for each output, none for those written on the list's thread.
  std::vector<std::unique_ptr<platform::WorkerThread>> workers_;
};

}  // namespace run
