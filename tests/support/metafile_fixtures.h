#pragma once
// Small metafiles written record by record: a red rectangle filling a
// picture of w x h, as a placeable WMF (w x h in 1/1440 inch) and as an
// EMF (w x h device pixels).

#include <cstdint>
#include <string>
#include <vector>

namespace fv::test {

inline void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// `repeat` draws the rectangle that many times (a large file).
inline std::string RedRectangleWmf(int w, int h, int repeat = 1) {
  std::string records;
  auto record = [&records](unsigned function, std::vector<int> params) {
    Put32(records, static_cast<std::uint32_t>(3 + params.size()));
    Put16(records, function);
    for (int p : params) Put16(records, static_cast<std::uint32_t>(p));
  };
  record(0x020B, {0, 0});             // SetWindowOrg
  record(0x020C, {h, w});             // SetWindowExt
  record(0x02FC, {0, 0x00FF, 0, 0});  // CreateBrushIndirect: solid red
  record(0x012D, {0});                // SelectObject
  for (int i = 0; i < repeat; ++i) record(0x041B, {h, w, 0, 0});  // Rectangle
  record(0x0000, {});                 // end of file
  std::string s;
  Put32(s, 0x9AC6CDD7u);  // placeable header: bounds in 1/1440 inch
  for (int v : {0, 0, 0, w, h, 1440}) Put16(s, static_cast<std::uint32_t>(v));
  Put32(s, 0);
  unsigned checksum = 0;
  for (int i = 0; i < 10; ++i)
    checksum ^= static_cast<unsigned char>(s[2 * i]) | static_cast<unsigned char>(s[2 * i + 1]) << 8;
  Put16(s, checksum);
  // Metafile header: disk file, nine words, version 3.
  for (int v : {1, 9, 0x0300}) Put16(s, static_cast<std::uint32_t>(v));
  Put32(s, static_cast<std::uint32_t>(9 + records.size() / 2));
  Put16(s, 1);
  Put32(s, 7);
  Put16(s, 0);
  return s + records;
}

inline std::string RedRectangleEmf(int w, int h) {
  std::string records;
  auto record = [&records](std::uint32_t type, std::vector<std::int32_t> params) {
    Put32(records, type);
    Put32(records, static_cast<std::uint32_t>(8 + 4 * params.size()));
    for (std::int32_t p : params) Put32(records, static_cast<std::uint32_t>(p));
  };
  record(39, {1, 0, 0x0000FF, 0});  // CreateBrushIndirect: solid red
  record(37, {1});                  // SelectObject
  record(43, {0, 0, w - 1, h - 1}); // Rectangle
  record(14, {0, 16, 20});          // end of file
  std::string s;
  Put32(s, 1);  // header record, 88 bytes
  Put32(s, 88);
  for (int v : {0, 0, w - 1, h - 1}) Put32(s, static_cast<std::uint32_t>(v));                  // bounds
  for (int v : {0, 0, w * 2646 / 100, h * 2646 / 100}) Put32(s, static_cast<std::uint32_t>(v));  // frame
  Put32(s, 0x464D4520u);  // " EMF"
  Put32(s, 0x10000);
  Put32(s, static_cast<std::uint32_t>(88 + records.size()));
  Put32(s, 5);
  Put16(s, 2);
  Put16(s, 0);
  for (int v : {0, 0, 0, 1024, 768, 320, 240}) Put32(s, static_cast<std::uint32_t>(v));
  return s + records;
}

}  // namespace fv::test
