// Writes the example scenery examples/KSEA.sc1: a small scenery around
// Seattle-Tacoma with one record of every kind the listing knows.
//
//   make_example_scenery <output file>
//
// The navaids, in section order (grid values north / east):
//   1 NDB 460        21402 96/256  /  6632 160/256, range word 180
//   2 VOR 116.8      21369 32/256  /  6651 224/256, range word 1200
//   3 ILS 110.3      21380         /  6650 128/256, course word 490, slope word 27300
//   4 outer marker   21420 / 6652, range word 10
//   5 middle marker  21386 / 6651, range word 5
//   6 inner marker   21383 / 6650, range word 2
//   7 COM 119.9      21372 / 6649, "AC" at position 14, 22 bytes
//   8 COM            21372 / 6649, no "AC", 12 bytes
//   9 NDB 335        21360 1/256 / 6640 255/256, range word 300
// The section is followed by 8 zero bytes that are not part of it.
#include <exception>
#include <iostream>

#include "support/scenery_builder.h"

namespace {

using namespace tarnweld::support;

std::string example_scenery() {
  std::string section;
  section += radio_beacon_record({.kind = 0,
                                  .range = 180,
                                  .bcd_low = 0x60,
                                  .bcd_high = 0x04,
                                  .east_fraction = 160,
                                  .east_word = grid_word(6632),
                                  .north_fraction = 96,
                                  .north_word = grid_word(21402)});
  section += radio_beacon_record({.kind = kVorKind,
                                  .range = 1200,
                                  .bcd_low = 0x80,
                                  .bcd_high = 0x16,
                                  .east_fraction = 224,
                                  .east_word = grid_word(6651),
                                  .north_fraction = 32,
                                  .north_word = grid_word(21369)});
  section += ils_record({.range = 130,
                         .bcd_low = 0x30,
                         .bcd_high = 0x10,
                         .east_fraction = 128,
                         .east_word = grid_word(6650),
                         .north_fraction = 0,
                         .north_word = grid_word(21380),
                         .course = 490,
                         .slope = 27300});
  section += marker_record({.kind = kOuterMarkerKind,
                            .north_word = grid_word(21420),
                            .east_word = grid_word(6652),
                            .range = 10});
  section += marker_record({.kind = kMiddleMarkerKind,
                            .north_word = grid_word(21386),
                            .east_word = grid_word(6651),
                            .range = 5});
  section += marker_record({.kind = kInnerMarkerKind,
                            .north_word = grid_word(21383),
                            .east_word = grid_word(6650),
                            .range = 2});
  section += com_record({.size = 22,
                         .north_word = grid_word(21372),
                         .east_word = grid_word(6649),
                         .range = 75,
                         .ac_position = 14,
                         .bcd_decimals = 0x90,
                         .bcd_upper = 0x19});
  section += com_record(
      {.size = 12, .north_word = grid_word(21372), .east_word = grid_word(6649), .range = 40});
  section += radio_beacon_record({.kind = 0,
                                  .range = 300,
                                  .bcd_low = 0x35,
                                  .bcd_high = 0x03,
                                  .east_fraction = 255,
                                  .east_word = grid_word(6640),
                                  .north_fraction = 1,
                                  .north_word = grid_word(21360)});
  return scenery_bytes({.title = "Seattle-Tacoma Intl KSEA",
                        .center_east = header_grid_field(6649, 0xC000),
                        .center_north = header_grid_field(21372, 0x4000),
                        .range_word = 400,
                        .section = section,
                        .trailer = std::string(8, '\0')});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_example_scenery <output file>\n";
    return 2;
  }
  try {
    write_file(argv[1], example_scenery());
  } catch (const std::exception& e) {
    std::cerr << "make_example_scenery: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
