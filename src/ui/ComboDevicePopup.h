#pragma once

#include <QComboBox>

#include "audio/DevicePopup.h"

// A window's device popup, as the device catalogue fills it and the streams read it.
class ComboDevicePopup final : public DevicePopup {
public:
    explicit ComboDevicePopup(QComboBox& popup) : popup_(popup) {}

    void removeAllItems() override { popup_.clear(); }
    void addItemWithTitle(const std::string& title) override { popup_.addItem(QString::fromStdString(title)); }
    int indexOfSelectedItem() const override { return popup_.currentIndex(); }

private:
    QComboBox& popup_;
};
