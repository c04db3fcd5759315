// Folders for what tests write. Tests never write into the source tree (a
// read-only checkout must pass): what a test or the game under test saves
// goes to a fresh folder of its own under the system's temporary one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace ORVEXTEST {

/// A new, empty folder of a unique name (PREFIX and six random characters),
/// removed with everything in it when the object goes, by the process that
/// made it only (a death test's child leaves it to its parent).
class SCRATCHDIR {
public:
    explicit SCRATCHDIR(const std::string& PREFIX) : OWNER(::getpid()) {
        std::string TEMPLATE = (std::filesystem::temp_directory_path() / (PREFIX + "-XXXXXX")).string();
        if (::mkdtemp(TEMPLATE.data())) FOLDER = TEMPLATE;
    }
    ~SCRATCHDIR() {
        std::error_code IGNORED;
        if (!FOLDER.empty() && ::getpid() == OWNER) std::filesystem::remove_all(FOLDER, IGNORED);
    }
    SCRATCHDIR(const SCRATCHDIR&) = delete;
    SCRATCHDIR& operator=(const SCRATCHDIR&) = delete;

    /// The folder; empty when it could not be made.
    [[nodiscard]] const std::filesystem::path& PATH() const noexcept { return FOLDER; }

private:
    std::filesystem::path FOLDER;
    pid_t OWNER;
};

/// The working folder for running the demo: a scratch folder of this
/// process's own whose images/ is a link to the demo's pictures, so that the
/// demo loads them as it does from demo/, and what it writes (the numbered
/// screenshots of F12) lands there.
inline const std::filesystem::path& DEMOFOLDER() {
    static const SCRATCHDIR DIR("orvex-demo");
    static const bool LINKED = [] {
        std::error_code ERROR;
        std::filesystem::create_directory_symlink(std::filesystem::path(ORVEX_SOURCE_DIR) / "demo" / "images",
                                                  DIR.PATH() / "images", ERROR);
        return !ERROR;
    }();
    EXPECT_TRUE(LINKED) << "cannot make the demo's working folder " << DIR.PATH();
    return DIR.PATH();
}

/// Runs every test of a program in DEMOFOLDER(). Register it once per
/// program: testing::AddGlobalTestEnvironment(new ORVEXTEST::INDEMOFOLDER).
class INDEMOFOLDER : public ::testing::Environment {
public:
    void SetUp() override { std::filesystem::current_path(DEMOFOLDER()); }
};

}  // namespace ORVEXTEST
