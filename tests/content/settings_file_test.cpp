#include "content/settings_file.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace zorv {
namespace {

TEST(SettingsFile, MissingFileIsCreatedWithStartDefaults) {
    test::TempDir dir;
    Settings s{};
    auto io = LoadKund(dir / "sub" / "CWK.dat", s);
    ASSERT_TRUE(io.ok()) << io.error;
    EXPECT_EQ(s, StartDefaults);
    EXPECT_EQ(dir.read("sub/CWK.dat"), std::string("\x01\x01\x3C\x17\x1E\x08\x03", 7));
}

} // namespace
} // namespace zorv
