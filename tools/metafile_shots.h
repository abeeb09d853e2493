/*
 * WriteDemoWmf builds a Windows metafile in memory as 16-bit little-endian words and writes it to
 * `file`. Every record is appended through `record`, which also tracks the largest record size for
 * the header. Objects are created and selected in order, numbered 0 to 5 by creation. A placeable
 * header with an XOR checksum and the standard 9-word header are then put in front of the records.
 * It returns false if the file cannot be opened or is not fully written.
 */
#pragma once
// A drawing kept as a WMF file, written record by record, for the picture
// list showing a metafile: a disc on a blue ground with a caption.

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fv {

inline bool WriteDemoWmf(const QString& file) {
  std::string records;
  // Low byte first, as every WMF word is stored.
  auto put16 = [](std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  unsigned max_record = 0;
  auto record = [&](unsigned function, std::vector<unsigned> params) {
    // A record's size counts its 2 size words and function word plus its parameters; SetWindowOrg
    // with 2 parameters gives 5.
    const unsigned words = 3 + static_cast<unsigned>(params.size());
    max_record = std::max(max_record, words);
    put16(records, words & 0xFFFF);
    put16(records, words >> 16);
    put16(records, function);
    for (unsigned p : params) put16(records, p);
  };
  // A COLORREF as two words, red low and green high, then blue; colour(70,130,200) gives {33350,
  // 200}.
  auto colour = [](unsigned r, unsigned g, unsigned b) { return std::vector<unsigned>{g << 8 | r, b}; };
  auto brush = [&](unsigned r, unsigned g, unsigned b) {
    // Brush style 0, the colour, and hatch 0.
    std::vector<unsigned> p{0};
    for (unsigned c : colour(r, g, b)) p.push_back(c);
    p.push_back(0);
    record(0x02FC, p);  // CreateBrushIndirect
  };
  const unsigned W = 1200, H = 900;
  record(0x020B, {0, 0});  // SetWindowOrg
  // WMF parameters go in reverse order, y before x.
  record(0x020C, {H, W});  // SetWindowExt
  brush(70, 130, 200);     // object 0
  record(0x012D, {0});
  record(0x041B, {H, W, 0, 0});  // Rectangle: the ground
  {
    std::vector<unsigned> pen{0, 10, 0};  // object 1: solid, 10 wide
    for (unsigned c : colour(60, 60, 80)) pen.push_back(c);
    record(0x02FA, pen);
    record(0x012D, {1});
  }
  brush(235, 235, 242);  // object 2: the disc
  record(0x012D, {2});
  // Bottom, right, top, left: 780, 930, 120, 270, a disc of radius 330 centred at (600,450) in the
  // 1200×900 window.
  record(0x0418, {450 + 330, 600 + 330, 450 - 330, 600 - 330});  // Ellipse
  brush(240, 200, 120);  // object 3: the label ring
  record(0x012D, {3});
  record(0x0418, {450 + 150, 600 + 150, 450 - 150, 600 - 150});
  brush(150, 160, 180);  // object 4: the hole
  record(0x012D, {4});
  record(0x0418, {450 + 50, 600 + 50, 450 - 50, 600 - 50});
  {
    // Object 5: a 90-unit bold font, then the caption in white.
    std::string face("Helvetica");
    // The face is padded with NULs to 32 bytes and packed two bytes per word.
    face.resize(32, '\0');
    std::vector<unsigned> font{90, 0, 0, 0, 700, 0, 0};
    for (std::size_t i = 0; i < face.size(); i += 2)
      font.push_back(static_cast<unsigned char>(face[i]) | static_cast<unsigned char>(face[i + 1]) << 8);
    record(0x02FB, font);
    record(0x012D, {5});
    std::vector<unsigned> text_colour;
    for (unsigned c : colour(255, 255, 255)) text_colour.push_back(c);
    record(0x0209, text_colour);  // SetTextColor
    record(0x0102, {1});          // SetBkMode: transparent
    const std::string caption = "METAFILE";
    // The length, then the characters two per word, with an odd last byte padded by 0; "METAFILE"
    // takes 4 words.
    std::vector<unsigned> out{static_cast<unsigned>(caption.size())};
    for (std::size_t i = 0; i < caption.size(); i += 2)
      out.push_back(static_cast<unsigned char>(caption[i]) |
                    (i + 1 < caption.size() ? static_cast<unsigned char>(caption[i + 1]) << 8 : 0));
    out.push_back(20);   // y
    out.push_back(390);  // x
    record(0x0521, out);  // TextOut
  }
  // The terminating record, 3 words.
  record(0x0000, {});

  std::string s;
  for (unsigned v : {0xCDD7u, 0x9AC6u, 0u, 0u, 0u, W, H, 300u, 0u, 0u}) put16(s, v);
  unsigned checksum = 0;
  // The checksum XORs the 10 header words before it.
  for (int i = 0; i < 10; ++i)
    checksum ^= static_cast<unsigned char>(s[2 * i]) | static_cast<unsigned char>(s[2 * i + 1]) << 8;
  put16(s, checksum);
  // The total size in words counts the 9-word header and the records, but not the placeable
  // header.
  const unsigned size = 9 + static_cast<unsigned>(records.size() / 2);
  // 6 is the number of objects created above.
  for (unsigned v : {1u, 9u, 0x0300u, size & 0xFFFF, size >> 16, 6u, max_record & 0xFFFF, max_record >> 16, 0u})
    put16(s, v);
  s += records;
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(s.data(), static_cast<qint64>(s.size())) == static_cast<qint64>(s.size());
}

}  // namespace fv
