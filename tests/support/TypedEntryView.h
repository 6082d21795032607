#pragma once
// An entry panel's window without widgets: its boxes hold the texts typed into them.
#include <string>
#include <vector>

#include "entry/EntryPanel.h"

class TypedEntryView : public EntryPanelView {
  public:
    int clientWidth() const override { return EntryMetrics::kDesignedWidth; }
    void showLayout(const EntryLayout& layout) override { texts.assign(layout.inputs.size(), {}); }
    std::string inputText(int input) const override { return texts.at(input); }
    void setInputText(int input, const std::string& text) override { texts.at(input) = text; }
    std::vector<std::string> texts;
};
