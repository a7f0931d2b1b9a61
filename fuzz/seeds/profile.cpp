/*
 * Registers a callback that writes five profile texts under "profile": blank, filled, new, joined
 * into one line and cut short.
 */
#include <string>

#include "fuzz/SeedRegistry.h"
#include "game/Profile.h"
#include "tests/support/ProfileFixtures.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "template", ProfileFixtures::BlankTemplateText());
    SeedRegistry::WriteSeed(dir, "full", ProfileFixtures::FullProfile("Bob").Format());
    SeedRegistry::WriteSeed(dir, "new", Profile("Ann").Format());
    std::string lf = ProfileFixtures::FullProfile("Cid").Format();
    // Each search restarts at the front; the loop ends because the space put in for a CRLF can't
    // form another.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, " ");
    SeedRegistry::WriteSeed(dir, "one-line", lf);
    SeedRegistry::WriteSeed(dir, "cut-short", ProfileFixtures::BlankTemplateText().substr(0, 80));
}

static SeedRegistry::Add reg("profile", &WriteSeeds);

}  // namespace
