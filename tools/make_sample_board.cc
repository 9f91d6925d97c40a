// Writes the sample board that the repository ships: make_sample_board DIRECTORY
#include <cstdio>
#include <exception>

#include "tools/board_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_board DIRECTORY\n");
    return 2;
  }
  try {
    fixture::writeSampleBoard(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_board: %s\n", e.what());
    return 1;
  }
  return 0;
}
