#include "tools/demodata/DemoCaseFileSection.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct DemoEntry {
    const char* id;
    const char* tab;
    const char* heading;  // shown as written (one word); "NONE": the picture alone
    const char* text;
};

// Entries under every tab. A new player's journal starts with those of
// StartingEntries; the story adds those its rules name: the scenes' finds
// (DemoAdventureLayout::kFinds) and the objectives' lines. The butler's keys
// and lamp fill the pages the journal's own tests turn: with the calendar,
// "BUTLER" has three, so its page buttons show.
const DemoEntry kEntries[] = {
    {"01_SummaryCase", "SUMMARY", "Case", "A_man_was_found_at_the_foot_of_the_stairs._Nobody_saw_him_fall."},
    {"02_PostMortemBruise", "POSTMORTEM", "Bruises", "Bruises_on_both_wrists,_older_than_the_fall."},
    {"05_ButlerKeys", "BUTLER", "Keys", "The_butler_keeps_every_key_of_the_house_on_one_ring."},
    {"06_ButlerLamp", "BUTLER", "Lamp", "His_lamp_was_still_warm_in_the_morning."},
    {"08_ButlerCalendar", "BUTLER", "Calendar",
     "The_calendar_in_the_house_has_a_day_circled_in_red:_the_boutique_opens_that_day."},
    {"09_SecretaryLetter", "SECRETARY", "Letter", "An_unsigned_letter_on_the_secretary's_desk."},
    {"11_PhysicianBag", "PHYSICIAN", "Bag", "The_physician's_bag_is_missing_a_bottle."},
    // The entries the objectives' story rules add ("Talk to Maid", "Talk to
    // Mrs. Edward 2", "Talk to Physician").
    {"05_SearchMaid", "MAID", "Maid", "Nobody_has_seen_the_maid_since_the_night_of_the_fall._Search_her_room."},
    {"11_MaidRing", "MAID", "Ring", "Mrs._Edward_says_the_ring_in_the_maid's_room_was_her_husband's."},
    {"12_Syringe", "PHYSICIAN", "Syringe", "An_empty_syringe_from_the_physician's_bag,_found_by_the_stairs."},
    // The finds of the scenes.
    {"10_BrokenFrame", "MRSEDWARD", "Marriage",
     "A_broken_wedding_picture:_the_Edwards'_marriage_was_in_a_dire_state."},
    {"15_PorchCode", "OBSERVATIONS", "Code", "A_number_in_the_butler's_diary._It_may_open_a_door_of_the_house."},
    {"18_MaidDoor", "MAID", "Door", "The_maid_locked_her_door_before_she_left:_she_does_not_want_her_room_searched."},
};

// What the journal holds before the story adds anything: the case and the
// two of the household the finds do not reach.
const char* const kStartingEntries[] = {"01_SummaryCase", "02_PostMortemBruise", "09_SecretaryLetter",
                                        "11_PhysicianBag"};

struct TabPicture {
    const char* path;
    const char* label;
    uint32_t colour;
};

const TabPicture kTabs[] = {
    {"./data/gfx/CaseFile/Summary.png", "SUMMARY", 0xFF6A5030u},
    {"./data/gfx/CaseFile/PostMortem.png", "POST MORTEM", 0xFF704040u},
    {"./data/gfx/CaseFile/Observations.png", "OBSERVATIONS", 0xFF405870u},
    {"./data/gfx/CaseFile/ActiveTasks.png", "ACTIVE TASKS", 0xFF406040u},
    {"./data/gfx/CaseFile/MrsEdward.png", "MRS EDWARD", 0xFF604070u},
    {"./data/gfx/CaseFile/Butler.png", "BUTLER", 0xFF505050u},
    {"./data/gfx/CaseFile/Secretary.png", "SECRETARY", 0xFF705830u},
    {"./data/gfx/CaseFile/Maid.png", "MAID", 0xFF307060u},
    {"./data/gfx/CaseFile/Physician.png", "PHYSICIAN", 0xFF304870u},
};

// A cell of an elements sheet, texture rectangle in sheet fractions, with its
// hover twin drawn directly below.
struct Cell {
    float u0, v0, u1, v1;
    const char* label;
};

