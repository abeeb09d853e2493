/*
 * Serves the search result list's fixed layout: a display position is also its data column, widths
 * come from a constant table, and the catalog-level flag is ignored.
 */
#include "ui/logic/list_columns.h"

#include "browse/row_format.h"

namespace fv {

namespace {
constexpr int kSearchWidths[kSearchColumnCount] = {140, 50, 200, 80, 80, 70, 80, 120, 130, 90, 96, 100, 120};
bool Valid(int p) { return p >= 0 && p < kSearchColumnCount; }
}  // namespace

int SearchListColumns::Count() const { return kSearchColumnCount; }
// Position 3 shows data column 3; any position outside 0..count-1 gives -1.
int SearchListColumns::KindAt(int position) const { return Valid(position) ? position : -1; }
int SearchListColumns::WidthAt(int position) const { return Valid(position) ? kSearchWidths[position] : 0; }
std::string SearchListColumns::CaptionAt(int position, bool) const { return SearchColumnCaption(position); }
bool SearchListColumns::RightAlignedAt(int position, bool) const { return SearchColumnRightAligned(position); }

}  // namespace fv
