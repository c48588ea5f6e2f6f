/*
 * Walks two step tables in lockstep and stops at the first pair of selected rows that disagree,
 * holding just one row of each. checkTables reads the arguments, opens both sides, settles which
 * columns count and then loops, while each Side filters its own rows by routine. Fields are looked
 * up by name, so the two tables may order their columns differently. One error string serves both
 * opening and advancing, and once it is set the result is status 2.
 */
#include "table_check.hpp"

#include <algorithm>
#include <cstdio>

#include "step_table_reader.hpp"

namespace velmora::check {

namespace {

constexpr const char* usage =
    "usage: velmora-check [--vars] [--routine NAME] [--reference-routine NAME] MINE.csv REFERENCE.csv";

// The columns that place a row rather than say what the routine computed.
bool placeColumn(const std::string& name) {
    // A shared column not listed here is taken for one of the routine's variables.
    for (const char* c : {"write", "routine", "within", "call", "pixel x", "pixel y", "index", "offset", "wrapped",
                          "vars"})
        if (name == c) return true;
    return false;
}

// One table with its current row. The row may be read only after advance has returned true: field
// indexes it without a size check, relying on next having matched it to the header.
struct Side {
    StepTableReader table;
    std::string routine;  // only this routine's rows (its own, or those made inside it); empty: all
    std::vector<std::string> row;
    // Pairs taken so far; both sides are raised together, so the two counts stay equal.
    std::uint64_t compared = 0;

    // A column the table lacks reads as empty, just like an empty cell.
    std::string field(const std::string& name) const {
        const int c = table.column(name);
        return c < 0 ? std::string() : row[std::size_t(c)];
    }
    bool selected() const {
        if (routine.empty() || field("routine") == routine) return true;
        // Separators at both ends make the search match whole names: with "a > line" in the
        // column, "line" is found but "lin" is not.
        const std::string within = " > " + field("within") + " > ";
        return within.find(" > " + routine + " > ") != std::string::npos;
    }
    // The next selected row; false at the end (or on a malformed row: error set).
    bool advance(std::string& error) {
        while (table.next(row, error))
            if (selected()) return true;
        return false;
    }
    std::string callText() const {
        const std::string call = field("call");
        return call.empty() ? field("routine") : "call " + call + " of " + field("routine");
    }
    std::string brief() const {
        std::string s = "write " + field("write") + " (" + callText() + "): pixel (" + field("pixel x") + "," +
                        field("pixel y") + ")";
        if (!field("offset").empty()) s += " offset " + field("offset");
        return s + ", index " + field("index");
    }
};

std::string ordinal(std::uint64_t n) {
    // The last two digits are tested first, so 111 gives 111th while 121 gives 121st.
    const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// Adds a two-space gap after the padding and shows an empty cell as a dash; text wider than the
// column is kept whole.
std::string padded(std::string s, std::size_t width) {
    if (s.empty()) s.assign(1, '-');  // not = "-": GCC 12's -Wrestrict misfires on it
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s + "  ";
}

}  // namespace

int checkTables(const std::vector<std::string>& args, std::string& out, std::string& err) {
    bool vars = false;
    std::string routine, referenceRoutine;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--vars") vars = true;
        else if ((a == "--routine" || a == "--reference-routine") && i + 1 < args.size())
            (a == "--routine" ? routine : referenceRoutine) = args[++i];
        else if (a == "--help" || a == "-h") {
            out = std::string(usage) +
                  "\nCompares two step tables (VELMORA_TRACE) write by write: the pixels and colours in order,\n"
                  "with --vars the routines' variables too (x, y, p_in, p, step...). --routine keeps one\n"
                  "routine's writes (and those made inside it) in both tables; --reference-routine names the\n"
                  "reference's routine when it has another name. Status 0: the same; 1: they differ (the first\n"
                  "difference is shown); 2: not a step table, or wrong arguments.\n";
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            // A --routine given as the last argument also lands here, since it has no value to
            // take.
            err = "velmora-check: unknown option " + a + "\n" + usage + "\n";
            return 2;
        } else files.push_back(a);
    }
    if (files.size() != 2) {
        err = std::string(usage) + "\n";
        return 2;
    }
    Side mine, reference;
    mine.routine = routine;
    reference.routine = referenceRoutine.empty() ? routine : referenceRoutine;
    std::string error;
    // The second file is not opened if the first fails, so error holds one message.
    if (!mine.table.open(files[0], error) || !reference.table.open(files[1], error)) {
        err = "velmora-check: " + error + "\n";
        return 2;
    }
    // What is compared: where each write landed (its offset when both
    // tables have it), its colour, and with --vars every variable column the
    // two tables share.
    std::vector<std::string> compared;
    // With offsets in both tables, pixel x and y no longer decide equality, though a difference in
    // them is still marked in the listing.
    if (mine.table.column("offset") >= 0 && reference.table.column("offset") >= 0) compared = {"offset"};
    else compared = {"pixel x", "pixel y"};
    compared.push_back("index");
    std::vector<std::string> variables;
    // Gathered even without --vars, because the listing of a difference shows them either way.
    for (const std::string& name : mine.table.header())
        if (!placeColumn(name) && reference.table.column(name) >= 0) variables.push_back(name);
    if (vars) compared.insert(compared.end(), variables.begin(), variables.end());

