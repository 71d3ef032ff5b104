// Tests come with the code they check.
#include <gtest/gtest.h>
