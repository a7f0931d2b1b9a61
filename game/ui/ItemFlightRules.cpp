/*
 * Holds the fixed tables of names that decide which items open a close-up, are counted, or are
 * used up on arrival.
 */
#include "game/ui/ItemFlightRules.h"

const std::vector<CloseUpRule>& ItemFlightRules::CloseUps() {
    static const std::vector<CloseUpRule> kRules = {
        {"Card", "C4Card", {"C4Card", "C4BoilerChart"}},
        {"BoilerChart", "C4BoilerChart", {"C4BoilerChart", "C4Card"}},
        {"ConfessionLetter", "C3ConfessionLetter", {"C3ConfessionLetter"}},
        {"DocLetter", "C5Letter", {"C5Letter", "C5MythBook"}},
        {"MythBook", "C5MythBook", {"C5MythBook"}},
    };
    return kRules;
}

// Takes the display name, not the key. LoadFile has turned underscores into spaces by then, so a
// file's Jewelry_Piece would not match.
bool ItemFlightRules::IsCounted(const std::string& displayName) {
    return displayName == "Fingerprint" || displayName == "JewelryPiece";
}

bool ItemFlightRules::IsUsedAtDisplayPoint(const std::string& key) {
    return key == "SecPicture" || key == "LawyerDocs" || key == "PoisonBook" || key == "IngredientsReceipt";
}
