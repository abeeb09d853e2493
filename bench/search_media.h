#pragma once
// The media the search benchmarks search: "*.txt" finds a tenth of their
// files.

#include <string>

#include "catalog/catalog.h"

namespace fv::bench {

// A medium of 100 folders under the root, each with 999 files (100,000
// entries with the root); every tenth file a ".TXT" or ".txt".
inline bool StoreSearchMedium(Catalog& cat, int index) {
  const int folders = 100, per_folder = 999;
  std::string name;
  TMediaInfomation info;
  info.Drive = "c";
  info.MinFileTime = 0x30000000u;
  info.MaxFileTime = 0x30000000u + folders * per_folder;
  info.MinFileSize = 1000;
  info.MaxFileSize = 1000 + folders * per_folder;
  return cat.StoreScannedMedium(
      1 + folders + folders * per_folder,
      [&](int i, ScannedEntry& e) {
        e = ScannedEntry{};
        if (i == 0) {
          name = "MEDIUM" + std::to_string(index);
          e.Parent = -1;
          e.FirstChild = 1;
          e.Kind = kKindFixed;
          e.DirectFolders = folders;
          e.AllFolders = folders;
          e.AllFiles = folders * per_folder;
        } else if (i <= folders) {
          name = "folder" + std::to_string(i);
          e.Parent = 0;
          e.FirstChild = 1 + folders + (i - 1) * per_folder;
          e.Kind = kKindFolder;
          e.DirectFiles = e.AllFiles = per_folder;
        } else {
          const int k = i - 1 - folders;
          name = "document_number_" + std::to_string(k) + (k % 10 == 0 ? (k % 20 ? ".TXT" : ".txt") : ".dat");
          e.Parent = 1 + k / per_folder;
          e.Kind = kKindFile;
          e.Size = 1000 + k;
          e.ClusterBytes = 4096;
          e.Time = 0x30000000u + static_cast<std::uint32_t>(k);
        }
        e.Name = name;
      },
      info);
}

}  // namespace fv::bench
