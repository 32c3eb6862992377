// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_path.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

TEST(RecordPath, DataFolderFromTheEnvironment) {
    struct Case {
        const char *xdg, *home, *file;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/zorv-mtr/record.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/zorv-mtr/record.sqlite"},
        {"", "/home/u", "/home/u/.local/share/zorv-mtr/record.sqlite"},
        // A relative XDG_DATA_HOME is not valid: it would depend on the folder the program starts in.
        {"rel/data", "/home/u", "/home/u/.local/share/zorv-mtr/record.sqlite"},
        // Bytes that are not UTF-8 stay as they are.
        {"/d\xff\xfe", nullptr, "/d\xff\xfe/zorv-mtr/record.sqlite"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordFilePath(c.xdg, c.home).native(), c.file) << (c.xdg ? c.xdg : "(unset)");
}

TEST(RecordPath, ARelativeHomeGivesNoFolder) {
    EXPECT_TRUE(RecordFilePath(nullptr, "relative").empty());
}

} // namespace
} // namespace zorv
