#include "run/output_set.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "listing/area_addresses.h"
#include "listing/cp437_list.h"
#include "listing/utf8_copy.h"
#include "listing/web_page.h"
#include "listing/web_site.h"
#include "platform/dos_path.h"
#include "platform/file_problem.h"
#include "platform/process.h"
#include "post/dir_update.h"
#include "run/outputs.h"

namespace run {
namespace {

// The output's file made under its temporary name, or the run ends as run-time error N.
void created(platform::HostFiles& files, int error, const std::string& name) {
  if (error != 0) {
    platform::ioFailure(
        error, "creating " + platform::fileProblem(files, name, platform::FileUse::create, error));
  }
}

// The file could be made: its directory is there and takes files.
std::function<void()> creatable(platform::HostFiles& files, std::string name, std::string what) {
  return [&files, name = std::move(name), what = std::move(what)] {
    if (std::optional<std::string> problem =
            platform::fileUnusable(files, name, platform::FileUse::create)) {
      platform::fatalError(what + " cannot be written.", *problem);
    }
  };
}

// A copy on standard output, a device or a FIFO is written straight through: no file is made
// for it, nor looked at.
std::vector<std::function<void()>> copyChecks(platform::HostFiles& files, const std::string& name,
                                              std::string what) {
  if (name == "-" || files.isStreamTarget(name)) return {};
  return {creatable(files, name, std::move(what))};
}

class ListFile : public Output {
 public:
  explicit ListFile(const RunSettings& settings)
      : Output({"the list", settings.listFileName.empty() ? "-" : settings.listFileName.str()}),
        form_(writer_, settings) {}
  bool locksDirectory() const override { return true; }
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    if (!replacesOldSelf()) return {};
    return {creatable(files, file().hostPath, "The list")};
  }
  bool writtenByList() const override { return true; }
  void open(ListPass& pass, platform::WorkerThread*) override {
    if (replacesOldSelf()) {
      created(pass.files, writer_.createReplacement(pass.files, file().hostPath), file().hostPath);
    } else {
      writer_.toStandardOutput();
    }
    pass.listeners.add(form_);
    pass.list = &writer_;
  }
  void finish() override { writer_.finish(); }
  bool replacesOldSelf() const override { return file().hostPath != "-"; }
  int install() override { return writer_.install(); }
  std::int64_t bytes() const { return writer_.bytesWritten(); }

 private:
  platform::TextWriter writer_;
  listing::Cp437List form_;
};

// A form told what the list lists: through the queue to its worker, or straight from the
// list's thread where it has none.
void listen(ListPass& pass, platform::WorkerThread* worker, listing::ListEvents& form) {
  if (worker == nullptr) {
    pass.listeners.add(form);
  } else {
    pass.queued.add(*worker, form);
  }
}

// Takes every piece of the list as it is written, on a thread of its own where it has one.
class Utf8CopyFile : public Output {
 public:
  explicit Utf8CopyFile(const RunSettings& settings)
      : Output({"the UTF-8 copy", settings.utf8CopyName}) {}
  bool locksDirectory() const override { return true; }
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    return copyChecks(files, file().hostPath, "The UTF-8 copy");
  }
  bool writtenByList() const override { return true; }
  bool ownThread() const override { return true; }
  void open(ListPass& pass, platform::WorkerThread* worker) override {
    created(pass.files, copy_.create(pass.files, file().hostPath), file().hostPath);
    if (worker == nullptr) {
      pass.list->copyTo([this](std::string_view piece) { copy_.take(piece); });
      return;
    }
    pass.list->copyTo([this, worker](std::string_view piece) {
      worker->post([this, copied = std::string(piece)] { copy_.take(copied); });
    });
  }
  void finish() override { copy_.finish(); }
  bool replacesOldSelf() const override { return true; }
  int install() override { return copy_.install(); }

 private:
  listing::Utf8Copy copy_;
};

