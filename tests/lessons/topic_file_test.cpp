// Reading a topic file in text mode: carriage returns dropped, Ctrl-Z the
// end, and whatever sits under the name (a folder, junk, a huge file) read
// without a crash or a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "lessons/topic_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Drains the stream one character at a time. The end must show as a failed stream, also for one
// that never opened, which gives an empty string.
std::string readAll(std::istream& in) {
    std::string out;
    char c;
    while (readTextChar(in, c)) out += c;
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(readTextChar(in, c));  // the end stays the end
    return out;
}

std::string readAll(const std::string& bytes) {
    std::istringstream in(bytes);
    return readAll(in);
}

// What a text-mode read should give: up to the first Ctrl-Z, without CRs.
std::string expectedText(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == 26) break;
        if (c != '\r') out += c;
    }
    return out;
}

TEST(TopicFile, TextModeReading) {
    struct Row {
        std::string bytes, text;
    };
    // The last row needs the s suffix: as a plain literal it would stop at its NUL and test only
    // "nul ".
    const Row rows[] = {
        {"", ""},
        {"one line\n", "one line\n"},
        {"dos\r\nlines\r\n", "dos\nlines\n"},
        {"a\rb\r\r\nc", "ab\nc"},
        {"shown\n\x1ahidden\n", "shown\n"},
        {"\x1a", ""},
        {"no line feed at the end", "no line feed at the end"},
        {"nul \0 and \xff bytes\t"s, "nul \0 and \xff bytes\t"s},
    };
    for (const Row& r : rows) EXPECT_EQ(readAll(r.bytes), r.text) << r.bytes;
}

TEST(TopicFile, AnyBytesReadAsTextMode) {
    // The fixed seed gives the same 300 strings on every run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int n = 0; n < 300; ++n) {
        std::string bytes(random() % 300, '\0');
        // Extra Ctrl-Z bytes, about one in 40, put the end at many different places within strings
        // of 0 to 299 bytes.
        for (char& c : bytes) c = char(random() % 40 == 0 ? 26 : random() % 256);
        EXPECT_EQ(readAll(bytes), expectedText(bytes));
    }
}

class TopicFileOnDisk : public ::testing::Test {
protected:
    // Runs before dir_ is destroyed, so the folder is removed with the file's permissions
    // restored. The error code keeps tests that made no locked.dat from throwing here.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_ / "locked.dat", fs::perms::owner_all, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    ScratchFolder dir_{"topic-file"};
};

TEST_F(TopicFileOnDisk, NothingToReadIsAnEmptyText) {
    fs::create_directories(dir_ / "folder.dat");
    std::ifstream folder((dir_ / "folder.dat").string());
    EXPECT_EQ(readAll(folder), "");
    std::ifstream missing((dir_ / "missing.dat").string());
    EXPECT_EQ(readAll(missing), "");
}

TEST_F(TopicFileOnDisk, UnreadableFile) {
    const std::string path = write("locked.dat", "secret\n");
    fs::permissions(path, fs::perms::none);
    // A user such as root opens the file despite its permissions, which leaves nothing to test.
    if (std::ifstream(path).is_open()) GTEST_SKIP() << "this user reads every file";
    std::ifstream locked(path);
    EXPECT_EQ(readAll(locked), "");
}

TEST_F(TopicFileOnDisk, JunkAndHugeFiles) {
    std::mt19937 random(7);
    std::string junk(1 << 16, '\0');
    for (char& c : junk) c = char(random() % 256);
    std::string huge(10'000'000, 'x');
    // Rows of 80 bytes: 78 x's, then CR at index 78 and LF at 79, and so on to the last byte.
    for (std::size_t i = 79; i < huge.size(); i += 80) huge[i - 1] = '\r', huge[i] = '\n';
    for (const std::string* bytes : {&junk, &huge}) {
        std::ifstream in(write("topic.dat", *bytes));  // text mode, as the readers open it
        // Compared with == so that a failure prints the size, not megabytes of text.
        EXPECT_TRUE(readAll(in) == expectedText(*bytes)) << bytes->size() << " bytes";
    }
}

}  // namespace
}  // namespace velmora::testing
