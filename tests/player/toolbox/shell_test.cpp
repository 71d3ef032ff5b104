/*
 * Runs DesktopShell against small scripts that take the opener's place and write down the
 * arguments they were given. The tests do not count on the script being done when Open returns: it
 * writes to a .tmp file, ends its output with END and renames the file into place, while
 * WaitForFile polls for the final name. Other calls check what Open refuses or reports as failed.
 */
#include "player/toolbox/shell.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/player/temp_dir.h"

namespace {

using lv6test::TempDir;

// The file the stand-in opener writes, once it is complete.
std::string WaitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(path);
        if (in) {
            std::stringstream content;
            content << in.rdbuf();
            if (content.str().find("END\n") != std::string::npos) return content.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A timeout gives an empty text, which matches none of the expected ones, so the caller's
    // comparison fails.
    return {};
}

TEST(DesktopShell, HandsTheTargetOverAsOneArgumentWithoutAShell) {
    TempDir dir;
    const std::string out = dir / "args.txt";
    const std::string opener = dir.Write("opener.sh",
                                         "#!/bin/sh\n"
                                         "{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo END; } > '" +
                                             out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    tbx::DesktopShell shell(opener);
    // Were a shell to read this string, the semicolon and the $( ) would run touch and leave pwned
    // or pwned2 behind; handed over whole, it is one argument.
    const std::string hostile = "mailto:a@b.c?subject=x; touch " + (dir / "pwned") + " $(touch " + (dir / "pwned2") + ") 'q\"";
    ASSERT_TRUE(shell.Open(tbx::ShellTarget::MailAddress, hostile));
    EXPECT_EQ(WaitForFile(out), "1\n[" + hostile + "]\nEND\n");
    struct stat st;
    EXPECT_NE(::stat((dir / "pwned").c_str(), &st), 0);
    EXPECT_NE(::stat((dir / "pwned2").c_str(), &st), 0);
}

TEST(DesktopShell, ADocumentPathCannotPassForAnOption) {
    TempDir dir;
    const std::string out = dir / "args.txt";
    const std::string opener = dir.Write("opener.sh", "#!/bin/sh\n{ printf '[%s]\\n' \"$1\"; echo END; } > '" + out +
                                                          ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    tbx::DesktopShell shell(opener);
    ASSERT_TRUE(shell.Open(tbx::ShellTarget::Document, "--help"));
    // The ./ names the same file in the current directory, but the argument no longer begins with
    // a dash.
    EXPECT_EQ(WaitForFile(out), "[./--help]\nEND\n");
    EXPECT_FALSE(shell.Open(tbx::ShellTarget::WebAddress, "--version"));
    EXPECT_FALSE(shell.Open(tbx::ShellTarget::WebAddress, ""));
}

TEST(DesktopShell, AMissingOpenerIsReported) {
    tbx::DesktopShell shell("/nonexistent/lv6-opener");
    EXPECT_FALSE(shell.Open(tbx::ShellTarget::WebAddress, "http://example.invalid/"));
}

}  // namespace
