#pragma once
#include <string>
// Showing the duplicate page after a run against the core's loading of the
// store's group list (gui_dup_page.cpp).
void BenchDupPage(const std::string& dir);
