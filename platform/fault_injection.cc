#include "platform/fault_injection.h"

namespace platform {
namespace {

int faultCountdown[5] = {};

// Counts the operation down towards an injected failure; true for the one that fails.
}  // namespace

bool faultHere(FileOperation operation) {
  int& left = faultCountdown[static_cast<int>(operation)];
  if (left == 0) return false;
  return --left == 0;
}

void injectFileFailure(FileOperation operation, int nth) {
  faultCountdown[static_cast<int>(operation)] = nth;
}

bool cancelFileFailure(FileOperation operation) {
  int& left = faultCountdown[static_cast<int>(operation)];
  bool pending = left != 0;
  left = 0;
  return pending;
}

}  // namespace platform
