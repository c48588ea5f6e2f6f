// Headless front end: no display at all.
//
// A run on machine time (velmora/present/machine_time.hpp) with nothing to
// show: input comes from an input script (VELMORA_INPUT) or else from
// standard input, each byte one key; everything the programs write to the
// console is copied to standard output, so a run leaves a transcript; machine
// time runs as fast as the host allows and advances only by retrace waits,
// waitms, the pixel cost and the script's waits, so a run is the same every
// time.
// Cannot: show anything (use VELMORA_SNAPSHOTS to see the screen).
#include "velmora/front/front_ends.hpp"
#include "velmora/present/machine_time.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora {

namespace {

// Nothing to show, but a script's keys for the teaching aids work them all
// the same (a screenshot goes to the shots folder, and says so on standard
// error); they never reach the program.
class NoDisplay final : public FrontEnd {
public:
    const char* name() const override { return "headless"; }
    void scriptKey(Machine& m, std::uint8_t scanCode) override {
        const Command c = commandFor(ExtendedKey(scanCode));
        if (c != Command::None) aids_.press(c, m, TeachingAids::Clock::now());
        else FrontEnd::scriptKey(m, scanCode);
    }

private:
    TeachingAids aids_;
};

}  // namespace

std::unique_ptr<FrontEnd> makeHeadless(InputScript script) {
    return onMachineTime(std::make_unique<NoDisplay>(), scriptInput(std::move(script)));
}
std::unique_ptr<FrontEnd> makeHeadlessFromStdin() { return onMachineTime(std::make_unique<NoDisplay>(), standardInput()); }

}  // namespace velmora
