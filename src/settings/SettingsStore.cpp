#include "settings/SettingsStore.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GbkText.h"
#include "platform/LogicalText.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "settings/LineBreakMark.h"
#include "settings/SettingsLookup.h"

namespace {

// A section that is still missing after this many appends within one write means the store
// cannot find what it writes: it gives up instead of growing the file forever.
constexpr int kMaxSectionAppends = 11;

const std::string& warningTitle() {
    return GBK("澄溪：");
}

const std::string& saveTroubleText() {
    return GBK("配置模块出现意外，可能导致无法正常保存！详情请咨询澄溪。");
}

// A write request's outcome as its caller sees it.
Result<SettingsStore::Written> writeResult(int outcome) {
    if (outcome == SettingsStore::Queued) return SettingsStore::Written::Queued;
    if (outcome == SettingsStore::Failed) return Failure{saveTroubleText()};
    return SettingsStore::Written::Now;
}

}  // namespace

SettingsStore::SettingsStore(UiYield yieldToUi, Dialogs* dialogs)
    : yieldToUi_(std::move(yieldToUi)), dialogs_(dialogs) {}

bool SettingsStore::open(std::string_view path) {
    close();
    path_ = path;
    // The lock comes before the read: a process that held it until now may just have written.
    // Only a lock held elsewhere means another process: a folder or a file that refuses is named
    // by the system's words.
    std::string cause;
    if (!lock_.acquire(hiddenSiblingPath(path_, ".lock")))
        cause = lock_.error() == EWOULDBLOCK
                    ? GBK("已被锁定（也许本文件夹的程序已在运行）")
                    : GBK("的锁文件无法创建或锁定：") + utf8ToGbk(std::strerror(lock_.error()));
    else if (!ensureWritableFile(path_))
        cause = GBK("无法写入：") + utf8ToGbk(std::strerror(errno));
    writable_ = cause.empty();
    std::string refusal;
    readWholeFile(path_, content_, &refusal);
    // A file that cannot be read must not be replaced by what little is known of it.
    if (!refusal.empty()) writable_ = false;
    if (!writable_) {
        lock_.release();
        readOnlyReason_ = refusal.empty() ? cause : refusal;
    }
    return writable_;
}

void SettingsStore::close() {
    lock_.release();
    readOnlyReason_.clear();
    writable_ = false;
    content_.clear();
}

std::string SettingsStore::readSelected(std::string_view key, std::string_view defaultValue) {
    // A copy: the yield inside readValue may run a handler that selects another section.
    const std::string section = currentSection_;
    std::string value = readValue(section, key, defaultValue);
    return value.empty() ? std::string(defaultValue) : value;
}

std::string SettingsStore::readValue(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) {
    yield();
    auto sectionPlace = locateSection(content_, section);
    if (!sectionPlace) return std::string(defaultValue);
    auto keyPlace = locateKey(content_, *sectionPlace, key);
    if (!keyPlace) return std::string(defaultValue);
    std::string_view value(content_.data() + keyPlace->valueBegin,
                           keyPlace->valueEnd - keyPlace->valueBegin);
    return std::string(value);
}

SettingsSection SettingsStore::readSection(std::string_view section) {
    yield();
    const auto sectionPlace = locateSection(content_, section);
    if (!sectionPlace) return SettingsSection();
    std::vector<SettingsLine> lines;
    for (const auto& [key, place] : locateKeyLines(content_, *sectionPlace)) {
        lines.push_back({key, std::string_view(content_).substr(
                                  place.valueBegin, place.valueEnd - place.valueBegin)});
    }
    return SettingsSection(std::move(lines));
}

std::string SettingsStore::readText(std::string_view key, std::string_view defaultValue) {
    return unescapeLineBreaks(readSelected(key, escapeLineBreaks(defaultValue)));
}

Result<SettingsStore::Written> SettingsStore::writeText(std::string_view key,
                                                        std::string_view value) {
    return writeResult(request(
        {PendingChange::Write, currentSection_, std::string(key), escapeLineBreaks(value)}));
}

double SettingsStore::readNumber(std::string_view key, double defaultValue) {
    return numberValue(readSelected(key, numberText(defaultValue)));
}

Result<SettingsStore::Written> SettingsStore::writeNumber(std::string_view key, double value) {
    return writeResult(
        request({PendingChange::Write, currentSection_, std::string(key), numberText(value)}));
}

