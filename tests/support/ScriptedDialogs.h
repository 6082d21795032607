/*
 * Fakes Dialogs from a queue of expectations that the expect methods fill in call order, each
 * returning the fake for chaining. Each showMessage, chooseOpenFiles or chooseSaveFile call takes
 * the front entry through next, which adds a test failure and yields no answer when the queue is
 * empty or its front is of another kind. Message boxes are also kept in shown_, whether they were
 * expected or not. Entries still queued when the fake is destroyed each add a failure.
 */
#pragma once
// A Dialogs fake for tests: it answers the boxes and file dialogs a test announces, in order, and
// fails the test on any box it did not expect and on any expected box never shown.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        std::string text;
        std::string title;
        MessageIcon icon;
        MessageButtons buttons;
    };

    // A mismatched call does not pop the front entry, so that entry is also reported here as never
    // shown.
    ~ScriptedDialogs() override {
        for (const Expected& e : expected_) {
            ADD_FAILURE() << "expected dialog never shown: " << describe(e);
        }
    }

    // A message box with exactly this text (GBK; std::nullopt: any text) and icon; the title is
    // checked when given.
    ScriptedDialogs& expectMessage(std::optional<std::string> text, MessageIcon icon,
                                   MessageAnswer answer = MessageAnswer::Ok,
                                   std::optional<std::string> title = std::nullopt) {
        Expected e;
        e.kind = Kind::Message;
        e.text = std::move(text);
        e.icon = icon;
        e.answer = answer;
        e.title = std::move(title);
        expected_.push_back(std::move(e));
        return *this;
    }

    // An open-files dialog answered with these GBK paths (empty: cancelled).
    ScriptedDialogs& expectOpenFiles(std::vector<std::string> files) {
        Expected e;
        e.kind = Kind::OpenFiles;
        e.files = std::move(files);
        expected_.push_back(std::move(e));
        return *this;
    }

    // A save-file dialog answered with this GBK path (empty: cancelled) and filter index.
    ScriptedDialogs& expectSaveFile(std::string file, int filter = 0) {
        Expected e;
        e.kind = Kind::SaveFile;
        // Stored as a one-element list so chooseSaveFile can return files.front(); an empty string
        // stands for a cancelled dialog.
        e.files = {std::move(file)};
        e.filter = filter;
        expected_.push_back(std::move(e));
        return *this;
    }

    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override {
        // Recorded before matching, so shown() lists unexpected boxes too.
        shown_.push_back({text, title, icon, buttons});
        std::optional<Expected> e = next(Kind::Message, "message box \"" + gbkToUtf8(text) + "\"");
        // A box with no matching expectation answers Cancel.
        if (!e) return MessageAnswer::Cancel;
        if (e->text) {
            // Both sides are converted from GBK to UTF-8 so that a mismatch prints as readable
            // text.
            EXPECT_EQ(gbkToUtf8(text), gbkToUtf8(*e->text));
        }
        if (e->title) {
            EXPECT_EQ(gbkToUtf8(title), gbkToUtf8(*e->title));
        }
        // The icon is checked for every expected box, but text and title are checked only when the
        // expectation gives them.
        EXPECT_EQ(static_cast<int>(icon), static_cast<int>(e->icon))
            << "icon of \"" << gbkToUtf8(text) << "\"";
        return e->answer;
    }

    std::vector<std::string> chooseOpenFiles(const std::string& title,
                                             const std::string& filter) override {
        std::optional<Expected> e =
            next(Kind::OpenFiles, "open dialog \"" + gbkToUtf8(title) + "\" " + gbkToUtf8(filter));
        return e ? e->files : std::vector<std::string>{};
    }

    std::string chooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& suggestedName,
                               int* chosenFilter = nullptr) override {
        std::optional<Expected> e =
            next(Kind::SaveFile, "save dialog \"" + gbkToUtf8(title) + "\" " + gbkToUtf8(filter) +
                                     " " + gbkToUtf8(suggestedName));
        // For an unexpected call the filter is reported as 0 and the path as empty, the same as a
        // cancelled dialog.
        if (chosenFilter) *chosenFilter = e ? e->filter : 0;
        return e ? e->files.front() : std::string{};
    }

    const std::vector<Shown>& shown() const { return shown_; }
    bool allAnswered() const { return expected_.empty(); }

  private:
    enum class Kind { Message, OpenFiles, SaveFile };
    struct Expected {
        Kind kind = Kind::Message;
        std::optional<std::string> text;
        std::optional<std::string> title;
        MessageIcon icon = MessageIcon::Information;
        MessageAnswer answer = MessageAnswer::Ok;
        std::vector<std::string> files;
        int filter = 0;
    };

    // Only the front entry may match, so expectations must be announced in the order the code
    // shows its dialogs.
    std::optional<Expected> next(Kind kind, const std::string& what) {
        if (expected_.empty() || expected_.front().kind != kind) {
            ADD_FAILURE() << "unexpected " << what;
            return std::nullopt;
        }
        Expected e = std::move(expected_.front());
        expected_.pop_front();
        return e;
    }

    static std::string describe(const Expected& e) {
        switch (e.kind) {
            case Kind::Message:
                return "message box \"" + (e.text ? gbkToUtf8(*e.text) : "(any text)") + "\"";
            case Kind::OpenFiles:
                return "open-files dialog";
            case Kind::SaveFile:
                return "save-file dialog";
        }
        // Not reached for the three kinds; it gives the function a return on every path.
        return {};
    }

    std::deque<Expected> expected_;
    std::vector<Shown> shown_;
};
