/*
 * These tests pin the column arithmetic of the header box: the width of a framed row and the
 * layout of the address cells.
 */
#include "listing/list_frame.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

TEST(ListFrame, FramedLineLengths) {
  EXPECT_EQ(framedLine(" BBS  : Example Board").view(),
            "\xB3 BBS  : Example Board" + std::string(56, ' ') + "\xB3");
  EXPECT_EQ(framedLine("").size(), 79u);
  EXPECT_EQ(framedLine(std::string(77, 'x')).view(), "\xB3" + std::string(77, 'x') + "\xB3");
  // One character beyond the room inside: nothing is cut, and the row is 80 wide.
  EXPECT_EQ(framedLine(std::string(78, 'x')).view(), "\xB3" + std::string(78, 'x') + "\xB3");
}

TEST(ListFrame, AddressCellsFourToALine) {
  hostfiles::HostMainRecord host;
  host.NetAddresses[0] = {2, 341, 17, 0};
  host.NetAddresses[2] = {1, 1, 1, 1};  // an empty entry between is skipped
  // A negative zone is not zero, so it counts as an address.
  host.NetAddresses[3] = {-3, 0, 0, 0};
  // Too long for a cell, so it is cut to 15 characters.
  host.NetAddresses[5] = {32767, 32767, 32767, 0};
  host.NetAddresses[19] = {7, 7, 7, 7};
  std::vector<Text> lines = addressLines(host);
  // Stops here on a wrong count, since the checks below index both lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].view(), std::string(8, ' ') + "2:341/17.0" + std::string(11, ' ') + "1:1/1.1" +
                                 std::string(10, ' ') + "-3:0/0.0" + std::string(3, ' ') +
                                 "32767:32767/327");
  EXPECT_EQ(lines[1].view(), std::string(11, ' ') + "7:7/7.7");

  EXPECT_TRUE(addressLines(hostfiles::HostMainRecord{}).empty());
}

}  // namespace
}  // namespace listing