bool SettingsStore::readBool(std::string_view key, bool defaultValue) {
    return isTrueText(readSelected(key, logicalText(defaultValue)));
}

Result<SettingsStore::Written> SettingsStore::writeBool(std::string_view key, bool value) {
    return writeResult(
        request({PendingChange::Write, currentSection_, std::string(key), logicalText(value)}));
}

Result<SettingsStore::Written> SettingsStore::writeTexts(std::string_view section,
                                                         const KeyTexts& texts) {
    PendingChange change{PendingChange::WriteMany, std::string(section), {}, {}, {}};
    change.texts.reserve(texts.size());
    for (const auto& [key, text] : texts) change.texts.emplace_back(key, escapeLineBreaks(text));
    return writeResult(request(std::move(change)));
}

int SettingsStore::renameKey(std::string_view section, std::string_view oldKey,
                             std::string_view newKey) {
    return request(
        {PendingChange::Rename, std::string(section), std::string(oldKey), std::string(newKey)});
}

int SettingsStore::removeKey(std::string_view section, std::string_view key) {
    return request({PendingChange::Remove, std::string(section), std::string(key), {}});
}

int SettingsStore::request(PendingChange change) {
    pending_.push_back(std::move(change));
    if (busy_) return Queued;
    return flushPending();
}

int SettingsStore::flushPending() {
    std::optional<int> first;
    while (!pending_.empty()) {
        busy_ = true;
        // A copy: handlers that run during the change's yields append to pending_.
        PendingChange change = pending_.front();
        int result = change.kind == PendingChange::Write
                         ? writeValue(change.section, change.key, change.text)
                     : change.kind == PendingChange::WriteMany
                         ? writeValues(change.section, change.texts)
                     : change.kind == PendingChange::Remove
                         ? removeKeyNow(change.section, change.key)
                         : renameKeyNow(change.section, change.key, change.text);
        pending_.pop_front();
        busy_ = false;
        if (!first) first = result;
    }
    return first.value_or(Done);
}

std::optional<SectionPlace> SettingsStore::placeForWriting(const std::string& section) {
    for (int appends = 0;;) {
        // Handlers that run meanwhile may change the content: the section is looked up after.
        yield();
        if (auto place = locateSection(content_, section)) return place;
        if (!content_.empty()) content_ += "\r\n";
        content_ += "[" + section + "]";
        if (++appends == kMaxSectionAppends) {
            persist();
            reportAppendFailure();
            return std::nullopt;
        }
    }
}

int SettingsStore::writeValue(const std::string& section, const std::string& key,
                              const std::string& value) {
    // A key added here is not on the disk yet, even when its value is the empty one it got.
    for (bool added = false;; added = true) {
        const auto sectionPlace = placeForWriting(section);
        if (!sectionPlace) return Failed;
        auto keyPlace = locateKey(content_, *sectionPlace, key);
        if (!keyPlace) {
            content_.insert(sectionPlace->closing + 1, "\r\n" + key + "=");
            continue;
        }
        const std::string_view stored(content_.data() + keyPlace->valueBegin,
                                      keyPlace->valueEnd - keyPlace->valueBegin);
        // The file holds the value already, unless an earlier write failed to reach it.
        if (stored == value && !added && !warnedAboutDisk_) return Done;
        content_.replace(keyPlace->valueBegin, keyPlace->valueEnd - keyPlace->valueBegin, value);
        return persist();
    }
}