class WebPageFile : public Output {
 public:
  explicit WebPageFile(const RunSettings& settings)
      : Output({"the web page", settings.webPageName}), page_(settings) {}
  bool locksDirectory() const override { return true; }
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    return copyChecks(files, file().hostPath, "The web page");
  }
  bool writtenByList() const override { return true; }
  bool ownThread() const override { return true; }
  void open(ListPass& pass, platform::WorkerThread* worker) override {
    created(pass.files, page_.create(pass.files, file().hostPath), file().hostPath);
    listen(pass, worker, page_);
  }
  void finish() override { page_.finish(); }
  bool replacesOldSelf() const override { return true; }
  int install() override { return page_.install(); }

 private:
  listing::WebPage page_;
};

// The site's directory is replaced with everything in it: its own rules are the list's,
// and a directory of anything but a site of vorn's is refused.
void checkSite(platform::HostFiles& files, const std::string& name) {
  platform::HostPath site = files.resolve(name);
  if (site.error != 0) {
    // As the run finds it when it makes the site.
    platform::ioFailure(
        site.error,
        "creating " + platform::fileProblem(files, name, platform::FileUse::create, site.error));
  }
  std::string base = site.path.substr(site.path.rfind('/') + 1);
  creatable(files, platform::linuxDirectoryOf(site.path) + "/." + base + ".vorn-new",
            "The web site")();
}

class WebSiteDirectory : public Output {
 public:
  explicit WebSiteDirectory(const RunSettings& settings)
      : Output({"the web site", settings.webSiteName, true, false, true}), site_(settings) {}
  bool locksDirectory() const override { return true; }
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    std::string name = file().hostPath;
    return {[&files, name] {
      checkSite(files, name);
      requireReplaceableSite(files, name);
    }};
  }
  bool writtenByList() const override { return true; }
  bool ownThread() const override { return true; }
  void open(ListPass& pass, platform::WorkerThread* worker) override {
    requireReplaceableSite(pass.files, file().hostPath);
    site_.setAreaStems(listing::areaPageStems(pass.files, pass.host, pass.areas));
    if (worker == nullptr) site_.writeOnThisThread();
    created(pass.files, site_.create(pass.files, file().hostPath), file().hostPath);
    listen(pass, worker, site_);
  }
  void finish() override { site_.finish(); }
  bool replacesOldSelf() const override { return true; }
  int install() override { return site_.install(); }
  // Only now: the old site's removal takes as long as it has files, and a run killed
  // meanwhile leaves it for the next run to remove.
  void afterInstall() override { site_.discardPrevious(); }

 private:
  listing::WebSite site_;
};

// The program a shell command line starts, on PATH unless it names a path.
bool programFound(std::string_view command) {
  std::size_t start = command.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  std::string program(command.substr(start, command.find(' ', start) - start));
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    if (directory.empty()) directory = ".";
    if (access((directory + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    directories.remove_prefix(colon + 1);
  }
}

// Made by the archiver, which the command interpreter starts, as the run starts it.
class ArchiveFile : public Output {
 public:
  explicit ArchiveFile(const RunSettings& settings)
      : Output({"the archive", settings.archiveName.str()}), command_(settings.archiverCommand) {}
  bool locksDirectory() const override { return true; }
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    Text command = command_;
    return {
        [&files] {
          const char* comspec = std::getenv("COMSPEC");
          std::string interpreter = comspec != nullptr ? comspec : "/bin/sh";
          platform::HostPath resolved = files.resolve(interpreter);
          if (resolved.error != 0 || access(resolved.path.c_str(), X_OK) != 0) {
            platform::fatalError("The command interpreter cannot be run: " + interpreter +
                                 (comspec != nullptr ? " (COMSPEC)" : "") + ": " +
                                 platform::dosErrorText(resolved.error != 0 ? resolved.error : 2));
          }
        },
        [command] {
          // A NUL byte in it is a problem of its own (postStepChecks).
          if (command.view().find('\0') == std::string_view::npos &&
              !programFound(command.view())) {
            platform::fatalError(joinText({"The archiver is not on PATH: ", command}).str());
          }
        }};
  }

 private:
  Text command_;
};

// Where the program's image goes while the archiver runs; made anew, a link there never
// followed.
class SwapFile : public Output {
 public:
  SwapFile() : Output({"the swap file", kSwapFileName, false}) {}
  std::vector<std::function<void()>> checks(platform::HostFiles& files) const override {
    return {creatable(files, swapFilePath(), "The swap file")};
  }
};

// The .DIR's new copy, which the .DIR update writes and renames over the .DIR.
class DirBackup : public Output {
 public:
  explicit DirBackup(const post::DirFiles& dir)
      : Output({dir.backupName.str() + ", the .DIR's new copy", dir.backupPath, false}) {}
};

}  // namespace