void DrawCell(DemoDataPicture& sheet, const Cell& cell, uint32_t colour, uint32_t hover) {
    const int x0 = static_cast<int>(cell.u0 * kWidth), x1 = static_cast<int>(cell.u1 * kWidth);
    const int y0 = static_cast<int>(cell.v0 * kHeight), y1 = static_cast<int>(cell.v1 * kHeight);
    const int h = y1 - y0;
    for (int row = 0; row < 2; ++row) {
        const int top = y0 + row * h;
        sheet.Fill(x0 + 2, top + 2, x1 - x0 - 4, h - 4, row == 0 ? colour : hover);
        sheet.Frame(x0 + 2, top + 2, x1 - x0 - 4, h - 4, 3, 0xFFE8D8A0u);
        sheet.Caption((x0 + x1) / 2, top + h / 2 - 7, 2, cell.label, 0xFFFFFFFFu, 0xFF000000u);
    }
}

DemoDataPicture FileElements() {
    DemoDataPicture sheet(kWidth, kHeight);
    const Cell kTabCells[] = {
        {0.0f, 0.0f, 0.195f, 0.13f, "SUMMARY"},      {0.195f, 0.0f, 0.39f, 0.13f, "POSTMORTEM"},
        {0.39f, 0.0f, 0.586f, 0.13f, "OBSERVE"},     {0.586f, 0.0f, 0.78f, 0.13f, "TASKS"},
        {0.0f, 0.26f, 0.0976f, 0.416f, "EDWARD"},    {0.0976f, 0.26f, 0.195f, 0.416f, "BUTLER"},
        {0.195f, 0.26f, 0.293f, 0.416f, "SECR"},     {0.293f, 0.26f, 0.39f, 0.416f, "MAID"},
        {0.39f, 0.26f, 0.488f, 0.416f, "DOCTOR"},
    };
    for (const Cell& cell : kTabCells) DrawCell(sheet, cell, 0xFF8A6A3Au, 0xFFC09050u);
    const Cell kPageCells[] = {
        {0.488f, 0.26f, 0.586f, 0.338f, "<"},
        {0.586f, 0.26f, 0.683f, 0.338f, ">"},
    };
    for (const Cell& cell : kPageCells) DrawCell(sheet, cell, 0xFF3A5A8Au, 0xFF5A80C0u);
    return sheet;
}

// The close cell sits at the same place on both screens' sheets.
void DrawClose(DemoDataPicture& sheet) {
    DrawCell(sheet, {0.683f, 0.26f, 0.78f, 0.338f, "CLOSE"}, 0xFF8A2A2Au, 0xFFC04040u);
}

DemoDataPicture MapBase() {
    DemoDataPicture map = DemoDataPicture::Poster(kWidth, kHeight, 0xFF6A8A50u, 0xFF4A6A38u, "");
    map.Caption(700, 24, 4, "DUNMARROW", 0xFFF0E4C0u, 0xFF203018u);
    // A road through the town's scenes, roughly as the sign rows place them.
    const int kStops[][2] = {{38, 619}, {159, 540}, {204, 653}, {318, 653}, {431, 540}, {572, 653},
                             {498, 405}, {702, 476}, {812, 476}, {922, 476}, {469, 268}, {516, 131}};
    for (size_t i = 1; i < std::size(kStops); ++i) {
        map.Line(kStops[i - 1][0], kStops[i - 1][1], kStops[i][0], kStops[i][1], 6, 0xFFC8B078u);
    }
    for (const auto& stop : kStops) map.Disc(stop[0], stop[1], 10, 0xFF8A5A30u);
    return map;
}

DemoDataPicture MapElements() {
    DemoDataPicture sheet(kWidth, kHeight);
    // The sign (0, 0)-(0.195, 0.13) and its glow cell below it.
    const int w = static_cast<int>(0.195f * kWidth), h = static_cast<int>(0.13f * kHeight);
    sheet.Ring(w / 2, h / 2, 30, 6, 0xFFE03020u);
    sheet.Caption(w / 2, h / 2 + 34, 2, "YOU ARE HERE", 0xFFFFFFFFu, 0xFF000000u);
    sheet.Disc(w / 2, h + h / 2, 40, 0x90FFE060u);
    DrawClose(sheet);
    return sheet;
}