int SettingsStore::writeValues(const std::string& section, const KeyTexts& values) {
    if (values.empty()) return Done;  // no section is made for nothing
    const auto sectionPlace = placeForWriting(section);
    if (!sectionPlace) return Failed;
    const SectionPlace place = *sectionPlace;
    // Where each key's value lies: its first line in the section, else a line of its own added
    // directly under the header, each new one above those added before it, as writeValue adds.
    std::unordered_map<std::string_view, size_t> stored;
    std::vector<std::pair<KeyPlace, std::string_view>> lines;  // existing lines, file order
    for (const auto& [key, keyPlace] : locateKeyLines(content_, place)) {
        if (stored.emplace(key, lines.size()).second) lines.push_back({keyPlace, {}});
    }
    std::unordered_map<std::string_view, size_t> added;
    std::vector<std::pair<std::string_view, std::string_view>> newLines;  // in order of adding
    for (const auto& [key, value] : values) {
        if (const auto found = stored.find(key); found != stored.end()) {
            lines[found->second].second = value;
        } else if (const auto made = added.find(key); made != added.end()) {
            newLines[made->second].second = value;
        } else {
            added.emplace(key, newLines.size());
            newLines.emplace_back(key, value);
        }
    }
    std::string updated(content_, 0, place.closing + 1);
    for (auto line = newLines.rbegin(); line != newLines.rend(); ++line) {
        updated.append("\r\n").append(line->first).append("=").append(line->second);
    }
    size_t copied = place.closing + 1;
    bool changed = !newLines.empty();
    for (const auto& [keyPlace, value] : lines) {
        const std::string_view old(content_.data() + keyPlace.valueBegin,
                                   keyPlace.valueEnd - keyPlace.valueBegin);
        if (value.data() == nullptr || value == old) continue;
        updated.append(content_, copied, keyPlace.valueBegin - copied).append(value);
        copied = keyPlace.valueEnd;
        changed = true;
    }
    // The file holds the values already, unless an earlier write failed to reach it.
    if (!changed && !warnedAboutDisk_) return Done;
    updated.append(content_, copied, std::string::npos);
    content_ = std::move(updated);
    return persist();
}

int SettingsStore::renameKeyNow(const std::string& section, const std::string& oldKey,
                                const std::string& newKey) {
    yield();
    auto sectionPlace = locateSection(content_, section);
    if (!sectionPlace) return NoSuchSection;
    auto keyPlace = locateKey(content_, *sectionPlace, oldKey);
    if (!keyPlace) return NoSuchKey;
    // The key was found as its whole bytes before "=", so a key that holds "=" itself (a list
    // named "a=b") is renamed whole.
    content_.replace(keyPlace->key, oldKey.size(), newKey);
    return persist();
}

int SettingsStore::removeKeyNow(const std::string& section, const std::string& key) {
    yield();
    const auto sectionPlace = locateSection(content_, section);
    if (!sectionPlace) return NoSuchSection;
    bool removed = false;
    // Each key line follows a CR LF, which goes with it.
    while (const auto keyPlace = locateKey(content_, *sectionPlace, key)) {
        content_.erase(keyPlace->key - 2, keyPlace->valueEnd - keyPlace->key + 2);
        removed = true;
    }
    return removed ? persist() : NoSuchKey;
}

void SettingsStore::beginBatch() {
    if (batchDepth_++ == 0) {
        batchStart_ = content_;
        batchChanged_ = false;
    }
}

int SettingsStore::commitBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchChanged_) return Done;
    batchChanged_ = false;
    // One warning per run of failures covers the batch too.
    const int result = persist();
    if (result != Done) content_ = batchStart_;
    batchStart_.clear();
    return result;
}

void SettingsStore::rollbackBatch() {
    if (batchDepth_ == 0) return;
    // An inner batch undoes the outermost one: its changes belong together.
    batchDepth_ = 0;
    batchChanged_ = false;
    content_ = std::move(batchStart_);
    batchStart_.clear();
}

int SettingsStore::persist() {
    if (batchDepth_ > 0) {
        batchChanged_ = true;
        return Done;
    }
    if (!writable_) return Done;  // working on content alone, as when the file is read-only
    if (replaceFileAtomically(path_, content_)) {
        warnedAboutDisk_ = false;
        return Done;
    }
    // The change stays in content and reaches the disk with the next write that succeeds. One
    // warning per run of failures, not one per write.
    if (!warnedAboutDisk_ && dialogs_) {
        dialogs_->showMessage(saveTroubleText(), warningTitle(), MessageIcon::Warning);
    }
    warnedAboutDisk_ = true;
    return Failed;
}

void SettingsStore::reportAppendFailure() {
    if (!dialogs_) return;
    dialogs_->showMessage(saveTroubleText(), warningTitle(), MessageIcon::Warning);
    dialogs_->showMessage(content_, warningTitle(), MessageIcon::Warning);
}

void SettingsStore::yield() {
    if (!yieldToUi_) return;
    // Handlers that run now select the sections they use; the interrupted caller, which may go on
    // with more reads and writes of its own section, keeps its selection.
    std::string selected = currentSection_;
    yieldToUi_();
    currentSection_ = std::move(selected);
}
