// The Qt backend is set up once for all tests, and only when tests run (not when they are
// listed).
#include <vcl.h>
#include <vcl/QtBackend.h>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        InstallBackend(std::make_unique<QtBackend>(argc, argv));
    }
    void TearDown() override { InstallBackend(nullptr); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
    return RUN_ALL_TESTS();
}
