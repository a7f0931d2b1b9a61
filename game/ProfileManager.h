#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Profile.h"

// The player list, the player played last, the current profile and the
// folder they are kept in: "MVDTN/OVLEN/Profiles" under the first per-user
// folder (roaming data, documents, local data) where it can be written. The list file
// "7719380.plf" is a little-endian int32 index followed by one 11-byte slot
// per name; each profile lies beside it under the hash of its name.
class ProfileManager {
public:
    static constexpr int kMaxPlayers = 5;
    static constexpr size_t kSlotSize = 11;
    static constexpr size_t kMaxNameLength = kSlotSize - 1;

    ProfileManager();
    ~ProfileManager();
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // Finds and creates the folder, reads the list (LoadList) and the current
    // player's profile; true when a current profile exists afterwards.
    bool Init();

    Profile* GetCurrentProfile() const { return current_.get(); }
    int GetCount() const { return static_cast<int>(names_.size()); }
    std::vector<std::string> GetNames() const { return names_; }
    int GetCurrentIndex() const { return currentIndex_; }
    const std::string& GetFolder() const { return folder_; }

    // A profile that does not load leaves no current profile behind.
    bool Select(const std::string& name);
    // Selects a listed player, else makes a new one (Create). True when a
    // current profile exists afterwards.
    bool SelectOrCreate(const std::string& name);
    // Saves the current profile, takes the name off the list and saves the
    // list; then her profile file is kept aside as "<number>_kept<n>.upf"
    // (unless another listed player's number shares it), so that the name
    // starts over from the template. False when the list is not saved or her
    // file stays where it was.
    bool Delete(const std::string& name);
    // Starts the current player over from the template, at the end of the
    // list: the one place a player's own profile is replaced by the template.
    // A failed save, or a template that does not read whole, changes nothing.
    bool RestartCurrent();

    // False, and nothing written, without a current profile or when she was
    // taken off the list.
    bool SaveCurrent();
    // The stored list's whole slots and index (a partial or garbled slot is
    // dropped); rebuilt from the profiles when the list is missing or holds
    // bytes but no whole slot. False when there is neither.
    bool LoadList();
    // Saves the current profile first, then the list.
    bool SaveList();
    void Clear();

    // The sdbm hash of the name's bytes taken as signed chars, low 31 bits.
    static uint32_t HashName(const std::string& name);
    // The decimal text of the hash: the profile's file name without ".upf".
    static std::string ProfileFileName(const std::string& name);

    // The list file's bytes, and reading them: slots hold the bytes up to the
    // first zero; an empty slot, one without a zero, and a partial last slot
    // are dropped.
    static std::string FormatList(int32_t index, const std::vector<std::string>& names);
    // The index counts the slots kept: one stored past a dropped slot moves
    // back with it. problem (when given) says what was dropped, or why
    // nothing reads.
    static bool ParseList(const std::vector<uint8_t>& bytes, int32_t& index, std::vector<std::string>& names,
                          std::string* problem = nullptr);

private:
    // "MVDTN/OVLEN/Profiles" under the first per-user folder where it can be
    // made and written; when none can, stderr says so and the first is kept.
    static std::string ChooseFolder();
    int FindName(const std::string& name) const;
    // A new player, refused as a sixth, with a name that does not fit a slot,
    // or with a listed player's file number. Her profile comes from ClaimFile.
    bool Create(const std::string& name);
    // The new player's profile, never written over an existing file: a file
    // that loads whole as hers is her game taken back; anything else under
    // her file name is kept aside first, then the template is saved. Null
    // (stderr says why) when neither can be done or the template does not
    // read whole.
    std::unique_ptr<Profile> ClaimFile(const std::string& name) const;
    // The listed player's profile, or null with a line on stderr.
    std::unique_ptr<Profile> LoadListed(const std::string& name) const;
    std::string ProfilePath(const std::string& name) const;
    // Her profile file renamed to the first free "<number>_kept<n>.upf";
    // the new path, or empty when it cannot be moved.
    std::string KeepAside(const std::string& name) const;
    // Her name goes last in the list, made current, and the list is saved.
    void ListLastAsCurrent(const std::string& name);
    // The list made again from the profiles in the folder that load whole
    // under their own name's number: the five saved last, newest first and
    // current, and saved; false (and nothing written) when there is none.
    bool RebuildList();
    // The list file's bytes, else the temporary list's, and the path read;
    // false when neither reads.
    bool ReadListFile(std::vector<uint8_t>& bytes, std::string& path) const;
    bool WriteListFile() const;

    std::vector<std::string> names_;
    int32_t currentIndex_ = 0;
    std::unique_ptr<Profile> current_;
    std::string folder_;
};