OutputSet::OutputSet(const RunSettings& settings, const hostfiles::HostMainRecord& host) {
  outputs_.push_back(std::make_unique<ListFile>(settings));
  if (!settings.utf8CopyName.empty()) outputs_.push_back(std::make_unique<Utf8CopyFile>(settings));
  if (!settings.webPageName.empty()) outputs_.push_back(std::make_unique<WebPageFile>(settings));
  if (!settings.webSiteName.empty()) {
    outputs_.push_back(std::make_unique<WebSiteDirectory>(settings));
  }
  if (settings.compressList) {
    outputs_.push_back(std::make_unique<ArchiveFile>(settings));
    outputs_.push_back(std::make_unique<SwapFile>());
  }
  if (settings.updateDir) {
    outputs_.push_back(std::make_unique<DirBackup>(post::dirFilesOf(settings, host)));
  }
  workers_.resize(outputs_.size());
}

OutputSet::~OutputSet() { workers_.clear(); }

std::vector<RunFile> OutputSet::files() const {
  std::vector<RunFile> files;
  for (const std::unique_ptr<Output>& output : outputs_) files.push_back(output->file());
  return files;
}

std::vector<std::string> OutputSet::lockedNames() const {
  std::vector<std::string> names;
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->locksDirectory() && output->file().hostPath != "-") {
      names.push_back(output->file().hostPath);
    }
  }
  return names;
}

bool OutputSet::onStandardOutput() const {
  return std::any_of(outputs_.begin(), outputs_.end(), [](const std::unique_ptr<Output>& output) {
    return output->file().hostPath == "-";
  });
}

void OutputSet::open(platform::HostFiles& files, const hostfiles::HostMainRecord& host,
                     const std::vector<hostfiles::AreaEntry>& areas) {
  ListPass pass{files, host, areas, listeners_, queued_};
  // On one processor a form's thread would only take turns with the list's, at the price of
  // handing each file over (packed, copied and unpacked) and of the caches each turn
  // empties: there the forms are made on the list's thread, each file told as it is listed.
  bool beside = platform::processorsToRunOn() > 1;
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (!outputs_[i]->writtenByList()) continue;
    if (outputs_[i]->ownThread() && beside) {
      workers_[i] = std::make_unique<platform::WorkerThread>();
    }
    outputs_[i]->open(pass, workers_[i].get());
  }
  // Nothing is queued where no form listens beside the list.
  if (!queued_.empty()) listeners_.add(queued_);
}

void OutputSet::finish() {
  // The list first, on this thread, then the forms that have no thread of their own: its
  // last bytes go to the copy.
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (outputs_[i]->writtenByList() && !workers_[i]) outputs_[i]->finish();
  }
  queued_.flush();
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (workers_[i]) workers_[i]->post([output = outputs_[i].get()] { output->finish(); });
  }
  joinWorkers();
}

void OutputSet::joinWorkers() {
  for (std::unique_ptr<platform::WorkerThread>& worker : workers_) {
    if (worker) worker->finish();
  }
}

std::vector<std::string> OutputSet::install(platform::HostFiles& files) {
  std::vector<FinishedOutput> finished;
  auto add = [&finished](Output& output) {
    if (!output.writtenByList() || !output.replacesOldSelf()) return;
    finished.push_back(
        {output.file().role, output.file().hostPath, [&output] { return output.install(); }});
  };
  // The list, first of the set, goes in last: a run that failed leaves the previous list.
  for (std::size_t i = 1; i < outputs_.size(); ++i) add(*outputs_[i]);
  add(*outputs_.front());
  std::vector<std::string> replaced = installOutputs(files, finished);
  for (const std::unique_ptr<Output>& output : outputs_) output->afterInstall();
  return replaced;
}

std::int64_t OutputSet::listBytes() const {
  return static_cast<const ListFile&>(*outputs_.front()).bytes();
}

}  // namespace run
