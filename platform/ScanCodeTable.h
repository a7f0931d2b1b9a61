#pragma once

// Keyboard scan codes (PC set 1, as DirectInput numbers them) from and to
// SDL scancodes. 0 means no such key.
class ScanCodeTable {
public:
    static int FromSdl(int sdlScancode);
    static int ToSdl(int scanCode);
};
