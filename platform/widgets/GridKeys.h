#pragma once

class QAbstractItemView;

namespace gridkeys {

// Lets Tab and Ctrl+Tab (with Shift: backwards) leave `view` for the window's next field, as in every
// other field of a window: the arrow keys still move from cell to cell.
void tabLeaves(QAbstractItemView *view);

}  // namespace gridkeys
