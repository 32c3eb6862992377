// SPDX-License-Identifier: GPL-3.0-or-later
// The contrast of a text colour against its background, checked against published ratios.
#include <gtest/gtest.h>

#include "shell/contrast.h"

namespace zorv {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        QColor text, background;
        double ratio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},                       // the whole range
        {Qt::white, Qt::white, 1.0},                        // nothing to see
        {Qt::red, QColor(128, 0, 0), 2.74},                 // red on maroon: too faint
        {Qt::white, QColor(128, 0, 0), 10.95},              // white on maroon
        {QColor(0, 255, 0), Qt::blue, 6.26},                // lime on blue
        {QColor(118, 118, 118), Qt::white, 4.54},           // the lightest grey that passes on white
        {QColor(119, 119, 119), Qt::white, 4.48},           // one step lighter fails
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(ContrastRatio(c.text, c.background), c.ratio, 0.01) << c.text.name().toStdString();
        EXPECT_DOUBLE_EQ(ContrastRatio(c.text, c.background), ContrastRatio(c.background, c.text));
    }
}

} // namespace
} // namespace zorv
