// One run, from process start to exit code.
#pragma once

#include <string>

#include "base/run_settings.h"
#include "console/console.h"
#include "platform/host_files.h"
#include "run/switches.h"

namespace run {

/// Linux paths given with --utf8= and --html=; empty: not written.
struct ListCopyNames {
  std::string utf8;
  std::string html;
  std::string web;
  std::string downloadUrl;
  std::string siteUrl;
};

/// Runs the program on the console and returns its exit code. Every orderly end (normal,
/// fatal error, help, run-time error, Ctrl-C) comes back here, the files closed on the way.
/// copies: the other forms of the list to write too (--utf8, --html).
/// The names the long options gave, into the settings the configuration made.
void takeCopyNames(RunSettings& settings, const ListCopyNames& copies);

int mainProgram(console::Console& console, platform::HostFiles& files, const Parameters& parameters,
                const ListCopyNames& copies = {});

/// The list was written but packing it failed (the .DIR then not updated).
constexpr int kPackingFailed = 6;
/// The list and its copies went in place, then a step after them (the archiver's start, the
/// .DIR's entry) failed: the error's own lines, then one that says the outputs are new.
constexpr int kFailedAfterOutputs = 7;

/// "vorn 7.0Γ" and a line end, in UTF-8; in ASCII ("vorn 7.0G") for a locale without it.
std::string versionLine(bool eightBit = false);

/// --help: the switch summary and the Linux notes, as plain lines on standard output.
void printUsage(bool eightBit = false);

}  // namespace run
