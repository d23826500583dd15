#pragma once

#include <string>

// A window's device popup as the catalogue fills it and the streams read it. The windows
// implement it on their popup control.
class DevicePopup {
public:
    virtual ~DevicePopup() = default;
    virtual void removeAllItems() = 0;
    virtual void addItemWithTitle(const std::string& title) = 0;
    // The selected item's position, or -1 when no item is selected.
    virtual int indexOfSelectedItem() const = 0;
};
