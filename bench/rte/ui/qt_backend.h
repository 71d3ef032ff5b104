#pragma once
// Private to the user-interface layer (it holds Qt): bench code includes
// userint.h and the other Qt-free headers of this folder, never this one.
// The real person: popups, file and print dialogs shown on the screen, the
// mouse as the window system reports it.

#include <QtCore/QPoint>

#include <cstdint>

#include "bench/rte/ui/user_backend.h"

namespace rte::ui::detail {

class QtBackend : public UserBackend {
public:
    void MessagePopup(const std::string& title, const std::string& message) override;
    bool ConfirmPopup(const std::string& title, const std::string& message) override;
    bool ConfirmOverwrite(const std::string& title, const std::string& message) override;
    int GenericMessagePopup(const GenericPopupRequest& request, std::string* response) override;
    bool FileSelect(const FileSelectRequest& request, std::string* path) override;
    PrintChoice ChoosePrinter(bool showDialog, const std::string& pdfFile) override;
    bool HasPrinter() override;
    MouseState Mouse() override;
    void ScreenSize(int* height, int* width) override;
    bool TimersRunByThemselves() override { return true; }
    bool FollowsWindowFocus() override { return true; }
    // The loops' turns wait in WaitForUser.
    void Idle() override {}
    void WaitForUser(double seconds) override;

private:
    QPoint pointer_;
    std::uint64_t pointerEpoch_ = 0;
    bool pointerKnown_ = false;
};

}  // namespace rte::ui::detail