// An entry's picture, shown at (40, 300)-(890, 500) or (40, 500)-(890, 700)
// under its heading and text (from x 300): a pinned photograph in its left
// part, the rest paper. Its last rows stay clear, so that the second entry's
// ends above the page buttons (y 680 on).
DemoDataPicture EntryPicture(const std::string& tab) {
    // 512 x 128 stretched to 850 x 200: x 300 on the screen is 157 here, and
    // the paper's last row ends 168.75 pixels down (y 668.75 for the second).
    DemoDataPicture p(512, 128);
    const int rows = DemoCaseFileSection::kEntryPaperRows;
    p.Fill(0, 0, 512, rows, 0xFFE8DCB8u);
    p.Frame(0, 0, 512, rows, 2, 0xFFB8A880u);
    p.Fill(14, 10, 130, 88, 0xFFF8F4E8u);
    uint32_t tint = 0xFF6A5030u;
    for (const TabPicture& t : kTabs) {
        std::string name = t.label;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        if (tab == name) tint = t.colour;
    }
    p.VerticalGradient(20, 16, 118, 76, DemoDataPicture::Mix(tint, 0xFFFFFFFFu, 1, 2), tint);
    p.Disc(79, 50, 18, DemoDataPicture::Mix(tint, 0xFFFFFFFFu, 2, 3));
    p.Disc(79, 12, 5, 0xFFC03020u);
    return p;
}

// The page every tab lies on, (40, 120)-(900, 720), with a notch at the
// bottom where the page buttons (x 400 to 624, y 680 to 740) show through.
DemoDataPicture TabBase() {
    DemoDataPicture page(kWidth, kHeight);
    constexpr uint32_t kPaper = 0xFFEEE4C8u, kEdge = 0xFF8A6A3Au;
    page.Fill(40, 120, 860, 600, kPaper);
    page.Frame(40, 120, 860, 600, 4, kEdge);
    const DemoCaseFileSection::Rect n = DemoCaseFileSection::kPageButtonsNotch;
    page.Fill(n.x, n.y, n.w, n.h, DemoDataPicture::kClear);
    page.Fill(n.x, n.y, n.w, 4, kEdge);
    page.Fill(n.x, n.y, 4, n.h, kEdge);
    page.Fill(n.x + n.w - 4, n.y, 4, n.h, kEdge);
    return page;
}

}  // namespace

std::vector<std::string> DemoCaseFileSection::StartingEntries() {
    return {std::begin(kStartingEntries), std::end(kStartingEntries)};
}

void DemoCaseFileSection::Write(DemoDataWriter& out) const {
    std::vector<std::string> lines;
    for (const DemoEntry& entry : kEntries) {
        const std::string picture = std::string("./data/gfx/CaseFile/Entries/") + entry.id + ".png";
        lines.push_back(std::string(entry.id) + " " + picture + " " + entry.tab + " " + entry.heading);
        lines.push_back(entry.text);
        out.Png(picture, EntryPicture(entry.tab));
    }
    lines.push_back("END_OF_ENTRIES");
    out.Text(kEntriesPath, lines);

    out.Png("./data/gfx/CaseFile/FileBase.png",
            DemoDataPicture::Poster(kWidth, kHeight, 0xFF5A4028u, 0xFF3A2818u, "CASE FILE"));
    DemoDataPicture elements = FileElements();
    DrawClose(elements);
    out.Png("./data/gfx/CaseFile/FileElements.png", elements);
    out.Png("./data/gfx/CaseFile/TabBase.png", TabBase());
    // Stretched over a task's row (y 133 + 31.5 k, 32 high): the line runs
    // through the letters, which stand 2 to 15 rows below the row's top.
    DemoDataPicture strike(64, 32);
    strike.Fill(0, 8, 64, 2, 0xE0A01010u);
    out.Png("./data/gfx/CaseFile/Strike.png", strike);
    for (const TabPicture& tab : kTabs) {
        DemoDataPicture page(kWidth, kHeight);
        // The task page's rows run from y 133 to 682 and its page buttons lie
        // at x 400 to 624 below them: its title goes to the bottom right.
        if (std::string(tab.label) == "ACTIVE TASKS") {
            page.Caption(776, 694, 3, tab.label, tab.colour, 0xFFEEE4C8u);
        } else {
            page.Caption(470, 140, 4, tab.label, tab.colour, 0xFFEEE4C8u);
        }
        out.Png(tab.path, page);
    }

    out.Png("./data/gfx/Map/Base.png", MapBase());
    out.Png("./data/gfx/Map/MapElements.png", MapElements());
}
