// Failures injected into the file operations, so that tests can fail each one in turn and
// see that the board's files stay wholly old or wholly new.
#pragma once

namespace platform {

/// The nth operation of the kind from now on fails as the system would fail it (an open or
/// a rename: access denied; a read, write or sync: an input/output error).
enum class FileOperation { open, read, write, rename, sync };
void injectFileFailure(FileOperation operation, int nth);
/// The injected failure has not happened yet; asking cancels it.
bool cancelFileFailure(FileOperation operation);

/// For the file operations themselves: counts the operation down towards an injected
/// failure; true for the one that fails.
bool faultHere(FileOperation operation);

}  // namespace platform
