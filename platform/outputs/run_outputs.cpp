/*
 * Runs the outputs of one machine: numbered snapshots, a GIF recording, a step table and a calls
 * table. Frames and holds feed the recording, pixel writes feed the tables, and ended() takes a
 * last snapshot before closing the rest. Attaching an output first stops the one of its kind
 * already running. A recording or table that fails to close is noted as lost output, which makes
 * the run fail, and its callback is told.
 */
#include "velmora/outputs/run_outputs.hpp"

#include <algorithm>

#include "velmora/outputs/gif_recorder.hpp"
#include "velmora/outputs/lost_output.hpp"
#include "velmora/outputs/snapshot.hpp"
#include "velmora/outputs/step_table.hpp"

namespace velmora {

RunOutputs& RunOutputs::of(Machine& m) {
    if (RunOutputs* o = m.attached<RunOutputs>()) return *o;
    auto outputs = std::unique_ptr<RunOutputs>(new RunOutputs(m));
    // The reference is taken before the move; the object itself stays where it is, now held by the
    // machine.
    RunOutputs& o = *outputs;
    m.attach(std::move(outputs));
    return o;
}

RunOutputs::RunOutputs(Machine& m) : machine_(m) {}
RunOutputs::~RunOutputs() = default;

void RunOutputs::snapshot(const Machine& m) {
    if (snapshotDir_.empty()) return;
    // Counted before writing, so the first snapshot is number 1, and a failed one still uses up
    // its number.
    ++snapshots_;
    writeSnapshot(m, snapshotDir_, snapshots_);
}

// The machine's clock plus the time spent in holds: at 5 s on the clock after holds of 2 s, the
// recording stands at 7 s.
std::int64_t RunOutputs::recordingTime() const { return machine_.clock().now() + held_; }

bool RunOutputs::startRecording(const std::string& path, std::string* error, std::int64_t fromNs, std::int64_t toNs,
                                bool takenForUs) {
    auto recording = GifRecorder::open(path, error, takenForUs);
    if (!recording) {
        // A failed open also ends the recording under way, unlike startStepTable, which leaves the
        // running table alone.
        stopRecording();
        return false;
    }
    attachRecording(std::move(recording), fromNs, toNs);
    return true;
}

void RunOutputs::attachRecording(std::unique_ptr<GifRecorder> recording, std::int64_t fromNs, std::int64_t toNs) {
    // Must come before held_ is reset, since the old recording is closed at a time that includes
    // its own holds.
    stopRecording();
    recordFrom_ = fromNs;
    recordTo_ = toNs;
    held_ = 0;
    gif_ = std::move(recording);
}

// Returns the frames written, 0 when nothing was being recorded, or -1 when closing failed.
int RunOutputs::stopRecording() {
    if (!gif_) return 0;
    const bool ok = gif_->close(recordingTime());
    // Moved out before the callback runs, so a callback that stops the recording again finds none.
    const std::unique_ptr<GifRecorder> done = std::move(gif_);
    const int frames = done->framesWritten();
    if (!ok)
        noteLostOutput("recording", "cannot write " + done->path() + (done->error().empty() ? "" : ": " + done->error()) +
                                        (done->plainFile() ? "; the unfinished file was removed" : ""),
                       true);
    if (onRecordingStopped) onRecordingStopped(done->path(), frames, ok);
    return ok ? frames : -1;
}

bool RunOutputs::startStepTable(const std::string& path, std::string* error, std::int64_t fromNs, std::int64_t toNs) {
    auto table = StepTable::open(path, error, fromNs, toNs);
    if (!table) return false;
    attachStepTable(std::move(table));
    return true;
}

// The argument is not used: writes are watched as long as either table is there, so stopping one
// does not cut off the other. The pointers must therefore be set or reset before this is called.
void RunOutputs::watchWrites(bool) { machine_.watch(*this, stepTable_ || callTable_); }

void RunOutputs::attachStepTable(std::unique_ptr<StepTable> table) {
    stopStepTable();
    stepTable_ = std::move(table);
    watchWrites(true);
}

void RunOutputs::stopStepTable() {
    if (!stepTable_) return;
    const bool ok = stepTable_->close();
    if (!ok) noteLostOutput("step table", stepTable_->error(), true);
    if (onStepTableStopped) onStepTableStopped(stepTable_->path(), stepTable_->rows(), ok);
    stepTable_.reset();
    watchWrites(false);
}

void RunOutputs::attachCallTable(std::unique_ptr<CallTable> table) {
    stopCallTable();
    callTable_ = std::move(table);
    watchWrites(true);
}

void RunOutputs::stopCallTable() {
    if (!callTable_) return;
    const bool ok = callTable_->close();
    if (!ok) noteLostOutput("calls table", callTable_->error(), true);
    if (onCallTableStopped) onCallTableStopped(callTable_->path(), callTable_->rows(), ok);
    callTable_.reset();
    watchWrites(false);
}

void RunOutputs::frameBegan(Machine& m) {
    if (!gif_) return;
    // The span runs from recordFrom_ up to but not including recordTo_, measured on the machine's
    // clock without the holds.
    if (m.clock().now() >= recordTo_) stopRecording();
    else if (m.clock().now() >= recordFrom_) gif_->frame(m, recordingTime());
}

void RunOutputs::wrote(Machine&, const WriteState& write, std::int64_t atNs) {
    if (write.kind != WriteState::Pixel) return;
    if (stepTable_) stepTable_->row(write, atNs);
    if (callTable_) callTable_->calls(write);
}

void RunOutputs::holdBegins(Machine& m) {
    if (gif_) gif_->frame(m, recordingTime());
}

void RunOutputs::holdEnded(Machine&, std::chrono::nanoseconds held) {
    // Each step stands in the recording for as long as it stood, at least a frame's minimum.
    if (gif_) held_ += std::max<std::int64_t>(held.count(), GifRecorder::minimumDelay * 10'000'000);
}

void RunOutputs::ended(Machine& m) {
    snapshot(m);
    stopRecording();
    stopStepTable();
    stopCallTable();
}

}  // namespace velmora
