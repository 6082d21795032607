#pragma once
// The settings file: sections of key=value lines, GBK, CR LF, held whole in memory. Every change
// reaches the disk when it is carried out, as the whole content written beside the file and
// renamed over it, so the file on disk is always a complete old or new state.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Result.h"
#include "platform/UiYield.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLookup.h"
#include "settings/SettingsSection.h"

class Dialogs;

class SettingsStore {
  public:
    // What a rename request or a step inside the store came to.
    enum Outcome : int {
        Done = 0,
        NoSuchSection = 1,
        NoSuchKey = 2,
        Queued = 3,
        Failed = -1,
    };
    // What a write did when it did not fail: carried out now (on the disk, or in the content
    // alone when the store may not write), or queued behind a change under way, which carries it
    // out when it ends. A failed write's error says the file could not be written.
    enum class Written { Now, Queued };

    // For a caller that goes on whatever its write did: the store shows a failed write once and
    // takes its content to disk with the next write that succeeds, and a queued write follows the
    // change under way. The window's own state and the form library's saves are such writes.
    static void failureShownByStore(const Result<Written>&) {}

    explicit SettingsStore(UiYield yieldToUi = {}, Dialogs* dialogs = nullptr);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore() { close(); }

    void setYieldToUi(UiYield yieldToUi) { yieldToUi_ = std::move(yieldToUi); }
    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    // Takes the lock beside the file, makes sure the file can be written (creating it empty when
    // missing), then reads it (a missing one gives empty content). False when the lock or write
    // access cannot be had, or the file exists but is refused (see readWholeFile): the store then
    // works on its content alone and writes nothing.
    bool open(std::string_view path);
    void close();
    const std::string& path() const { return path_; }
    const std::string& content() const { return content_; }

    void selectSection(std::string_view name) { currentSection_ = name; }
    const std::string& currentSection() const { return currentSection_; }

    // Typed reads and writes on the selected section. A missing section or key and an empty
    // value read as the default.
    std::string readText(std::string_view key, std::string_view defaultValue = {});
    Result<Written> writeText(std::string_view key, std::string_view value);
    double readNumber(std::string_view key, double defaultValue = 0);
    Result<Written> writeNumber(std::string_view key, double value);
    bool readBool(std::string_view key, bool defaultValue = false);
    Result<Written> writeBool(std::string_view key, bool value);

    // The same on a key of the table in SettingsKeys.h, in the key's section, which becomes the
    // selected one.
    bool read(const LogicalKey& key) { return selectKey(key).readBool(key.name, key.defaultValue); }
    double read(const NumberKey& key) {
        return selectKey(key).readNumber(key.name, key.defaultValue);
    }
    Result<Written> write(const LogicalKey& key, bool value) {
        return selectKey(key).writeBool(key.name, value);
    }
    Result<Written> write(const NumberKey& key, double value) {
        return selectKey(key).writeNumber(key.name, value);
    }

    // Writes each text under its key in the section, as writeText would one after the other, in
    // one walk of the section and as one change: for writers of many keys. Keys hold no "=" and
    // do not begin with "[" (a line added under the header could then read as one).
    using KeyTexts = std::vector<std::pair<std::string, std::string>>;
    Result<Written> writeTexts(std::string_view section, const KeyTexts& texts);

    // Gives a key of the named section a new name; Done, NoSuchSection, NoSuchKey or Queued.
    int renameKey(std::string_view section, std::string_view oldKey, std::string_view newKey);
    // Takes every line of the key out of the named section; Done, NoSuchSection, NoSuchKey or
    // Queued.
    int removeKey(std::string_view section, std::string_view key);

    // Changes made between beginBatch and the matching commitBatch reach the file as one atomic
    // replace when the outermost batch commits: the file never holds some of them without the
    // others. Reads and the content see each change at once. SettingsBatch is the usual way.
    void beginBatch();
    // Done, or Failed when the file could not be written: the content then returns to what it was
    // when the outermost batch began, as the file still holds it.
    int commitBatch();
    // Undoes in the content every change since the outermost batch began; nothing is written.
    void rollbackBatch();
    bool writable() const { return writable_; }
    // Why the store works on its content alone since open (GBK), or empty.
    const std::string& readOnlyReason() const { return readOnlyReason_; }

    // True while a change is being carried out; changes requested meanwhile wait in order.
    bool busy() const { return busy_; }
    size_t pendingCount() const { return pending_.size(); }

    // Every key of the section read in one pass (lets events through once, as one read does).
    SettingsSection readSection(std::string_view section);

    // The raw value text (escaped line breaks stay escaped); an empty value is a value, only a
    // missing key gives the default.
    std::string readValue(std::string_view section, std::string_view key,
                          std::string_view defaultValue);

  private:
    struct PendingChange {
        enum Kind { Write, Rename, WriteMany, Remove } kind;
        std::string section;
        std::string key;
        std::string text;  // the value to write, or the new key name (empty for Remove)
        KeyTexts texts{};  // WriteMany's keys and values, line breaks escaped
    };

    template <typename Value>
    SettingsStore& selectKey(const SettingsKey<Value>& key) {
        selectSection(key.section);
        return *this;
    }
    std::string readSelected(std::string_view key, std::string_view defaultValue);
    int request(PendingChange change);
    int flushPending();
    int writeValue(const std::string& section, const std::string& key, const std::string& value);
    // The section's place, its header appended when missing (letting events through before each
    // look-up); nothing when even that fails.
    std::optional<SectionPlace> placeForWriting(const std::string& section);
    int writeValues(const std::string& section, const KeyTexts& values);
    int renameKeyNow(const std::string& section, const std::string& oldKey,
                     const std::string& newKey);
    int removeKeyNow(const std::string& section, const std::string& key);
    int persist();
    void reportAppendFailure();
    void yield();

    std::string content_;
    std::string path_;
    std::string currentSection_;
    bool writable_ = false;
    std::string readOnlyReason_;
    bool warnedAboutDisk_ = false;
    bool busy_ = false;
    std::deque<PendingChange> pending_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    std::string batchStart_;  // the content when the outermost batch began
    FileLock lock_;
    UiYield yieldToUi_;
    Dialogs* dialogs_;
};

// One group of settings changes: rolled back unless committed, as a table's Transaction.
class SettingsBatch {
  public:
    explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.beginBatch(); }
    ~SettingsBatch() { rollback(); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

    // True when the changes are on the disk (or the store works on its content alone); false when
    // they could not be written and are undone.
    bool commit() {
        if (!open_) return false;
        open_ = false;
        return store_.commitBatch() == SettingsStore::Done;
    }
    void rollback() {
        if (!open_) return;
        open_ = false;
        store_.rollbackBatch();
    }

  private:
    SettingsStore& store_;
    bool open_ = true;
};
