// What a run writes for its user, attached to the machine's hooks: snapshots
// at every key wait, before every mode switch and at the end; the screen
// recorded as a GIF; the step table, a row a pixel write. Nothing here says
// anything to the user: what went wrong is noted as lost output, and what
// was written is told to whoever listens (the host says it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "velmora/pc/machine.hpp"

namespace velmora {

class GifRecorder;
class StepTable;
class CallTable;

class RunOutputs : public MachineObserver {
public:
    // The outputs of `m`, attached now if it has none yet.
    static RunOutputs& of(Machine& m);
    static const RunOutputs* find(const Machine& m) { return m.attached<RunOutputs>(); }
    ~RunOutputs() override;

    // ---- snapshots (VELMORA_SNAPSHOTS) ----
    void takeSnapshotsIn(std::string dir) { snapshotDir_ = std::move(dir); }
    void snapshot(const Machine& m);
    int snapshotsTaken() const { return snapshots_; }

    // ---- the recording ----
    // The screen as an animated GIF from now on. With a span, only the
    // frames from `fromNs` to `toNs` of machine time. `takenForUs`: a name
    // just made for it (takeFreeName), written in place.
    bool startRecording(const std::string& path, std::string* error = nullptr, std::int64_t fromNs = 0,
                        std::int64_t toNs = INT64_MAX, bool takenForUs = false);
    // A recording opened already (GifRecorder::open), from now on.
    void attachRecording(std::unique_ptr<GifRecorder> recording, std::int64_t fromNs = 0,
                         std::int64_t toNs = INT64_MAX);
    // The frames written; 0 when none was shown (and no file was left); -1
    // when writing failed (the file is removed, and the loss noted).
    int stopRecording();
    bool recording() const { return gif_ != nullptr; }
    // Told when a recording ends (by the span, stopRecording or the end of the run).
    std::function<void(const std::string& path, int frames, bool written)> onRecordingStopped;

    // ---- the step table (VELMORA_TRACE) ----
    bool startStepTable(const std::string& path, std::string* error = nullptr, std::int64_t fromNs = 0,
                        std::int64_t toNs = INT64_MAX);
    void attachStepTable(std::unique_ptr<StepTable> table);
    void stopStepTable();
    // Told when a step table ends: its path, its rows, whether all were written.
    std::function<void(const std::string& path, std::uint64_t rows, bool written)> onStepTableStopped;

    // ---- the calls table (VELMORA_TRACE_CALLS), a row a routine call ----
    void attachCallTable(std::unique_ptr<CallTable> table);
    void stopCallTable();
    std::function<void(const std::string& path, std::uint64_t rows, bool written)> onCallTableStopped;

    // ---- the hooks ----
    void frameBegan(Machine& m) override;
    bool watchesEveryFrame() const override { return gif_ != nullptr; }
    void wrote(Machine& m, const WriteState& write, std::int64_t atNs) override;
    void waitsForKey(Machine& m) override { snapshot(m); }
    void modeChanging(Machine& m) override { snapshot(m); }
    void holdBegins(Machine& m) override;
    void holdEnded(Machine& m, std::chrono::nanoseconds held) override;
    void ended(Machine& m) override;

private:
    explicit RunOutputs(Machine& m);
    void watchWrites(bool on);
    // A recording's clock: machine time, plus the time held while paused,
    // so that each step taken while paused is a frame of its own.
    std::int64_t recordingTime() const;

    Machine& machine_;
    std::string snapshotDir_;
    int snapshots_ = 0;
    std::unique_ptr<GifRecorder> gif_;
    std::int64_t recordFrom_ = 0, recordTo_ = INT64_MAX, held_ = 0;
    std::unique_ptr<StepTable> stepTable_;
    std::unique_ptr<CallTable> callTable_;
};

}  // namespace velmora
