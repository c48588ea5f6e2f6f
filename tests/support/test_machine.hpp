// A fresh headless machine for in-process tests: no pixel cost unless asked,
// and running out of input throws InputEnded instead of ending the process.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora::testing {

inline Machine& freshMachine(const std::string& script = "", std::uint32_t speed = Machine::unlimitedSpeed) {
    InputScript parsed;
    ScriptError error;
    EXPECT_TRUE(parseInputScript(script, parsed, error)) << "line " << error.line << ": " << error.message;
    Machine::Options options;
    options.speed = speed;
    Machine::install(std::make_unique<Machine>(makeHeadless(std::move(parsed)), options));
    return Machine::current();
}

// Records every pixel and port write while it lives.
class Recording {
public:
    explicit Recording(Machine& m) : m_(m) { m_.setWriteLog(&log); }
    ~Recording() { m_.setWriteLog(nullptr); }
    WriteLog log;

    // The (x, y) of each pixel write, in order.
    std::vector<std::pair<int, int>> pixels() const {
        std::vector<std::pair<int, int>> out;
        for (auto& e : log)
            if (e.kind == WriteEvent::Pixel) out.emplace_back(e.where % 320, e.where / 320);
        return out;
    }

private:
    Machine& m_;
};

}  // namespace velmora::testing
