/*
 * host_ is set only between a successful create and destroyWindow, and at most one tool is
 * registered through it. The destructor destroys any window still open.
 */
#include "grid/TooltipWindow.h"

TooltipWindow::~TooltipWindow() {
    destroyWindow();
}

bool TooltipWindow::create(TooltipHost* host) {
    if (host_ || !host) return false;
    if (!host->createWindow(kMaxTipWidth)) return false;
    host_ = host;
    return true;
}

bool TooltipWindow::addTool(Canvas& tool, const std::string& text) {
    if (!host_) return false;
    // Any earlier tool is unregistered first, so the platform never holds two tools.
    if (tool_) removeTool(*tool_);
    if (!host_->addTool(tool, text)) return false;
    tool_ = &tool;
    return true;
}

void TooltipWindow::removeTool(Canvas& tool) {
    if (!host_) return;
    host_->removeTool(tool);
    if (tool_ == &tool) tool_ = nullptr;
}

bool TooltipWindow::destroyWindow() {
    if (!host_) return false;
    host_->destroyWindow();
    host_ = nullptr;
    tool_ = nullptr;
    return true;
}
