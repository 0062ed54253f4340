#include "form/Layout.h"

#include <cctype>
#include <iterator>

namespace zandor::form {

namespace {

using Id = ControlId;
using P = Picture;

constexpr Placement kPlacements[] = {
    // The toolbar: flat picture buttons with hints.
    {Id::SpeedButton1, 8, 8, 23, 22, 0, false, P::Open, ""},
    {Id::save, 48, 8, 23, 22, 0, false, P::Save, ""},
    {Id::Hex, 104, 8, 23, 22, 0, false, P::Text, "HEX"},
    {Id::Disa, 128, 8, 23, 22, 0, false, P::Text, "51"},
    {Id::SpeedButton6, 200, 8, 23, 22, 0, false, P::Door, ""},
    // Fixed captions and what they name.
    {Id::StaticText1, 8, 48, 98, 17, 0, false, P::None, ""},
    {Id::StaticText3, 192, 48, 40, 17, 0, false, P::None, ""},
    {Id::Label4, 110, 46, 0, 0, 13, true, P::None, ""},
    {Id::StaticText2, 232, 45, 0, 0, 13, true, P::None, ""},
    {Id::Label1, 394, 24, 0, 0, 0, false, P::None, ""},
    {Id::cpu, 395, 40, 81, 16, 13, true, P::None, ""},
    // The command buttons, flat, with their captions in colour.
    {Id::clear, 384, 72, 113, 30, 16, true, P::None, ""},
    {Id::write, 384, 112, 113, 30, 16, true, P::None, ""},
    {Id::verify, 384, 152, 113, 30, 16, true, P::None, ""},
    {Id::read, 384, 192, 113, 30, 16, true, P::None, ""},
    {Id::lock, 384, 232, 113, 30, 16, true, P::None, ""},
    {Id::Cwv, 376, 312, 137, 30, 13, true, P::None, ""},
    {Id::exit, 384, 376, 113, 30, 16, true, P::None, ""},
    // The lock bits.
    {Id::Label6, 392, 272, 23, 13, 12, true, P::None, ""},
    {Id::Label7, 425, 272, 23, 13, 12, true, P::None, ""},
    {Id::Label8, 457, 272, 23, 13, 12, true, P::None, ""},
    {Id::l1, 400, 288, 17, 17, 0, false, P::None, ""},
    {Id::l2, 432, 288, 17, 17, 0, false, P::None, ""},
    {Id::l3, 464, 288, 17, 17, 0, false, P::None, ""},
};

constexpr MenuRow kFile[] = {{Id::Open1}, {Id::Save1}, {}, {Id::Test1}, {Id::Disabled1}, {}, {Id::Exit1}};
constexpr MenuRow kView[] = {{Id::Hexa1}, {Id::dis51}};
constexpr MenuRow kAction[] = {{Id::ClearChip1}, {Id::Wr}, {Id::Ve}, {Id::Re}, {Id::LockChip1}};
constexpr MenuRow kDevice[] = {{Id::AT89C5112V1}, {Id::AT89C515V1}, {}, {Id::AT89C10511},
                               {Id::AT89C20511},  {Id::AT89C40511}, {}, {Id::Def12}};
const MenuPopup kPopups[] = {
    {"File1", "&File   ", kFile},
    {"View1", "&View    ", kView},
    {"Action1", "&Action   ", kAction},
    {"Device1", "&Device     ", kDevice},
};

constexpr PictureInk kInks[] = {
    {'#', 0x000080},
    {'o', 0x804000},
    {'*', 0x000000},
    {'g', 0x008000},
};

constexpr PixelGlyph kPixelGlyphs[] = {
    {'H', {"#.#", "#.#", "#.#", "###", "#.#", "#.#", "#.#"}},
    {'E', {"###", "#..", "#..", "##.", "#..", "#..", "###"}},
    {'X', {"#.#", "#.#", "#.#", ".#.", "#.#", "#.#", "#.#"}},
};

} // namespace

const char* const kExitPicture[16] = {
    "................",
    ".########.......",
    ".#oooooo#.......",
    ".#oooooo#.......",
    ".#oooooo#...g...",
    ".#oooooo#...gg..",
    ".#oooooo#...ggg.",
    ".#oooo*o#ggggggg",
    ".#oooo*o#ggggggg",
    ".#oooooo#...ggg.",
    ".#oooooo#...gg..",
    ".#oooooo#...g...",
    ".#oooooo#.......",
    ".#oooooo#.......",
    ".########.......",
    "................",
};

std::span<const Placement> Placements() { return kPlacements; }

const Placement* PlacementOf(ControlId id)
{
    for (const Placement& p : kPlacements)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::span<const MenuPopup> MenuPopups() { return kPopups; }

bool IsDeviceItem(ControlId id)
{
    return id == Id::AT89C5112V1 || id == Id::AT89C515V1 || id == Id::AT89C10511 || id == Id::AT89C20511 ||
           id == Id::AT89C40511;
}

std::span<const PictureInk> PictureInks() { return kInks; }

const PixelGlyph* FindPixelGlyph(char letter)
{
    for (const PixelGlyph& g : kPixelGlyphs)
        if (g.letter == letter)
            return &g;
    return nullptr;
}

void AssignAccessKeys(std::span<const std::string_view> captions, std::span<AccessKey> keys)
{
    auto usable = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    bool taken[256] = {};
    for (const AccessKey& k : keys)
        if (k.key)
            taken[static_cast<unsigned char>(k.key)] = true;
    for (size_t i = 0; i < captions.size() && i < keys.size(); ++i) {
        const std::string_view caption = captions[i];
        AccessKey& k = keys[i];
        k.at = -1;
        if (k.key)
            for (size_t j = 0; j < caption.size() && k.at < 0; ++j)
                if (upper(caption[j]) == k.key)
                    k.at = static_cast<int>(j);
        if (k.at >= 0)
            continue;
        if (k.key)
            taken[static_cast<unsigned char>(k.key)] = false;
        k.key = 0;
        for (size_t j = 0; j < caption.size() && k.at < 0; ++j) {
            const char c = upper(caption[j]);
            if (usable(c) && !taken[static_cast<unsigned char>(c)]) {
                k.at = static_cast<int>(j);
                k.key = c;
                taken[static_cast<unsigned char>(c)] = true;
            }
        }
    }
}

} // namespace zandor::form
