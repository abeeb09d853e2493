#pragma once
#include <string>
// Reading a medium from the window against the core's add (gui_read.cpp).
void BenchWindowRead(const std::string& dir);
