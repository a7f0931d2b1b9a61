/*
 * Writes nothing, so the given writer is left as it was.
 */
#include "tests/support/DemoLevelsSection.h"

void DemoLevelsSection::Write(DemoDataWriter& /*out*/) const {}
