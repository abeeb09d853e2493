#pragma once
#include <string>
// A duplicate run started from the window against the core's run
// (gui_dupes.cpp).
void BenchWindowDupRun(const std::string& dir);
