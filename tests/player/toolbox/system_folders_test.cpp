// The files and folders of this system the player names: here, which file
// holds a given piece of code, the program or a shared library it loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "player/toolbox/system_folders.h"

namespace system_folders_test {
namespace {

void AFunctionOfTheProgram() {}

TEST(ModuleFiles, TheFileHoldingTheCodeIsTheProgramOrTheLibrary) {
    const std::string program = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(tbx::ModuleFilePath(reinterpret_cast<const void*>(&AFunctionOfTheProgram)), program);
    // A function of the toolbox lies in its shared library, made absolute.
    const std::string toolbox = tbx::ModuleFilePath(reinterpret_cast<const void*>(&tbx::ProgramFilePath));
    EXPECT_EQ(toolbox, std::filesystem::canonical(LV6_TOOLBOX_LIBRARY).string());
    // No file holds what is not code or data of one.
    const auto heap = std::make_unique<int>(0);
    EXPECT_EQ(tbx::ModuleFilePath(heap.get()), "");
    EXPECT_EQ(tbx::ModuleFilePath(nullptr), "");
}

}  // namespace
}  // namespace system_folders_test
