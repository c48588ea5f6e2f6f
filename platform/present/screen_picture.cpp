/*
 * Tells whether anything the picture is made of has changed since the last call, by comparing it
 * with a flat copy in bytes_: mode, pointer and cursor first, then pixels or cells, then any
 * palette. A call that finds a change also updates the copy, so the same change is reported only
 * once.
 */
#include "velmora/present/screen_picture.hpp"

#include <cstring>

#include "velmora/pc/machine.hpp"

namespace velmora {

bool ScreenChanges::changed(const Machine& m) {
    struct Piece {
        const void* at;
        std::size_t size;
    };
    const MouseDriver& mouse = m.mouse();
    const TextScreen& t = m.text();
    // A hidden pointer counts as 0, 0, so that moving it is no change.
    const int head[] = {int(m.mode()), mouse.visible(), mouse.visible() ? mouse.x() : 0,
                        mouse.visible() ? mouse.y() : 0, t.cursorRow(), t.cursorCol()};
    Piece pieces[3] = {{head, sizeof head}, {nullptr, 0}, {nullptr, 0}};
    switch (m.mode()) {
    case VideoMode::Mode13h:
        pieces[1] = {m.displayMemory().data(), 64000};
        pieces[2] = {m.registers().all().data(), sizeof m.registers().all()};
        break;
    case VideoMode::Vga640x480:
        pieces[1] = {m.vga640().data(), m.vga640().size()};
        pieces[2] = {m.palette16().data(), sizeof m.palette16()};
        break;
    case VideoMode::Text80x25:
        pieces[1] = {&t.cell(0, 0), sizeof(Cell) * TextScreen::rows * TextScreen::cols};  // one array
        break;
    }
    std::size_t total = 0;
    for (const Piece& p : pieces) total += p.size;
    // The 640x480 screen, seen whole before: only the rows written since.
    const std::uint64_t notes = Machine::vga640NotesSoFar();
    // notesSeen_ is nonzero only if the last call was in this mode too, so bytes_ is already laid
    // out for it and rows not noted since need no look.
    if (m.mode() == VideoMode::Vga640x480 && notesSeen_ && bytes_.size() == total) {
        const std::uint64_t before = notesSeen_;
        notesSeen_ = notes;
        bool changed = std::memcmp(bytes_.data(), head, sizeof head) != 0;
        if (changed) std::memcpy(bytes_.data(), head, sizeof head);
        std::uint8_t* kept = bytes_.data() + sizeof head;
        for (int r = 0; r < 480; ++r) {
            if (m.vga640RowNoted(r) <= before) continue;
            const std::uint8_t* row = m.vga640().data() + std::size_t(r) * 640;
            // A row rewritten with the bytes it already had is no change.
            if (std::memcmp(kept + std::size_t(r) * 640, row, 640) == 0) continue;
            std::memcpy(kept + std::size_t(r) * 640, row, 640);
            changed = true;
        }
        std::uint8_t* colours = kept + pieces[1].size;
        if (std::memcmp(colours, pieces[2].at, pieces[2].size) != 0) {
            std::memcpy(colours, pieces[2].at, pieces[2].size);
            changed = true;
        }
        return changed;
    }
    // Zero in the other modes, so that coming back to 640x480 begins with a whole comparison.
    notesSeen_ = m.mode() == VideoMode::Vga640x480 ? notes : 0;
    bool same = bytes_.size() == total;
    // An empty piece has a null pointer, so it is passed over, not compared.
    for (std::size_t at = 0, i = 0; same && i < 3; at += pieces[i].size, ++i)
        same = pieces[i].size == 0 || std::memcmp(bytes_.data() + at, pieces[i].at, pieces[i].size) == 0;
    if (same) return false;
    bytes_.resize(total);
    for (std::size_t at = 0, i = 0; i < 3; at += pieces[i].size, ++i)
        if (pieces[i].size) std::memcpy(bytes_.data() + at, pieces[i].at, pieces[i].size);
    return true;
}

}  // namespace velmora