    while (true) {
        const bool a = mine.advance(error);
        // advance returns false for a malformed row too, so error is tested before false is taken
        // to mean the end.
        if (!error.empty()) break;
        const bool b = reference.advance(error);
        if (!error.empty()) break;
        // A routine asked for that one table never wrote: a wrong name, not a wrong routine.
        for (const Side* side : {&mine, &reference})
            if (!(side == &mine ? a : b) && side->compared == 0 && !side->routine.empty()) {
                err = "velmora-check: " + side->table.path() + " has no write of " + side->routine + "\n";
                return 2;
            }
        // Two tables with a header and no rows, and no routine asked for, count as the same 0
        // writes.
        if (!a && !b) {
            out = "velmora-check: the same " + std::to_string(mine.compared) + " write" +
                  (mine.compared == 1 ? "" : "s") + " in both tables (" +
                  (vars ? "pixels, colours and variables" : "pixels and colours") + ")\n";
            return 0;
        }
        // The longer table's extra row is not counted yet: with 3 matching rows against 5, the
        // message says the shorter ends after 3 writes and shows the fourth.
        if (!a || !b) {
            const Side& longer = a ? mine : reference;
            const std::string& shorter = a ? files[1] : files[0];
            out = "velmora-check: " + shorter + " ends after " + std::to_string(mine.compared) + " write" +
                  (mine.compared == 1 ? "" : "s") + "; " + (a ? files[0] : files[1]) + " goes on with " +
                  longer.brief() + "\n";
            return 1;
        }
        // Counted before the comparison, so a difference in the first pair is called the 1st
        // compared.
        ++mine.compared, ++reference.compared;
        std::vector<std::string> differ;
        // Cells are compared as text, so 1 and 1.0 differ.
        for (const std::string& c : compared)
            if (mine.field(c) != reference.field(c)) differ.push_back(c);
        if (differ.empty()) continue;

        out = "velmora-check: write " + mine.field("write") + " of " + files[0] + " differs from write " +
              reference.field("write") + " of " + files[1] + " (the " + ordinal(mine.compared) + " compared), " +
              mine.callText() + " against " + reference.callText() + ":\n";
        std::vector<std::string> shown = {"write", "routine"};
        if (!mine.field("within").empty() || !reference.field("within").empty()) shown.push_back("within");
        for (const char* c : {"call", "pixel x", "pixel y", "index", "offset", "wrapped"}) shown.push_back(c);
        for (const std::string& v : variables)
            if (!mine.field(v).empty() || !reference.field(v).empty()) shown.push_back(v);
        // The starting widths are the lengths of the headings column, yours and reference.
        std::size_t w0 = 6, w1 = 5, w2 = 9;
        for (const std::string& c : shown) {
            w0 = std::max(w0, c.size());
            w1 = std::max(w1, mine.field(c).size());
            w2 = std::max(w2, reference.field(c).size());
        }
        out += "  " + padded("column", w0) + padded("yours", w1) + "reference\n";
        for (const std::string& c : shown) {
            // A column that only one table has is kept, with a dash for the other side.
            if (mine.table.column(c) < 0 && reference.table.column(c) < 0) continue;
            std::string line = "  " + padded(c, w0) + padded(mine.field(c), w1);
            // Where the two rows part, whether compared or only shown.
            const bool naming = c == "write" || c == "routine" || c == "within" || c == "call";
            // Naming columns get no mark, since the two tables may use other routine names or call
            // numbers. The reference value is padded only when the mark follows it, which avoids
            // trailing spaces.
            if (!naming && mine.field(c) != reference.field(c)) line += padded(reference.field(c), w2) + "<- differs";
            else line += reference.field(c).empty() ? "-" : reference.field(c);
            out += line + "\n";
        }
        return 1;
    }
    // Reached only through the two breaks above, so error holds the malformed row's message.
    err = "velmora-check: " + error + "\n";
    return 2;
}

}  // namespace velmora::check
