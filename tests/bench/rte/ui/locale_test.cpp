// The program's numbers keep their decimal point once the window system has
// started, whatever locale the desktop gives.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/rte/ui/userint.h"

namespace {

TEST(Locale, NumbersAreFormattedWithAPointAfterTheWindowSystemStarts) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "the window system started earlier in this process";
    // A desktop locale other than the plain C one (the only ones installed
    // here are C and C.UTF-8; a French one would give "2,5").
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    GetActivePanel();  // starts the window system
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f", 2.5);
    EXPECT_STREQ(text, "  2.5");
    EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
}

}  // namespace
