#pragma once
// Rows read straight from the pages of a damaged settings file, without
// SQLite's b-tree: a file cut short or with a broken interior page still has
// intact leaf pages, and each of them holds whole rows.
#include <string>

#include "platform/store/SettingsRows.h"

namespace at {

// Every (key, type, value) row found on a leaf page of `bytes` (a settings
// file's contents) that is not on the free list. Rows whose values do not fit
// their type are left out.
SettingRows scanLeafPages(const std::string& bytes);

// Whether the file is shorter than its header says, or ends inside a page.
bool isCutShort(const std::string& bytes);

}  // namespace at
