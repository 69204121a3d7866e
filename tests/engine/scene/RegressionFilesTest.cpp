// Scene files that once crashed the loader (found by hand or by the fuzzers): each must now be
// refused with a SceneError that names the scene file or one of its templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace engine::regression_test {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(RA_SOURCE_DIR) / "tests" / "regressions";

std::vector<fs::path> SceneFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kFolder / "scenes")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RegressionFilesTest, EveryFileIsRefusedWithItsPlace) {
    const auto files = SceneFiles();
    ASSERT_FALSE(files.empty()) << "no files in " << kFolder / "scenes";
    const fs::path templates = kFolder / "templates";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        Engine engine(1, "Regression");
        try {
            LoadScene(engine.scene(), file, templates);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with(file.string() + ": /")) << message;
        }
    }
}

}  // namespace engine::regression_test
